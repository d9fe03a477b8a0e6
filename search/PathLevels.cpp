#include "search/PathLevels.h"

#include <algorithm>
#include <bit>

#include "search/ItemMasks.h"
#include "search/WalkStart.h"
#include "search/SelectionSearch.h"

bool PathLevels::Possible(const ValueArray& values, bool repeat, bool remaining) {
    if (repeat) return true;
    if (!remaining) return false;
    const auto count = static_cast<std::size_t>(std::clamp<std::int64_t>(values[0], 0, kMaxValues));
    for (std::size_t i = 2; i <= count; ++i)
        for (std::size_t j = 1; j < i; ++j)
            if (values[i] == values[j]) return false;
    return true;
}

void PathLevels::SetUp(const WalkPlan& plan, int from, const ValueArray& assignment, const ValueArray& values,
                       bool repeat, bool firstPath, std::uint64_t tag) {
    plan_ = &plan;
    from_ = from;
    assignment_ = assignment;
    values_ = values;
    repeat_ = repeat;
    firstPath_ = firstPath;
    tag_ = tag;
    levelAt_[0] = static_cast<std::uint8_t>(from);
    int position = 0;
    const int fixed = plan.Level(from).FixedSlots;
    for (int k = from; k <= plan.Levels(); ++k) {
        firstOf_[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(position + 1);
        for (int r = 1; r <= plan.Level(k).Positions; ++r) levelAt_[static_cast<std::size_t>(++position)] = static_cast<std::uint8_t>(k);
        const std::uint64_t slots = plan.Equations()[k].Slots;
        const int last = slots == 0 ? 0 : 63 - std::countl_zero(slots);
        lastOf_[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(std::max(last - fixed, 0));
    }
}

// The levels above the chunk's took the path's first items, so its values
// are the path's items without those (with repeats, all of them), and an
// item keeps its place among them. A level above it whose equation reads a
// position the worker has placed but not tested (a plain search's) is
// tested here, as it would be where it chooses.
bool PathLevels::ChunkOf(const SearchWorker& worker, int length, int lastItem, bool exact, WalkStart& chunk) {
    const int level = LevelAt(length);
    const int first = firstOf_[static_cast<std::size_t>(level)];
    const auto itemAt = [&](int r) { return r == length ? lastItem : worker.ItemAt(r); };
    chunk = WalkStart{};
    chunk.From = level;
    chunk.Repeat = repeat_;
    chunk.Tag = tag_;
    chunk.FirstPath = firstPath_ && TakesFirstEntries(worker, first - 1);
    chunk.Assignment = assignment_;
    const auto fixed = static_cast<std::size_t>(assignment_[0]);
    std::uint64_t taken = 0;
    for (int r = 1; r < first; ++r) {
        const auto item = static_cast<std::size_t>(itemAt(r));
        chunk.Assignment[fixed + static_cast<std::size_t>(r)] = values_[item];
        taken |= Bit(static_cast<int>(item));
    }
    chunk.Assignment[0] = static_cast<std::int64_t>(fixed) + first - 1;
    if (repeat_) taken = 0;
    std::size_t kept = 0;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(values_[0]); ++i)
        if ((taken & Bit(static_cast<int>(i))) == 0) chunk.Values[++kept] = values_[i];
    chunk.Values[0] = static_cast<std::int64_t>(kept);
    for (int r = first; r <= length; ++r) {
        const int item = itemAt(r);
        const int before = std::popcount(taken & (Bit(item) - 1));
        chunk.Prefix[static_cast<std::size_t>(r - first + 1)] = static_cast<std::uint8_t>(item - before);
    }
    chunk.PrefixLength = length - first + 1;
    const int untested = worker.UntestedFrom();
    if (untested == 0 || untested >= first) return true;
    for (int k = from_; k < level; ++k)
        if (lastOf_[static_cast<std::size_t>(k)] >= untested &&
            !plan_->Equations()[k].Exact.Evaluate(chunk.Assignment, exact, stack_))
            return false;
    return true;
}

// Without repeats the values are each listed once (see Possible): every
// entry is the first of its value.
bool PathLevels::TakesFirstEntries(const SearchWorker& worker, int length) const {
    if (!repeat_) return true;
    for (int r = 1; r <= length; ++r) {
        const auto item = static_cast<std::size_t>(worker.ItemAt(r));
        for (std::size_t j = 1; j < item; ++j)
            if (values_[j] == values_[item]) return false;
    }
    return true;
}

/*
 * Turns a set of equations into the levels a walk goes through, builds the kernel's search plans
 * for them on demand, and works out which values are left once some have been taken. One of the
 * two Set calls comes first: it prepares the equations, fills the levels and empties both plan
 * caches. Plan and PathPlan then describe a level, or the run of levels from it on, as a search
 * shape and keep the outcome per repeat option and level. These caches change inside const methods
 * without a lock, so Prepare fills them before threads share the object.
 */
#include "search/WalkPlan.h"

#include <algorithm>

ValueArray RemainingValues(const ValueArray& digits, const ValueArray& given) {
    std::array<bool, kMaxValues + 1> dropped{};
    // A count outside 0..kMaxValues is clamped, so the loops stay inside the arrays.
    const auto count = static_cast<std::size_t>(std::clamp<std::int64_t>(digits[0], 0, kMaxValues));
    const auto used = static_cast<std::size_t>(std::clamp<std::int64_t>(given[0], 0, kMaxValues));
    for (std::size_t i = 1; i <= used; ++i) {
        for (std::size_t d = 1; d <= count; ++d) {
            // A given value takes out at most one entry, and none if it has no match left: digits
            // 3, 5, 3, 7 less 3, 7 leave 5, 3, in their old order.
            if (!dropped[d] && digits[d] == given[i]) {
                dropped[d] = true;
                break;
            }
        }
    }
    ValueArray remaining{};
    std::size_t kept = 0;
    for (std::size_t d = 1; d <= count; ++d)
        if (!dropped[d]) remaining[++kept] = digits[d];
    remaining[0] = static_cast<std::int64_t>(kept);
    return remaining;
}

// Dropping the first entries of each value from the digits in two steps
// drops the same entries as in one.
ValueArray ValuesLeft(const ValueArray& values, const std::int64_t* given, int count, std::uint64_t& dropped) {
    const auto items = static_cast<std::size_t>(std::clamp<std::int64_t>(values[0], 0, kMaxValues));
    dropped = 0;
    for (int g = 0; g < count; ++g) {
        for (std::size_t d = 1; d <= items; ++d) {
            // Here given starts at index 0 and has no count slot. Item d is bit d, so bit 0 stays
            // clear: taking items 1 and 3 makes dropped 2 + 8 = 10.
            if ((dropped & (std::uint64_t{1} << d)) == 0 && values[d] == given[g]) {
                dropped |= std::uint64_t{1} << d;
                break;
            }
        }
    }
    ValueArray left{};
    std::size_t kept = 0;
    for (std::size_t d = 1; d <= items; ++d)
        if ((dropped & (std::uint64_t{1} << d)) == 0) left[++kept] = values[d];
    left[0] = static_cast<std::int64_t>(kept);
    return left;
}

void WalkPlan::SetExhaustive(const EquationSet& set, int variables, bool repeat, SearchMode mode) {
    incremental_ = false;
    consecutive_ = false;
    mode_ = mode;
    variables_ = variables;
    fixedRepeat_ = repeat;
    equations_.Prepare(set);
    // Slot 0 is a filler, so levels count from 1 as equations do.
    levels_.assign(2, WalkLevel{});
    WalkLevel& level = levels_[1];
    level.Positions = std::max(variables, 1);
    for (int r = 1; r <= variables; ++r) level.SlotOf[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(r);
    for (int k = 1; k <= equations_.Count(); ++k) level.Required.push_back(k);
    ResetPlans();
}

// Each level owns the variables its equation is the first to use, in
// increasing number; they take the chosen values in that order.
void WalkPlan::SetIncremental(const EquationSet& set, int variables, SearchMode mode) {
    incremental_ = true;
    mode_ = mode;
    variables_ = variables;
    equations_.Prepare(set);
    const int count = equations_.Count();
    levels_.assign(static_cast<std::size_t>(count) + 1, WalkLevel{});
    std::array<int, kMaxValues + 1> owner{};
    int given = 0;
    consecutive_ = true;
    for (int k = 1; k <= count; ++k) {
        WalkLevel& level = levels_[static_cast<std::size_t>(k)];
        for (const OpObj obj : set.Lists[static_cast<std::size_t>(k)]) {
            if (obj.Kind != okVariable || obj.Value < 0 || obj.Value >= kMaxValues) continue;
            // Variables are numbered from 0 in the lists and from 1 in slots. The first equation
            // to use one keeps it, as 0 means not owned yet.
            int& mark = owner[static_cast<std::size_t>(obj.Value + 1)];
            if (mark == 0) mark = k;
        }
        for (int v = 1; v <= std::min(variables, kMaxValues); ++v)
            if (owner[static_cast<std::size_t>(v)] == k)
                level.SlotOf[static_cast<std::size_t>(++level.Positions)] = static_cast<std::uint8_t>(v);
        level.FixedSlots = given;
        // If level 1 owns variables 1 and 2 and level 2 owns 3, the slots run on. If level 1 owns
        // 1 and 3, its second slot is 3 instead of 0 + 2, which rules out path plans for the whole
        // walk.
        for (int r = 1; r <= level.Positions; ++r)
            consecutive_ = consecutive_ && level.SlotOf[static_cast<std::size_t>(r)] == given + r;
        given += level.Positions;
        level.Required = {k};
        if (mode == SearchMode::Pruned)
            for (int later = k + 1; later <= count; ++later) level.Extra.push_back(later);
    }
    ResetPlans();
}

void WalkPlan::ResetPlans() {
    for (auto& plans : plans_) {
        // Clearing first matters: resize alone would keep old entries marked as tried, with plans
        // of the previous equations. Plan pointers handed out earlier end here.
        plans.clear();
        plans.resize(levels_.size());
    }
    for (auto& paths : paths_) {
        paths.clear();
        paths.resize(levels_.size());
    }
}

SearchShape WalkPlan::ShapeOf(int k, bool repeat) const {
    const WalkLevel& level = Level(k);
    SearchShape shape;
    shape.Positions = level.Positions;
    shape.SlotOf = level.SlotOf;
    // Slot v is bit v: three fixed slots give 2 + 4 + 8 = 14.
    for (int v = 1; v <= level.FixedSlots && v <= kMaxValues; ++v) shape.FixedSlots |= std::uint64_t{1} << v;
    shape.Repeat = repeat;
    shape.Mode = mode_;
    shape.Required = level.Required;
    shape.Extra = level.Extra;
    return shape;
}

SearchShape WalkPlan::PathShapeOf(int k, bool repeat) const {
    SearchShape shape;
    for (int v = 1; v <= Level(k).FixedSlots && v <= kMaxValues; ++v) shape.FixedSlots |= std::uint64_t{1} << v;
    for (int j = k; j <= Levels(); ++j) {
        const WalkLevel& level = Level(j);
        // The levels' positions are strung together: slot 3 of level 2, then 4 and 5 of level 3,
        // become positions 1 to 3.
        for (int r = 1; r <= level.Positions; ++r) shape.SlotOf[static_cast<std::size_t>(++shape.Positions)] = level.SlotOf[static_cast<std::size_t>(r)];
        shape.Required.push_back(j);
    }
    shape.Repeat = repeat;
    shape.Mode = mode_;
    return shape;
}

// Only where the levels' variables follow one another and every variable
// is some level's, so that the path's positions are the slots after the
// fixed ones and a full path is a full assignment.
const SearchPlan* WalkPlan::PathPlan(int k, bool repeat) const {
    if (!incremental_ || mode_ != SearchMode::Pruned || !consecutive_ || k < 1 || k > Levels()) return nullptr;
    Built& built = paths_[repeat ? 1 : 0][static_cast<std::size_t>(k)];
    if (!built.Tried) {
        built.Tried = true;
        // With 4 variables, 2 of them fixed, the path needs 2 positions. A variable in no equation
        // belongs to no level, so the path falls short and is turned down.
        const int positions = variables_ - Level(k).FixedSlots;
        built.Plan = std::make_unique<SearchPlan>();
        built.Usable = positions >= 0 && built.Plan->Build(equations_, PathShapeOf(k, repeat)) &&
                       built.Plan->Positions() == positions;
    }
    return built.Usable ? built.Plan.get() : nullptr;
}

const SearchPlan* WalkPlan::Plan(int k, bool repeat) const {
    // An exhaustive walk thus uses just one of the two caches, whichever option is asked for.
    if (!incremental_) repeat = fixedRepeat_;
    Built& built = plans_[repeat ? 1 : 0][static_cast<std::size_t>(k)];
    if (!built.Tried) {
        // Set before building, so a level that failed once gives null from then on without another
        // attempt.
        built.Tried = true;
        built.Plan = std::make_unique<SearchPlan>();
        built.Usable = built.Plan->Build(equations_, ShapeOf(k, repeat));
    }
    return built.Usable ? built.Plan.get() : nullptr;
}

void WalkPlan::Prepare(bool repeat) const {
    for (int k = 1; k <= Levels(); ++k) {
        // The results are dropped here; the call is made to fill the cache. Plans for the other
        // repeat option of an incremental walk need a Prepare of their own.
        Plan(k, repeat);
        PathPlan(k, repeat);
    }
}

#include "search/CopyOrder.h"

#include "search/WalkStart.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

using Held = std::array<bool, kMaxValues + 1>;

std::size_t CountOf(const ValueArray& values) {
    return static_cast<std::size_t>(std::clamp<std::int64_t>(values[0], 0, kMaxValues));
}

// The first (or the last) entry of values holding value that no earlier
// position of the level holds; 0 when there is none.
std::size_t EntryOf(const ValueArray& values, std::int64_t value, const Held& held, bool last) {
    const std::size_t count = CountOf(values);
    std::size_t found = 0;
    for (std::size_t e = 1; e <= count; ++e) {
        if (values[e] != value || held[e]) continue;
        found = e;
        if (!last) break;
    }
    return found;
}

}  // namespace

bool HasEqualEntries(const ValueArray& values) {
    const std::size_t count = CountOf(values);
    for (std::size_t d = 2; d <= count; ++d)
        for (std::size_t e = 1; e < d; ++e)
            if (values[d] == values[e]) return true;
    return false;
}

bool Divides(const WalkPlan& plan) {
    const SearchEquations& equations = plan.Equations();
    for (int k = 1; k <= equations.Count(); ++k)
        if (equations[k].Divides) return true;
    return false;
}

// The latest path of copy's values takes at each position the last entry
// of its value still free. The walk's order compares paths entry by entry,
// level after level; while the two paths take the same entries they hold
// the same values, so each level hands both the same values on.
bool CopyAfterFirstPath(const WalkPlan& plan, bool repeat, const ValueArray& first, const ValueArray& copy) {
    ValueArray values = plan.Digits();
    ValueArray given{};
    for (int k = 1; k <= plan.Levels(); ++k) {
        const WalkPlan::WalkLevel& level = plan.Level(k);
        Held firstHeld{};
        Held copyHeld{};
        for (int r = 1; r <= level.Positions; ++r) {
            const std::size_t slot = level.SlotOf[static_cast<std::size_t>(r)];
            if (slot == 0) continue;  // it gives its value to none: any entry is the same
            const std::size_t early = EntryOf(values, first[slot], firstHeld, false);
            const std::size_t late = EntryOf(values, copy[slot], copyHeld, true);
            if (early == 0 || late == 0) return false;
            if (early != late) return late > early;
            if (!repeat) firstHeld[early] = copyHeld[late] = true;
            given[static_cast<std::size_t>(++given[0])] = first[slot];
        }
        if (k < plan.Levels() && !repeat) values = RemainingValues(plan.Digits(), given);
    }
    return false;
}

void CopySkipping::Start(const WalkPlan& plan, const WalkStart& start, bool counting, bool followRepeat) {
    if (of_ != &plan) {
        of_ = &plan;
        digitsCopies_ = HasEqualEntries(plan.Digits());
        divides_ = ::Divides(plan);
        incremental_ = plan.Incremental();
    }
    on_ = digitsCopies_ && plan.Mode() == SearchMode::Pruned && !start.KeepsCopies &&
          (counting || followRepeat || !divides_);
}

bool CopySkipping::ChangeMatters(bool exactChanged, bool repeatChanged, bool followRepeat) const {
    return (exactChanged && divides_) || (repeatChanged && followRepeat && incremental_);
}

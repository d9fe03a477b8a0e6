#include "search/IntervalRefutation.h"

#include <algorithm>
#include <bit>

#include "search/ItemMasks.h"

namespace {

// Values at most this large in size keep every accumulator bound of a plan
// (at most 50 coefficients of at most 2^64 each, and a constant) well inside
// the 128-bit range.
constexpr std::int64_t kSafeValue = std::int64_t{1} << 50;

}  // namespace

void IntervalRefutation::SetUp(const SearchPlan& plan, const SearchState& state) {
    plan_ = &plan;
    const ValueArray& assignment = state.Assignment;
    std::int64_t largest = state.Values.LargestSize();
    for (std::uint64_t fixed = plan.FixedSlots(); fixed != 0;) {
        const auto slot = static_cast<std::size_t>(PopLowest(fixed));
        const std::int64_t value = assignment[slot];
        box_.Low[slot] = box_.High[slot] = value;
        largest = std::max(largest, value < 0 ? (value == INT64_MIN ? INT64_MAX : -value) : value);
    }
    boundsSafe_ = largest <= kSafeValue;
}

// The values the unbound variables may take: open positions the free items
// (every item with repeats), later slots the same or, when the values passed
// on may repeat, every item. With no item left there is no completion at all,
// and any span will do.
bool IntervalRefutation::Refuted(const SearchPlan::Check& check, int d, const SearchState& state,
                                 const SearchDomains& domains, const SearchSums& sums, const LinearNarrowing& narrowing) {
    const ItemValues& values = state.Values;
    const SearchPlan::Equation& equation = plan_->EquationAt(check.Equation);
    const bool repeat = plan_->Repeat();
    const std::uint64_t openRanks = repeat ? values.AllRanks() : state.FreeRanks[static_cast<std::size_t>(d) + 1];
    const std::uint64_t laterRanks = repeat || state.LaterRepeats ? values.AllRanks() : openRanks;
    const auto lowOf = [&](std::uint64_t ranks) { return ranks == 0 ? 0 : values.LowOf(ranks); };
    const auto highOf = [&](std::uint64_t ranks) { return ranks == 0 ? 0 : values.HighOf(ranks); };
    const Wide openLow = lowOf(openRanks), openHigh = highOf(openRanks);
    const Wide laterLow = lowOf(laterRanks), laterHigh = highOf(laterRanks);
    // A linear equation narrowed is left to the narrowing; so is an exact
    // division whose row is narrowed (the row holds wherever it does).
    const std::int16_t narrow = plan_->Narrowing().OfEquation[check.Equation];
    if (narrow >= 0 && narrowing.Narrows(narrow)) return false;
    if (equation.Kind == SearchPlan::TestKind::Exact)
        return RefutedOverBox(check, d, values, domains, openLow, openHigh, laterLow, laterHigh);
    if (!boundsSafe_) return false;
    return RefutedLinear(equation, check, sums, openLow, openHigh, laterLow, laterHigh);
}

// Each unbound variable over its own domain.
bool IntervalRefutation::RefutedOverBox(const SearchPlan::Check& check, int d, const ItemValues& values,
                                        const SearchDomains& domains, Wide openLow, Wide openHigh, Wide laterLow,
                                        Wide laterHigh) {
    const SearchDomains::Row& row = domains.At(d);
    const SearchPlan::CheckPlan& checks = plan_->Checks();
    const SearchPlan::NarrowPlan& narrowing = plan_->Narrowing();
    for (std::uint32_t i = 0; i < check.SlotCount; ++i) {
        const SearchPlan::OpenSlot& open = checks.OpenSlots[check.FirstSlot + i];
        const std::uint64_t ranks = row[narrowing.IndexOfSlot[open.Slot]];
        box_.Low[open.Slot] = ranks != 0 ? values.LowOf(ranks) : static_cast<std::int64_t>(open.Later ? laterLow : openLow);
        box_.High[open.Slot] = ranks != 0 ? values.HighOf(ranks) : static_cast<std::int64_t>(open.Later ? laterHigh : openHigh);
    }
    return plan_->EquationAt(check.Equation).Source->Bounds.Refutes(box_);
}

// A linear equation's sums with the spans of its open and later terms.
bool IntervalRefutation::RefutedLinear(const SearchPlan::Equation& equation, const SearchPlan::Check& check,
                                       const SearchSums& sums, Wide openLow, Wide openHigh, Wide laterLow,
                                       Wide laterHigh) const {
    const auto rangeOf = [&](int side, Wide value) {
        const SearchPlan::SpanSums& open = check.Open[static_cast<std::size_t>(side)];
        const SearchPlan::SpanSums& later = check.Later[static_cast<std::size_t>(side)];
        return WideRange{value + open.Positive * openLow + open.Negative * openHigh + later.Positive * laterLow +
                             later.Negative * laterHigh,
                         value + open.Positive * openHigh + open.Negative * openLow + later.Positive * laterHigh +
                             later.Negative * laterLow};
    };
    const auto first = static_cast<Wide>(sums.Exact(equation.Accumulator));
    if (SearchPlan::Zeroes(equation)) {
        const WideRange difference = rangeOf(0, first);
        return equation.Kind == SearchPlan::TestKind::Zero ? EqualityRefuted(difference) : InequalityRefuted(difference);
    }
    const auto second = static_cast<Wide>(sums.Exact(equation.Accumulator + 1u));
    const std::uint8_t relations[] = {opLt, opGt, opLe, opGe};
    const auto relation = relations[static_cast<int>(equation.Kind) - static_cast<int>(SearchPlan::TestKind::Lt)];
    return OrderRefuted(relation, rangeOf(0, first), rangeOf(1, second), rangeOf(2, first - second));
}

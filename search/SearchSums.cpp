/*
 * Sets both forms of the running sums to their start values, and reloads the 64-bit ones from the
 * exact ones when a plain search takes over.
 */
#include "search/SearchSums.h"

void SearchSums::SetUp(const SearchPlan::SumPlan& plan, const ValueArray& assignment, int positions) {
    plan_ = &plan;
    exact_.resize(plan.Accumulators.size());
    bases_.resize(plan.Terms.size());
    plain_.resize(plan.Accumulators.size());
    std::fill_n(placed_.begin(), static_cast<std::ptrdiff_t>(positions) + 2, 0);
    for (std::size_t a = 0; a < plan.Accumulators.size(); ++a) {
        const SearchPlan::Accumulator& accumulator = plan.Accumulators[a];
        // Sign-extended, so a constant of 2^64 - 1 enters the exact sum as -1.
        Bits total = Widen(SignedOf(accumulator.Constant));
        for (std::uint32_t t = 0; t < accumulator.FixedCount; ++t) {
            const SearchPlan::SlotTerm& term = plan.FixedTerms[accumulator.FirstFixed + t];
            total += Widen(term.Coef) * Widen(assignment[term.Slot]);
        }
        exact_[a] = total;
        plain_[a] = static_cast<std::uint64_t>(total);
    }
}

void SearchSums::ToPlain(int top, int positions) {
    for (std::size_t a = 0; a < exact_.size(); ++a) plain_[a] = static_cast<std::uint64_t>(exact_[a]);
    // PlacePlain adds only the change from placed_: with a stale 5 left here, placing 7 would add
    // 2 times the coefficient, not 7.
    for (int q = top; q <= positions; ++q) placed_[static_cast<std::size_t>(q)] = 0;
}

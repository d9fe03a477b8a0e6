/*
 * Binds the kernel's state for the leaf tests and works out, once per set-up, whether a remainder
 * first test may multiply instead of divide.
 */
#include "search/PlainLeaves.h"

void PlainLeaves::SetUp(const SearchPlan& plan, SearchState& state, SearchSums& sums) {
    plan_ = &plan;
    state_ = &state;
    sums_ = &sums;
    const ItemValues& values = state.Values;
    const ValueArray& assignment = state.Assignment;
    // Zero makes RemainderHolds use WrapDivide, so each early return below keeps the general rule.
    remainderMagic_ = 0;
    const SearchPlan::LeafPlan& leaves = plan.Leaves();
    if (leaves.Formed != Test::RemainderZero && leaves.Formed != Test::RemainderNonZero) return;
    const std::int64_t modulus = SignedOf(leaves.RemainderModulus);
    if (modulus <= 0 || modulus >= (std::int64_t{1} << 32) || values.Count() == 0) return;
    const LinearSum& dividend = plan.Sums().Sums[leaves.FormedAccumulator];
    Wide low = SignedOf(dividend.Constant);
    Wide high = low;
    for (std::size_t v = 1; v <= kMaxValues; ++v) {
        const Wide coef = SignedOf(dividend.Coef[v]);
        if (coef == 0) continue;
        const bool fixed = (plan.FixedSlots() & (std::uint64_t{1} << v)) != 0;
        const Wide least = fixed ? assignment[v] : values.AtRank(0);
        const Wide most = fixed ? assignment[v] : values.AtRank(values.Count() - 1);
        // A negative coefficient swaps the ends: -2 over items 1 to 5 adds -10 to low and -2 to
        // high.
        low += coef > 0 ? coef * least : coef * most;
        high += coef > 0 ? coef * most : coef * least;
    }
    // This is 2^64 / modulus rounded up; modulus 1 wraps it to 0, which falls back to WrapDivide.
    if (low >= 0 && high < (Wide{1} << 32)) remainderMagic_ = ~std::uint64_t{0} / static_cast<std::uint64_t>(modulus) + 1;
}

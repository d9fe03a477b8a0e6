#include "search/LinearNarrowing.h"

#include <algorithm>
#include <array>

#include "search/ItemMasks.h"
#include "search/NarrowingSteps.h"

namespace {

using Plan = SearchPlan;
using narrowing::CutTo;
using narrowing::FloorDiv;
using narrowing::ValuesAllowed;

// Narrowing works in signed 64-bit arithmetic on equations whose every
// value, over any assignment of the items, stays below this in size: then
// no step wraps, and the wrapped relation is the exact one.
constexpr Wide kNarrowLimit = Wide{1} << 62;

// The unbound terms of an equation at a depth, each with its least and most
// c * x over its domain, in three groups: 0, those on their own (values may
// repeat); 1 and 2, the distinct ones with c > 0 and with c < 0.
struct Term {
    std::uint8_t Index;
    std::uint8_t Group;
    std::uint8_t Place;  // its place in its group
    std::int64_t Coef;
    std::int64_t Low;
    std::int64_t High;
};

}  // namespace

// The size of every value an equation can take, bounded by its fixed part
// and each term's coefficients times the largest item.
// An implied equation narrows only where every equation it is made of is
// exact too: there each is 0 over the integers, and so is their combination.
void LinearNarrowing::SetUp(const SearchPlan& plan, const ItemValues& values, const SearchSums& sums,
                            const ValueArray& assignment) {
    plan_ = &plan;
    narrowable_ = 0;
    const Wide largest = values.LargestSize();
    if (largest >= kNarrowLimit) return;
    const auto size = [](Wide x) { return x < 0 ? -x : x; };
    const Plan::NarrowPlan& narrowing = plan.Narrowing();
    std::uint64_t exactSources = 0;
    if (!plan.Implied().Rows().empty()) {
        Wide any = largest;  // of any value an equation may read: the items and the fixed slots'
        for (std::uint64_t fixed = plan.FixedSlots(); fixed != 0;)
            any = std::max(any, size(Wide{assignment[static_cast<std::size_t>(PopLowest(fixed))]}));
        exactSources = plan.Implied().ExactSources(any, kNarrowLimit);
    }
    for (std::size_t n = 0; n < narrowing.Equations.size(); ++n) {
        const Plan::NarrowEquation& narrow = narrowing.Equations[n];
        if (narrow.Implied && (narrow.Sources & ~exactSources) != 0) continue;
        Wide bound = size(static_cast<Wide>(sums.Exact(narrow.Accumulator))) + 1;
        if (narrow.TwoSides) bound += size(static_cast<Wide>(sums.Exact(narrow.Accumulator + 1u)));
        for (std::uint32_t t = 0; t < narrow.TermCount && bound < kNarrowLimit; ++t) {
            const Wide termSize = narrowing.Terms[narrow.FirstTerm + t].Size;
            bound = termSize >= kNarrowLimit ? kNarrowLimit : bound + termSize * largest;
        }
        if (bound < kNarrowLimit) narrowable_ |= Bit(static_cast<int>(n));
    }
}

bool LinearNarrowing::Propagate(int d, int placedRank, SearchDomains& domains, const ItemValues& values,
                                const SearchSums& sums, SearchHeuristics::Idle& idle) const {
    const int total = domains.Count();
    std::uint64_t changed = 0;
    if (d == 0) {
        std::uint64_t dirty = ~std::uint64_t{0};
        const bool filled = domains.Start(values.AllRanks(), changed, dirty);
        if (values.AllRanks() == 0) return plan_->Positions() == 0;  // no selection at all, or nothing to narrow
        return filled && Settle(d, changed, dirty, domains, values, sums);
    }
    if (!domains.Inherit(d, placedRank, changed)) return false;
    const std::uint64_t dirty = plan_->Narrowing().OfIndex[static_cast<std::size_t>(d)];
    if (idle.Skip()) return true;
    const SearchDomains::Row& row = domains.At(d);
    std::uint64_t before = 0;
    for (int i = d + 1; i <= total; ++i) before += row[static_cast<std::size_t>(i)];
    const bool settled = Settle(d, changed, dirty, domains, values, sums);
    std::uint64_t after = 0;
    for (int i = d + 1; settled && i <= total; ++i) after += row[static_cast<std::size_t>(i)];
    idle.Note(!settled || after != before);
    return settled;
}

// Runs the equations until none narrows any further. A domain that changed
// brings back the equations that read it; one left with a single item
// takes that item from the others' (where values may not repeat).
bool LinearNarrowing::Settle(int d, std::uint64_t changed, std::uint64_t dirty, SearchDomains& domains,
                             const ItemValues& values, const SearchSums& sums) const {
    const Plan::NarrowPlan& narrowing = plan_->Narrowing();
    const std::uint64_t open = narrowable_ & narrowing.Open[static_cast<std::size_t>(d)];
    dirty &= open;
    for (;;) {
        std::uint64_t singles = 0;
        while (changed != 0) {
            const int i = PopLowest(changed);
            const std::uint64_t ranks = domains.At(d)[static_cast<std::size_t>(i)];
            dirty |= narrowing.OfIndex[static_cast<std::size_t>(i)] & open;
            if (domains.InPool(i) && (ranks & (ranks - 1)) == 0 && !domains.TakeSingle(d, i, singles)) return false;
        }
        if (singles != 0) {
            changed = singles;
            continue;
        }
        if (dirty == 0) return true;
        if (!NarrowEquation(PopLowest(dirty), d, domains, values, sums, changed)) return false;
    }
}

// One linear equation E = s + sum of c * x over its unbound variables x:
// false when no values of their domains satisfy it, else each domain cut
// to the values the others still allow.
bool LinearNarrowing::NarrowEquation(int n, int d, SearchDomains& domains, const ItemValues& values,
                                     const SearchSums& sums, std::uint64_t& changed) const {
    const Plan::NarrowEquation& narrow = plan_->Narrowing().Equations[static_cast<std::size_t>(n)];
    auto s = static_cast<std::int64_t>(sums.Exact(narrow.Accumulator));
    if (narrow.TwoSides) {
        const auto right = static_cast<std::int64_t>(sums.Exact(narrow.Accumulator + 1u));
        s = narrow.RightMinusLeft ? right - s : s - right;
    }
    s += narrow.Offset;
    if (narrow.Uniform && narrow.Kind != Plan::NarrowKind::NonZero &&
        (!narrow.ReadsLater || domains.LaterDistinct() == domains.Distinct()))
        return NarrowUniformSum(narrow, d, s, domains, values, changed);
    return NarrowGroups(narrow, d, s, domains, values, changed);
}

// The general case: the bounds of the distinct variables with coefficients
// of one sign are those of their sum (see DistinctSums).
[[gnu::always_inline]] inline bool LinearNarrowing::NarrowGroups(const SearchPlan::NarrowEquation& narrow, int d, std::int64_t s,
                                   SearchDomains& domains, const ItemValues& values, std::uint64_t& changed) const {
    SearchDomains::Row& row = domains.At(d);
    std::array<Term, kMaxValues> terms;
    std::array<DistinctSums, 3> groups;
    for (std::size_t g = 0; g < 3; ++g) groups[g].Clear(g != 2);
    int k = 0;
    const Plan::NarrowTerm* listed = plan_->Narrowing().Terms.data() + narrow.FirstTerm;
    for (std::uint32_t t = 0; t < narrow.TermCount; ++t) {
        const Plan::NarrowTerm& term = listed[t];
        if (term.Index <= d) continue;  // placed: in s
        const std::uint64_t ranks = row[term.Index];
        const auto c = static_cast<std::int64_t>(term.Coef);
        const std::int64_t atLow = c * values.LowOf(ranks), atHigh = c * values.HighOf(ranks);
        const auto group = static_cast<std::uint8_t>(domains.InPool(term.Index) ? (c > 0 ? 1 : 2) : 0);
        const std::int64_t low = std::min(atLow, atHigh), high = std::max(atLow, atHigh);
        const int place = groups[group].Add(c, ranks, low, high);
        terms[static_cast<std::size_t>(k++)] = {term.Index, group, static_cast<std::uint8_t>(place), c, low, high};
    }
    // The test where the last is placed decides a user's equation; an implied
    // one or a division's row has none.
    if (k == 0) return !(narrow.Implied || narrow.Quotient) || s == 0;
    if (narrow.Kind == Plan::NarrowKind::NonZero)
        return k == 1 ? NarrowNonZero(row, values, terms[0].Index, terms[0].Coef, s, changed) : true;
    groups[0].BoundApart();
    if (!groups[1].Bound(values) || !groups[2].Bound(values)) return false;
    const std::int64_t low = s + groups[0].Low() + groups[1].Low() + groups[2].Low();
    const std::int64_t high = s + groups[0].High() + groups[1].High() + groups[2].High();
    const bool zero = narrow.Kind == Plan::NarrowKind::Zero;
    if (low > 0 || (zero && high < 0)) return false;

    for (int j = 0; j < k; ++j) {
        const Term& term = terms[static_cast<std::size_t>(j)];
        const DistinctSums& group = groups[term.Group];
        // The least and the most of E without this term.
        const std::int64_t restLow = low - group.Low() + group.LowWithout(term.Place, term.Low);
        const std::int64_t restHigh = high - group.High() + group.HighWithout(term.Place, term.High);
        std::int64_t from = INT64_MIN, to = INT64_MAX;
        ValuesAllowed(term.Coef, restLow, restHigh, zero, from, to);
        if (!CutTo(row[term.Index], from, to, values, term.Index, changed)) return false;
    }
    return true;
}

// s + c * x <> 0 with x the one unbound variable: x cannot take -s / c.
bool LinearNarrowing::NarrowNonZero(SearchDomains::Row& row, const ItemValues& values, int index, std::int64_t c,
                                    std::int64_t s, std::uint64_t& changed) {
    if ((0 - s) % c != 0) return true;
    const std::int64_t value = (0 - s) / c;
    std::uint64_t& ranks = row[static_cast<std::size_t>(index)];
    std::uint64_t keep = 0;
    for (std::uint64_t r = ranks; r != 0;) {
        const int rank = PopLowest(r);
        if (values.AtRank(rank) != value) keep |= Bit(rank);
    }
    if (keep == ranks) return true;
    ranks = keep;
    changed |= Bit(index);
    return keep != 0;
}

// E = s + c * (x_1 + ... + x_k), c > 0, every x of one kind (all distinct,
// or none): the general narrowing without its groups, in sums of values.
bool LinearNarrowing::NarrowUniformSum(const SearchPlan::NarrowEquation& narrow, int d, std::int64_t s,
                                       SearchDomains& domains, const ItemValues& values, std::uint64_t& changed) const {
    SearchDomains::Row& row = domains.At(d);
    const Plan::NarrowTerm* listed = plan_->Narrowing().Terms.data() + narrow.FirstTerm;
    const auto c = static_cast<std::int64_t>(listed[0].Coef);
    std::array<std::uint8_t, kMaxValues> index;
    std::int64_t lowSum = 0, highSum = 0;
    std::uint64_t all = 0;
    int k = 0;
    bool pooled = false;
    for (std::uint32_t t = 0; t < narrow.TermCount; ++t) {
        const std::uint8_t at = listed[t].Index;
        if (at <= d) continue;
        const std::uint64_t ranks = row[at];
        lowSum += values.LowOf(ranks);
        highSum += values.HighOf(ranks);
        all |= ranks;
        pooled = domains.InPool(at);
        index[static_cast<std::size_t>(k++)] = at;
    }
    if (k == 0) return !(narrow.Implied || narrow.Quotient) || s == 0;
    // The sum's bounds, and those of the sum of any k - 1 of them.
    DistinctSums::UnitSum sum;
    if (!DistinctSums::BoundUnitSum(values, all, k, pooled, lowSum, highSum, sum)) return false;
    // E <= 0: the sum is at most floor(-s / c); E = 0: it is exactly -s / c.
    const bool zero = narrow.Kind == Plan::NarrowKind::Zero;
    if (zero && (0 - s) % c != 0) return false;
    const std::int64_t target = FloorDiv(0 - s, c);
    if (sum.Low > target || (zero && sum.High < target)) return false;
    for (int j = 0; j < k; ++j) {
        const std::uint8_t at = index[static_cast<std::size_t>(j)];
        std::uint64_t& ranks = row[at];
        const std::int64_t own = values.LowOf(ranks), ownHigh = values.HighOf(ranks);
        const std::int64_t restLow = std::max(lowSum - own, sum.RestLeast);
        const std::int64_t restHigh = std::min(highSum - ownHigh, sum.RestMost);
        const std::int64_t to = target - restLow;
        const std::int64_t from = zero ? target - restHigh : INT64_MIN;
        if (!CutTo(ranks, from, to, values, at, changed)) return false;
    }
    return true;
}

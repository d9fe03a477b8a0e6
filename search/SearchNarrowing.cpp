// The pruned search's domains: what each position, and each later slot an
// equation reads, may still take, narrowed by the linear equations.
#include <algorithm>
#include <bit>

#include "search/SelectionSearch.h"
#include "search/ItemMasks.h"

namespace {



// Quotients rounded down and up; neither operand is INT64_MIN here.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) == (b < 0))) ? q + 1 : q;
}

// Narrowing works in signed 64-bit arithmetic on equations whose every
// value, over any assignment of the items, stays below this in size: then
// no step wraps, and the wrapped relation is the exact one.
constexpr Wide kNarrowLimit = Wide{1} << 62;

}  // namespace

// The ranks whose values are at least value: at once where the values are
// consecutive integers, else by a binary search.
std::uint64_t SearchWorker::RanksFrom(std::int64_t value) const {
    std::size_t first = 0;
    if (consecutive_) {
        const std::int64_t lowest = sortedValue_[0];
        const std::uint64_t above = static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(lowest);
        first = value <= lowest ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(above, static_cast<std::uint64_t>(items_)));
    } else {
        first = static_cast<std::size_t>(std::lower_bound(sortedValue_.begin(), sortedValue_.begin() + items_, value) -
                                         sortedValue_.begin());
    }
    return first >= 64 ? 0 : ~std::uint64_t{0} << first;
}

std::uint64_t SearchWorker::ItemsOfRanks(std::uint64_t ranks) const {
    if (sortedItems_) return ranks << 1;
    std::uint64_t items = 0;
    while (ranks != 0) items |= Bit(itemOfRank_[static_cast<std::size_t>(PopLowest(ranks))]);
    return items;
}

// Which narrow equations may be narrowed in 64-bit arithmetic with these
// items and fixed values: the size of every value they can take, bounded by
// their fixed part and each term's coefficients times the largest item.
void SearchWorker::SetUpNarrowing() {
    const SearchPlan& plan = *plan_;
    distinct_ = !plan.Repeat();
    laterDistinct_ = distinct_ && !laterAll_;
    narrowable_ = 0;
    Wide largest = 0;
    for (int i = 1; i <= items_; ++i) {
        const Wide value = values_[static_cast<std::size_t>(i)];
        largest = std::max(largest, value < 0 ? -value : value);
    }
    if (largest >= kNarrowLimit) return;
    const auto size = [](Wide x) { return x < 0 ? -x : x; };
    for (std::size_t n = 0; n < plan.narrow_.size(); ++n) {
        const Plan::NarrowEquation& narrow = plan.narrow_[n];
        const Plan::Equation& equation = plan.equations_[narrow.Equation];
        Wide bound = size(static_cast<Wide>(accumulators_[equation.Accumulator])) + 1;
        if (!Plan::Zeroes(equation)) bound += size(static_cast<Wide>(accumulators_[equation.Accumulator + 1u]));
        for (std::uint32_t t = 0; t < narrow.TermCount && bound < kNarrowLimit; ++t) {
            const Wide termSize = plan.narrowTerms_[narrow.FirstTerm + t].Size;
            bound = termSize >= kNarrowLimit ? kNarrowLimit : bound + termSize * largest;
        }
        if (bound < kNarrowLimit) narrowable_ |= Bit(static_cast<int>(n));
    }
}

// Depth d's domains: those of depth d - 1 less the item placed at d (where
// values may not repeat), settled. Depth 0 starts from every item.
bool SearchWorker::Propagate(int d) {
    const SearchPlan& plan = *plan_;
    const int total = positions_ + plan.laterCount_;
    auto& domains = domains_[static_cast<std::size_t>(d)];
    std::uint64_t changed = 0;
    std::uint64_t dirty = 0;
    if (d == 0) {
        for (int i = 1; i <= total; ++i) domains[static_cast<std::size_t>(i)] = allRanks_;
        dirty = ~std::uint64_t{0};
        if (allRanks_ == 0) return positions_ == 0;  // no selection at all, or nothing to narrow
    } else {
        const auto& above = domains_[static_cast<std::size_t>(d) - 1];
        const std::uint64_t placed = Bit(rank_[static_cast<std::size_t>(item_[static_cast<std::size_t>(d)])]);
        for (int i = d + 1; i <= total; ++i) {
            std::uint64_t ranks = above[static_cast<std::size_t>(i)];
            if ((ranks & placed) != 0 && InPool(i)) {
                ranks &= ~placed;
                if (ranks == 0) return false;
                changed |= Bit(i);
            }
            domains[static_cast<std::size_t>(i)] = ranks;
        }
        dirty = plan.narrowOfIndex_[static_cast<std::size_t>(d)];
        // A depth where the equations have not narrowed anything for a
        // long while is settled only now and then.
        Idle& idle = settleIdle_[static_cast<std::size_t>(d)];
        if (idle.Skip()) return true;
        std::uint64_t before = 0;
        for (int i = d + 1; i <= total; ++i) before += domains[static_cast<std::size_t>(i)];
        const bool settled = Settle(d, changed, dirty);
        std::uint64_t after = 0;
        for (int i = d + 1; settled && i <= total; ++i) after += domains[static_cast<std::size_t>(i)];
        idle.Note(!settled || after != before);
        return settled;
    }
    return Settle(d, changed, dirty);
}

// Runs the equations until none narrows any further. A domain that changed
// brings back the equations that read it; one left with a single item
// takes that item from the others' (where values may not repeat).
bool SearchWorker::Settle(int d, std::uint64_t changed, std::uint64_t dirty) {
    const SearchPlan& plan = *plan_;
    const std::uint64_t open = narrowable_ & plan.openNarrow_[static_cast<std::size_t>(d)];
    dirty &= open;
    for (;;) {
        std::uint64_t singles = 0;
        while (changed != 0) {
            const int i = PopLowest(changed);
            const std::uint64_t ranks = domains_[static_cast<std::size_t>(d)][static_cast<std::size_t>(i)];
            dirty |= plan.narrowOfIndex_[static_cast<std::size_t>(i)] & open;
            if (InPool(i) && (ranks & (ranks - 1)) == 0 && !TakeSingle(d, i, singles)) return false;
        }
        if (singles != 0) {
            changed = singles;
            continue;
        }
        if (dirty == 0) return true;
        if (!NarrowEquation(PopLowest(dirty), d, changed)) return false;
    }
}

// Position (or later slot) i is left with one item: no other distinct one takes it.
bool SearchWorker::TakeSingle(int d, int i, std::uint64_t& changed) {
    auto& domains = domains_[static_cast<std::size_t>(d)];
    const std::uint64_t ranks = domains[static_cast<std::size_t>(i)];
    const int total = positions_ + plan_->laterCount_;
    for (int j = d + 1; j <= total; ++j) {
        std::uint64_t& other = domains[static_cast<std::size_t>(j)];
        if (j == i || (other & ranks) == 0 || !InPool(j)) continue;
        other &= ~ranks;
        if (other == 0) return false;
        changed |= Bit(j);
    }
    return true;
}

// The sums of the m least and of the m most values among the ranks, and the
// m-th least and most values; false when they are fewer than m (the
// distinct variables would need more items than there are).
inline bool SearchWorker::ExtremeSums(std::uint64_t ranks, int m, std::int64_t& least, std::int64_t& most,
                                       std::int64_t& lastLeast, std::int64_t& lastMost) const {
    std::uint64_t up = ranks, down = ranks;
    for (int i = 0; i < m; ++i) {
        if (up == 0) return false;
        lastLeast = sortedValue_[static_cast<std::size_t>(PopLowest(up))];
        const int top = 63 - std::countl_zero(down);
        down &= ~Bit(top);
        lastMost = sortedValue_[static_cast<std::size_t>(top)];
        least += lastLeast;
        most += lastMost;
    }
    return true;
}

// One linear equation E = s + sum of c * x over its unbound variables x:
// false when no values of their domains satisfy it, else each domain cut
// to the values the others still allow. The bounds of the distinct
// variables with coefficients of one sign are those of their sum: k of
// them take k different items, so the largest coefficient meets at best the
// smallest item, the next the next, and so on.
bool SearchWorker::NarrowEquation(int n, int d, std::uint64_t& changed) {
    const SearchPlan& plan = *plan_;
    const Plan::NarrowEquation& narrow = plan.narrow_[static_cast<std::size_t>(n)];
    const Plan::Equation& equation = plan.equations_[narrow.Equation];
    auto& domains = domains_[static_cast<std::size_t>(d)];
    auto s = static_cast<std::int64_t>(accumulators_[equation.Accumulator]);
    if (!Plan::Zeroes(equation)) {
        const auto right = static_cast<std::int64_t>(accumulators_[equation.Accumulator + 1u]);
        s = narrow.RightMinusLeft ? right - s : s - right;
    }
    s += narrow.Offset;
    if (narrow.Uniform && narrow.Kind != Plan::NarrowKind::NonZero && (!narrow.ReadsLater || laterDistinct_ == distinct_))
        return NarrowUniformSum(narrow, d, s, changed);

    // The unbound terms, and each one's least and most c * x over its domain.
    struct Term {
        std::uint8_t Index;
        std::uint8_t Group;  // 0: on its own; 1: distinct, c > 0; 2: distinct, c < 0
        std::uint8_t Place;  // its place in its group
        std::int64_t Coef;
        std::int64_t Low;
        std::int64_t High;
    };
    std::array<Term, kMaxValues> terms;
    std::array<int, 3> counts{};
    std::array<std::uint64_t, 3> unions{};
    std::array<std::int64_t, 3> lowSum{}, highSum{};
    std::array<std::int64_t, 3> groupCoef{};  // the group's one coefficient; 0 when they differ
    int k = 0;
    const Plan::NarrowTerm* listed = plan.narrowTerms_.data() + narrow.FirstTerm;
    for (std::uint32_t t = 0; t < narrow.TermCount; ++t) {
        const Plan::NarrowTerm& term = listed[t];
        if (term.Index <= d) continue;  // placed: in s
        const std::uint64_t ranks = domains[term.Index];
        const auto c = static_cast<std::int64_t>(term.Coef);
        const std::int64_t atLow = c * LowOf(ranks), atHigh = c * HighOf(ranks);
        const auto group = static_cast<std::size_t>(InPool(term.Index) ? (c > 0 ? 1 : 2) : 0);
        Term& entry = terms[static_cast<std::size_t>(k++)];
        entry = {term.Index, static_cast<std::uint8_t>(group), static_cast<std::uint8_t>(counts[group]++), c,
                 std::min(atLow, atHigh), std::max(atLow, atHigh)};
        unions[group] |= ranks;
        if (counts[group] == 1) groupCoef[group] = c;
        else if (groupCoef[group] != c) groupCoef[group] = 0;  // not all alike
        lowSum[group] += entry.Low;
        highSum[group] += entry.High;
    }
    if (k == 0) return true;  // the test where the last is placed decides
    if (narrow.Kind == Plan::NarrowKind::NonZero) return k == 1 ? NarrowNonZero(d, terms[0].Index, terms[0].Coef, s, changed) : true;

    // A distinct group's least sum pairs its coefficients, largest first,
    // with its items' values from the least (c > 0) or the most (c < 0); its
    // most sum the other way round. Without one term, the terms after it
    // move up one value. By group and place: the group's sums without it.
    std::array<std::int64_t, 3> groupLow = lowSum, groupHigh = highSum;
    std::array<std::array<std::int64_t, kMaxValues>, 3> lowWithout, highWithout;
    std::array<bool, 3> alike{};  // the sums without a term are the same for each: in place 0
    for (std::size_t g = 1; g <= 2; ++g) {
        const int m = counts[g];
        if (m < 2) continue;
        if (groupCoef[g] != 0) {
            // One coefficient: the m least or most values, and the m - 1.
            std::int64_t least = 0, most = 0, lastLeast = 0, lastMost = 0;
            if (!ExtremeSums(unions[g], m, least, most, lastLeast, lastMost)) return false;
            const std::int64_t c = groupCoef[g];
            const bool rising = c > 0;
            groupLow[g] = std::max(groupLow[g], c * (rising ? least : most));
            groupHigh[g] = std::min(groupHigh[g], c * (rising ? most : least));
            lowWithout[g][0] = c * (rising ? least - lastLeast : most - lastMost);
            highWithout[g][0] = c * (rising ? most - lastMost : least - lastLeast);
            alike[g] = true;
            continue;
        }
        std::array<std::int64_t, kMaxValues> coef, rising, falling;
        for (int j = 0; j < k; ++j)
            if (terms[static_cast<std::size_t>(j)].Group == g) coef[terms[static_cast<std::size_t>(j)].Place] = terms[static_cast<std::size_t>(j)].Coef;
        std::uint64_t up = unions[g], down = unions[g];
        for (int i = 0; i < m; ++i) {
            if (up == 0) return false;  // too few items for them all
            rising[static_cast<std::size_t>(i)] = sortedValue_[static_cast<std::size_t>(PopLowest(up))];
            const int top = 63 - std::countl_zero(down);
            down &= ~Bit(top);
            falling[static_cast<std::size_t>(i)] = sortedValue_[static_cast<std::size_t>(top)];
        }
        const auto& least = g == 1 ? rising : falling;
        const auto& most = g == 1 ? falling : rising;
        std::int64_t before = 0, beforeHigh = 0;
        for (int i = 0; i < m; ++i) {
            const auto at = static_cast<std::size_t>(i);
            lowWithout[g][at] = before;
            highWithout[g][at] = beforeHigh;
            before += coef[at] * least[at];
            beforeHigh += coef[at] * most[at];
        }
        groupLow[g] = std::max(groupLow[g], before);
        groupHigh[g] = std::min(groupHigh[g], beforeHigh);
        std::int64_t after = 0, afterHigh = 0;
        for (int i = m - 1; i >= 0; --i) {
            const auto at = static_cast<std::size_t>(i);
            lowWithout[g][at] += after;
            highWithout[g][at] += afterHigh;
            if (i > 0) {
                after += coef[at] * least[at - 1];
                afterHigh += coef[at] * most[at - 1];
            }
        }
    }
    const std::int64_t low = s + groupLow[0] + groupLow[1] + groupLow[2];
    const std::int64_t high = s + groupHigh[0] + groupHigh[1] + groupHigh[2];
    const bool zero = narrow.Kind == Plan::NarrowKind::Zero;
    if (low > 0 || (zero && high < 0)) return false;

    for (int j = 0; j < k; ++j) {
        const Term& term = terms[static_cast<std::size_t>(j)];
        const std::size_t g = term.Group;
        // The least and the most of E without this term.
        std::int64_t restLow = low - groupLow[g];
        std::int64_t restHigh = high - groupHigh[g];
        if (g != 0 && counts[g] >= 2) {
            const std::size_t place = alike[g] ? 0 : term.Place;
            restLow += std::max(lowSum[g] - term.Low, lowWithout[g][place]);
            restHigh += std::min(highSum[g] - term.High, highWithout[g][place]);
        } else {
            restLow += groupLow[g] - term.Low;
            restHigh += groupHigh[g] - term.High;
        }
        // c * x lies in [-restHigh, -restLow] (= 0), or at most at -restLow (<= 0).
        const std::int64_t c = term.Coef;
        std::int64_t from = INT64_MIN, to = INT64_MAX;
        if (c == 1) {  // the common cases, without dividing
            to = -restLow;
            if (zero) from = -restHigh;
        } else if (c == -1) {
            from = restLow;
            if (zero) to = restHigh;
        } else if (c > 0) {
            to = FloorDiv(-restLow, c);
            if (zero) from = CeilDiv(-restHigh, c);
        } else {
            from = CeilDiv(-restLow, c);
            if (zero) to = FloorDiv(-restHigh, c);
        }
        std::uint64_t& ranks = domains[term.Index];
        if (LowOf(ranks) >= from && HighOf(ranks) <= to) continue;
        const std::uint64_t cut = ranks & RanksFrom(from) & ~RanksFrom(to == INT64_MAX ? to : to + 1);
        if (cut == 0) return false;
        ranks = cut;
        changed |= Bit(term.Index);
    }
    return true;
}

// s + c * x <> 0 with x the one unbound variable: x cannot take -s / c.
bool SearchWorker::NarrowNonZero(int d, int index, std::int64_t c, std::int64_t s, std::uint64_t& changed) {
    if ((0 - s) % c != 0) return true;
    const std::int64_t value = (0 - s) / c;
    std::uint64_t& ranks = domains_[static_cast<std::size_t>(d)][static_cast<std::size_t>(index)];
    std::uint64_t keep = 0;
    for (std::uint64_t r = ranks; r != 0;) {
        const int rank = PopLowest(r);
        if (sortedValue_[static_cast<std::size_t>(rank)] != value) keep |= Bit(rank);
    }
    if (keep == ranks) return true;
    ranks = keep;
    changed |= Bit(index);
    return keep != 0;
}

// E = s + c * (x_1 + ... + x_k), c > 0, every x of one kind (all distinct,
// or none): the general narrowing without its groups, in sums of values.
bool SearchWorker::NarrowUniformSum(const Plan::NarrowEquation& narrow, int d, std::int64_t s, std::uint64_t& changed) {
    const SearchPlan& plan = *plan_;
    auto& domains = domains_[static_cast<std::size_t>(d)];
    const Plan::NarrowTerm* listed = plan.narrowTerms_.data() + narrow.FirstTerm;
    const auto c = static_cast<std::int64_t>(listed[0].Coef);
    std::array<std::uint8_t, kMaxValues> index;
    std::int64_t lowSum = 0, highSum = 0;
    std::uint64_t all = 0;
    int k = 0;
    bool pooled = false;
    for (std::uint32_t t = 0; t < narrow.TermCount; ++t) {
        const std::uint8_t at = listed[t].Index;
        if (at <= d) continue;
        const std::uint64_t ranks = domains[at];
        lowSum += LowOf(ranks);
        highSum += HighOf(ranks);
        all |= ranks;
        pooled = InPool(at);
        index[static_cast<std::size_t>(k++)] = at;
    }
    if (k == 0) return true;
    // The sum's bounds, and those of the sum of any k - 1 of them.
    std::int64_t low = lowSum, high = highSum, restLeast = INT64_MIN, restMost = INT64_MAX;
    if (pooled && k >= 2) {
        std::int64_t least = 0, most = 0, lastLeast = 0, lastMost = 0;
        if (!ExtremeSums(all, k, least, most, lastLeast, lastMost)) return false;
        low = std::max(low, least);
        high = std::min(high, most);
        restLeast = least - lastLeast;
        restMost = most - lastMost;
    }
    // E <= 0: the sum is at most floor(-s / c); E = 0: it is exactly -s / c.
    const bool zero = narrow.Kind == Plan::NarrowKind::Zero;
    if (zero && (0 - s) % c != 0) return false;
    const std::int64_t target = FloorDiv(0 - s, c);
    if (low > target || (zero && high < target)) return false;
    for (int j = 0; j < k; ++j) {
        const std::uint8_t at = index[static_cast<std::size_t>(j)];
        std::uint64_t& ranks = domains[at];
        const std::int64_t own = LowOf(ranks), ownHigh = HighOf(ranks);
        const std::int64_t restLow = std::max(lowSum - own, restLeast);
        const std::int64_t restHigh = std::min(highSum - ownHigh, restMost);
        const std::int64_t to = target - restLow;
        const std::int64_t from = zero ? target - restHigh : INT64_MIN;
        if (own >= from && ownHigh <= to) continue;
        const std::uint64_t cut = ranks & RanksFrom(from) & ~RanksFrom(to == INT64_MAX ? to : to + 1);
        if (cut == 0) return false;
        ranks = cut;
        changed |= Bit(at);
    }
    return true;
}

#include "search/SelectionSearch.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "search/ItemMasks.h"
#include "analysis/WrapArithmetic.h"

namespace {

// Nodes with at most this many selections below them are searched plainly.
constexpr std::uint64_t kPlainTail = 64;
// A pruned node costs about as much as kNodeCost plain leaves, and as many
// again as kTermCost per term of the equations it narrows; a depth's nodes
// are counted this far before its branches may be searched plainly.
constexpr std::uint64_t kNodeCost = 8;
constexpr std::uint64_t kTermCost = 3;
constexpr std::uint64_t kWarmUpNodes = 256;

// Values at most this large in size keep every accumulator bound of a plan
// (at most 50 coefficients of at most 2^64 each, and a constant) well inside
// the 128-bit range.
constexpr std::int64_t kSafeValue = std::int64_t{1} << 50;

WideBits Widen(std::int64_t value) { return static_cast<WideBits>(static_cast<Wide>(value)); }

}  // namespace

// Whether scale * (dividend MOD modulus) + rest is 0: the remainder by
// Lemire's direct computation where the dividend always lies in [0, 2^32)
// and the modulus is below 2^32, else by the evaluator's rule.
inline bool SearchWorker::RemainderHolds(std::uint64_t dividend, std::uint64_t rest) const {
    const SearchPlan& plan = *plan_;
    std::uint64_t remainder = 0;
    if (remainderMagic_ != 0) {
        remainder = static_cast<std::uint64_t>((static_cast<WideBits>(remainderMagic_ * dividend) * plan.remainderModulus_) >> 64);
    } else {
        std::int64_t quotient = 0;
        std::int64_t signedRemainder = 0;
        WrapDivide(SignedOf(dividend), SignedOf(plan.remainderModulus_), quotient, signedRemainder);
        remainder = static_cast<std::uint64_t>(signedRemainder);
    }
    return plan.remainderScale_ * remainder + rest == 0;
}

// Where a remainder first test's dividend can lie, over the items and the
// fixed values: within [0, 2^32) with a modulus below 2^32, the quick
// remainder serves.
void SearchWorker::SetUpRemainder() {
    const SearchPlan& plan = *plan_;
    remainderMagic_ = 0;
    if (plan.formedLeaf_ != Plan::TestKind::RemainderZero && plan.formedLeaf_ != Plan::TestKind::RemainderNonZero) return;
    const std::int64_t modulus = SignedOf(plan.remainderModulus_);
    if (modulus <= 0 || modulus >= (std::int64_t{1} << 32) || items_ == 0) return;
    const LinearSum& dividend = plan.accumulatorSums_[plan.formedAccumulator_];
    Wide low = SignedOf(dividend.Constant);
    Wide high = low;
    for (std::size_t v = 1; v <= kMaxValues; ++v) {
        const Wide coef = SignedOf(dividend.Coef[v]);
        if (coef == 0) continue;
        const bool fixed = (plan.fixedSlots_ & (std::uint64_t{1} << v)) != 0;
        const Wide least = fixed ? assignment_[v] : sortedValue_[0];
        const Wide most = fixed ? assignment_[v] : sortedValue_[static_cast<std::size_t>(items_) - 1];
        low += coef > 0 ? coef * least : coef * most;
        high += coef > 0 ? coef * most : coef * least;
    }
    if (low >= 0 && high < (Wide{1} << 32)) remainderMagic_ = ~std::uint64_t{0} / static_cast<std::uint64_t>(modulus) + 1;
}

// A leaf's accumulators are their values with the last position unset
// (a plain search never sets it) plus its coefficient times its value, so
// nothing is written per leaf.
// A product leaf's value, rest + left * right, from the three kept sums.
inline std::uint64_t SearchWorker::ProductAt(const Plan::LeafTest& leaf, std::uint64_t x) const {
    const std::uint64_t* sums = plainAccumulators_.data() + leaf.Accumulator;
    return sums[2] + leaf.Coef[2] * x + (sums[0] + leaf.Coef[0] * x) * (sums[1] + leaf.Coef[1] * x);
}

inline bool SearchWorker::LeafHolds(std::size_t test, std::int64_t value) {
    const Plan::LeafTest& leaf = plan_->leafTests_[test];
    using Test = Plan::TestKind;
    if (leaf.Kind == Test::Exact)
        return plan_->equations_[leaf.Equation].Source->Exact.Evaluate(assignment_, exact_, stack_);
    if (leaf.Kind == Test::Never) return false;  // it has no accumulator
    const auto x = static_cast<std::uint64_t>(value);
    if (leaf.Kind == Test::ProductZero || leaf.Kind == Test::ProductNonZero)
        return (ProductAt(leaf, x) == 0) == (leaf.Kind == Test::ProductZero);
    if (leaf.Kind == Test::RemainderZero || leaf.Kind == Test::RemainderNonZero) {
        const std::uint64_t* sums = plainAccumulators_.data() + leaf.Accumulator;
        return RemainderHolds(sums[0] + leaf.Coef[0] * x, sums[1] + leaf.Coef[1] * x) == (leaf.Kind == Test::RemainderZero);
    }
    const std::uint64_t first = plainAccumulators_[leaf.Accumulator] + leaf.Coef[0] * x;
    if (leaf.Kind == Test::Zero) return first == 0;
    if (leaf.Kind == Test::NonZero) return first != 0;
    const std::int64_t l = SignedOf(first);
    const std::int64_t r = SignedOf(plainAccumulators_[leaf.Accumulator + 1u] + leaf.Coef[1] * x);
    switch (leaf.Kind) {
        case Test::Lt: return l < r;
        case Test::Gt: return l > r;
        case Test::Le: return l <= r;
        case Test::Ge: return l >= r;
        default: return false;
    }
}

bool SearchWorker::Start(const SearchPlan& plan, SearchHooks& hooks, const SearchStart& start) {
    done_ = true;
    const int positions = plan.Positions();
    const bool prefixFits = start.PrefixLength >= 0 && start.PrefixLength <= positions;
    if (start.Items < 0 || start.Items > kSearchMaxItems || start.Values == nullptr || !prefixFits) return false;
    plan_ = &plan;
    hooks_ = &hooks;
    pruned_ = plan.Mode() == SearchMode::Pruned;
    positions_ = positions;
    items_ = start.Items;
    floor_ = start.PrefixLength;
    exact_ = start.ExactDivision;
    laterAll_ = start.LaterAllItems;
    interval_ = std::max<std::int32_t>(start.TickInterval, 1);
    work_ = 0;
    stop_ = false;
    tried_ = skipped_ = given_ = 0;
    tailTop_ = stepTop_ = 0;
    // What the checks have met so far carries over to the next search on
    // the same plan (a level visited again, the next chunk): it only
    // chooses how closely to check.
    if (statsPlan_ != &plan || checkIdle_.size() != plan.checks_.size() || testIdle_.size() != plan.tests_.size()) {
        statsPlan_ = &plan;
        nodes_.fill(0);
        tailLeaves_.fill(0);
        plainPays_.fill(false);
        settleIdle_.fill(Idle{});
        checkIdle_.assign(plan.checks_.size(), Idle{});
        testIdle_.assign(plan.tests_.size(), Idle{});
        nodeCost_ = kNodeCost + kTermCost * plan.narrowTerms_.size();
    }
    one_ = false;
    ReadValues(start);
    SetUpAccumulators(start);
    if (pruned_) SetUpNarrowing();
    else SetUpRemainder();
    total_ = branch_[static_cast<std::size_t>(floor_)];
    done_ = false;
    if (positions_ == 0) return true;
    if (!ApplyPrefix(start)) {
        skipped_ = total_;
        done_ = true;
        return true;
    }
    one_ = floor_ == positions_;
    if (one_) return true;
    depth_ = floor_ + 1;
    EnterDepth(depth_);
    if (pruned_ && TailFits(floor_)) EnterTail(depth_);
    return true;
}

// The items' values, their order by value, and the sizes of the branches.
void SearchWorker::ReadValues(const SearchStart& start) {
    // A level visited again with the same values (repeats allowed, or a
    // level that takes none) keeps their order from the visit before.
    const auto size = static_cast<std::size_t>(items_);
    const bool same = sortedCount_ == items_ && std::equal(start.Values + 1, start.Values + 1 + size, values_.begin() + 1);
    if (!same) {
        values_.fill(0);
        std::copy(start.Values + 1, start.Values + 1 + size, values_.begin() + 1);
        allItems_ = (Bit(items_ + 1) - 1) & ~std::uint64_t{1};
        allRanks_ = Bit(items_) - 1;
        SortItems();
        sortedCount_ = items_;
    }
    const bool repeat = plan_->Repeat();
    branch_[static_cast<std::size_t>(positions_)] = 1;
    for (int d = positions_ - 1; d >= 0; --d) {
        const std::uint64_t factor = repeat ? static_cast<std::uint64_t>(items_)
                                            : static_cast<std::uint64_t>(std::max(items_ - d, 0));
        branch_[static_cast<std::size_t>(d)] = branch_[static_cast<std::size_t>(d) + 1] * factor;
    }
    free_[1] = allItems_;
    freeRanks_[1] = allRanks_;
}

void SearchWorker::SortItems() {
    std::array<std::uint8_t, kSearchMaxItems> order{};
    for (int i = 1; i <= items_; ++i) {
        int j = i - 1;
        const std::int64_t value = values_[static_cast<std::size_t>(i)];
        while (j > 0 && values_[order[static_cast<std::size_t>(j) - 1]] > value) {
            order[static_cast<std::size_t>(j)] = order[static_cast<std::size_t>(j) - 1];
            --j;
        }
        order[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(i);
    }
    distinctCount_ = 0;
    for (int r = 0; r < items_; ++r) {
        const std::uint8_t item = order[static_cast<std::size_t>(r)];
        const std::int64_t value = values_[item];
        rank_[item] = static_cast<std::uint8_t>(r);
        sortedValue_[static_cast<std::size_t>(r)] = value;
        if (distinctCount_ == 0 || distinctValue_[static_cast<std::size_t>(distinctCount_) - 1] != value) {
            distinctValue_[static_cast<std::size_t>(distinctCount_)] = value;
            distinctItems_[static_cast<std::size_t>(distinctCount_)] = 0;
            ++distinctCount_;
        }
        distinctItems_[static_cast<std::size_t>(distinctCount_) - 1] |= Bit(item);
        itemOfRank_[static_cast<std::size_t>(r)] = item;
    }
    sortedItems_ = true;
    consecutive_ = items_ > 0;
    for (int r = 0; r < items_; ++r) {
        const auto at = static_cast<std::size_t>(r);
        sortedItems_ = sortedItems_ && itemOfRank_[at] == r + 1;
        consecutive_ = consecutive_ && (r == 0 || (sortedValue_[at - 1] < INT64_MAX && sortedValue_[at] == sortedValue_[at - 1] + 1));
    }
}

// The assignment and the box start from the fixed values; each accumulator
// from its constant plus its fixed terms.
void SearchWorker::SetUpAccumulators(const SearchStart& start) {
    const SearchPlan& plan = *plan_;
    assignment_ = start.Fixed != nullptr ? *start.Fixed : ValueArray{};
    // The box's other slots are set before they are read: a position's where
    // it is placed, an unbound one's by each check.
    std::int64_t largest = 0;
    for (std::uint64_t fixed = plan.fixedSlots_; fixed != 0;) {
        const auto slot = static_cast<std::size_t>(PopLowest(fixed));
        const std::int64_t value = assignment_[slot];
        box_.Low[slot] = box_.High[slot] = value;
        largest = std::max(largest, value < 0 ? (value == INT64_MIN ? INT64_MAX : -value) : value);
    }
    for (int i = 1; i <= items_; ++i) {
        const std::int64_t value = values_[static_cast<std::size_t>(i)];
        largest = std::max(largest, value < 0 ? (value == INT64_MIN ? INT64_MAX : -value) : value);
    }
    boundsSafe_ = largest <= kSafeValue;
    accumulators_.resize(plan.accumulators_.size());
    bases_.resize(plan.terms_.size());
    plainAccumulators_.resize(plan.accumulators_.size());
    std::fill_n(placed_.begin(), static_cast<std::ptrdiff_t>(positions_) + 2, 0);
    for (std::size_t a = 0; a < plan.accumulators_.size(); ++a) {
        const Plan::Accumulator& accumulator = plan.accumulators_[a];
        Bits total = Widen(SignedOf(accumulator.Constant));
        for (std::uint32_t t = 0; t < accumulator.FixedCount; ++t) {
            const Plan::SlotTerm& term = plan.fixedTerms_[accumulator.FirstFixed + t];
            total += Widen(term.Coef) * Widen(assignment_[term.Slot]);
        }
        accumulators_[a] = total;
        plainAccumulators_[a] = static_cast<std::uint64_t>(total);
    }
}

// Places the prefix's items and runs the tests of depths 0..p; false when the
// chunk holds no satisfying selection (or, total_ then 0, no selection at all).
bool SearchWorker::ApplyPrefix(const SearchStart& start) {
    std::uint64_t held = 0;
    for (int q = 1; q <= floor_; ++q) {
        const int item = start.Prefix[static_cast<std::size_t>(q)];
        if (item < 1 || item > items_ || (!plan_->Repeat() && (held & Bit(item)) != 0)) {
            total_ = 0;
            return false;
        }
        held |= Bit(item);
    }
    if (pruned_ && !Passes(0)) return false;
    for (int q = 1; q <= floor_; ++q) {
        const int item = start.Prefix[static_cast<std::size_t>(q)];
        SaveBases(q);
        // Where the whole search would search plainly, so does the chunk.
        const bool pruned = pruned_ && !TailFits(q - 1);
        const Plan::Determined& determined = plan_->determined_[static_cast<std::size_t>(q)];
        if (pruned && determined.Present && values_[static_cast<std::size_t>(item)] != DeterminedValue(determined))
            return false;
        if (pruned && (ItemsOfRanks(domains_[static_cast<std::size_t>(q) - 1][static_cast<std::size_t>(q)]) & Bit(item)) == 0)
            return false;
        SetItem(q, item);
        if (pruned && !Passes(q)) return false;
    }
    return true;
}

// A linear or product first test from its sums at a leaf: a (left), b
// (right) and, for a product, c (the rest).
template <SearchPlan::TestKind Kind>
[[gnu::always_inline]] inline bool SearchWorker::FirstTestHolds(std::uint64_t a, std::uint64_t b, std::uint64_t c) const {
    using Test = SearchPlan::TestKind;
    if constexpr (Kind == Test::RemainderZero || Kind == Test::RemainderNonZero)
        return RemainderHolds(a, b) == (Kind == Test::RemainderZero);
    if constexpr (Kind == Test::Zero) return a == 0;
    if constexpr (Kind == Test::NonZero) return a != 0;
    if constexpr (Kind == Test::Lt) return SignedOf(a) < SignedOf(b);
    if constexpr (Kind == Test::Gt) return SignedOf(a) > SignedOf(b);
    if constexpr (Kind == Test::Le) return SignedOf(a) <= SignedOf(b);
    if constexpr (Kind == Test::Ge) return SignedOf(a) >= SignedOf(b);
    if constexpr (Kind == Test::ProductZero || Kind == Test::ProductNonZero)
        return (c + a * b == 0) == (Kind == Test::ProductZero);
    return false;
}

// The same when the first test is a linear one, the common case: it is
// tested inline, and a selection that fails it (most do) writes nothing but
// the counts. The position and its slot still read the selection wherever
// a caller may look: at a tick, a stop, a find and the end.
template <SearchPlan::TestKind Kind>
[[gnu::always_inline]] inline SearchResult SearchWorker::LinearLeaves() {
    using Test = Plan::TestKind;
    const auto r = static_cast<std::size_t>(positions_);
    const std::size_t slot = plan_->slotOf_[r];
    const std::size_t tests = plan_->leafTests_.size();
    const Plan::LeafTest& leaf = plan_->leafTests_[0];
    const std::uint64_t first = plainAccumulators_[leaf.Accumulator];
    constexpr bool product = Kind == Test::ProductZero || Kind == Test::ProductNonZero;
    const std::uint64_t second = Kind == Test::Zero || Kind == Test::NonZero ? 0 : plainAccumulators_[leaf.Accumulator + 1u];
    const std::uint64_t third = product ? plainAccumulators_[leaf.Accumulator + 2u] : 0;
    std::uint64_t candidates = candidates_[r];
    int item = item_[r];
    while (candidates != 0) {
        item = PopLowest(candidates);
        const std::int64_t value = values_[static_cast<std::size_t>(item)];
        ++tried_;
        if (++work_ == interval_) {
            item_[r] = item;
            assignment_[slot] = value;
            PlainTick();
        }
        const auto x = static_cast<std::uint64_t>(value);
        const std::uint64_t a = first + leaf.Coef[0] * x;
        const std::int64_t b = SignedOf(second + leaf.Coef[1] * x);
        bool holds = false;
        if constexpr (Kind == Test::Zero) holds = a == 0;
        if constexpr (Kind == Test::NonZero) holds = a != 0;
        if constexpr (Kind == Test::Lt) holds = SignedOf(a) < b;
        if constexpr (Kind == Test::Gt) holds = SignedOf(a) > b;
        if constexpr (Kind == Test::Le) holds = SignedOf(a) <= b;
        if constexpr (Kind == Test::Ge) holds = SignedOf(a) >= b;
        if constexpr (product) holds = (third + leaf.Coef[2] * x + a * static_cast<std::uint64_t>(b) == 0) == (Kind == Test::ProductZero);
        if constexpr (Kind == Test::RemainderZero || Kind == Test::RemainderNonZero)
            holds = RemainderHolds(a, static_cast<std::uint64_t>(b)) == (Kind == Test::RemainderZero);
        if (!holds && !stop_) continue;
        item_[r] = item;
        assignment_[slot] = value;
        for (std::size_t j = 1; j < tests && holds; ++j) {
            if (++work_ == interval_) PlainTick();
            holds = LeafHolds(j, value);
        }
        if (holds || stop_) {
            candidates_[r] = candidates;
            return holds ? SearchResult::Found : SearchResult::Stopped;
        }
    }
    if (candidates_[r] != 0) {  // some were tried: the last stays in view
        item_[r] = item;
        assignment_[slot] = values_[static_cast<std::size_t>(item)];
    }
    candidates_[r] = 0;
    return SearchResult::Done;
}

// The last depth of a plain search: every remaining item is a selection,
// tested equation by equation until one fails. Done when the depth is used up.
inline SearchResult SearchWorker::PlainLeaves() {
    const auto r = static_cast<std::size_t>(positions_);
    const std::size_t slot = plan_->slotOf_[r];
    const std::size_t tests = plan_->leafTests_.size();
    std::uint64_t candidates = candidates_[r];
    while (candidates != 0) {
        const int item = PopLowest(candidates);
        const std::int64_t value = values_[static_cast<std::size_t>(item)];
        item_[r] = item;
        assignment_[slot] = value;
        ++tried_;
        bool holds = true;
        for (std::size_t j = 0; j < tests && holds; ++j) {
            if (++work_ == interval_) PlainTick();
            holds = LeafHolds(j, value);
        }
        if (holds || stop_) {
            candidates_[r] = candidates;
            return holds ? SearchResult::Found : SearchResult::Stopped;
        }
    }
    candidates_[r] = 0;
    return SearchResult::Done;
}

// The last Levels depths of a plain search as one step (Levels 2 to
// kStepLevels), for a linear or product first test. The first test's sums
// for each node of the depths above the leaves are kept in registers, so a
// leaf that fails it (nearly all) costs a few instructions and writes
// nothing but two counts.
// A leaf that needs more (it holds the first test, a tick is due, a stop is
// asked) is given the state the main loop would have given it, and
// LinearLeaves takes it and the rest of its group. The last leaf tried stays
// in view at the end. A search resumed inside the step comes back through
// LinearLeaves and the steps of fewer levels, one depth at a time.
template <SearchPlan::TestKind Kind, int Levels>
[[gnu::always_inline]] inline SearchResult SearchWorker::LastLeaves() {
    constexpr bool zeroes = Kind == Plan::TestKind::Zero || Kind == Plan::TestKind::NonZero;
    constexpr bool product = Kind == Plan::TestKind::ProductZero || Kind == Plan::TestKind::ProductNonZero;
    const SearchPlan& plan = *plan_;
    const auto top = static_cast<std::size_t>(positions_) + 1 - Levels;
    // Each sum holds the last value placed at every depth above the leaves:
    // without those of the step's own depths it is the same for the whole step.
    const std::uint64_t* sum = plainAccumulators_.data() + plan.leafTests_[0].Accumulator;
    const auto without = [&](std::size_t i) {
        std::uint64_t rest = sum[i];
        for (std::size_t d = top; d < top + Levels - 1; ++d) rest -= plan.leafCoefs_[d][i] * placed_[d];
        return rest;
    };
    StepPath path;
    StepCounts counts{tried_, work_, 0, DueWork()};
    stepTop_ = static_cast<int>(top);
    const SearchResult result = StepLevel<Kind, Levels, Levels>(path, counts, top, candidates_[top], free_[top], without(0),
                                                                 zeroes ? 0 : without(1), product ? without(2) : 0);
    stepTop_ = 0;
    if (result != SearchResult::Done) return result;
    tried_ = counts.Tried;
    work_ = counts.Work;
    if (counts.LastLeaf != 0) {
        // Only the selection is shown: the sums keep what placed_ says.
        for (std::size_t d = top; d < top + Levels - 1; ++d) {
            item_[d] = path.Item[d - top];
            assignment_[plan.slotOf_[d]] = values_[static_cast<std::size_t>(item_[d])];
        }
        const auto r = static_cast<std::size_t>(positions_);
        item_[r] = counts.LastLeaf;
        assignment_[plan.slotOf_[r]] = values_[static_cast<std::size_t>(counts.LastLeaf)];
    }
    for (std::size_t d = top; d < top + Levels; ++d) candidates_[d] = 0;
    return SearchResult::Done;
}

// One depth of LastLeaves, Left depths above the leaves' end: tries items
// (the rest of the depth's candidates at the step's top, every free item
// below it) with the first test's sums s0..s2 of the depths above.
template <SearchPlan::TestKind Kind, int Levels, int Left>
[[gnu::always_inline]] inline SearchResult SearchWorker::StepLevel(StepPath& path, StepCounts& counts, std::size_t d, std::uint64_t items,
                                                                    std::uint64_t freeHere, std::uint64_t s0,
                                                                    std::uint64_t s1, std::uint64_t s2) {
    constexpr bool zeroes = Kind == Plan::TestKind::Zero || Kind == Plan::TestKind::NonZero;
    constexpr bool product = Kind == Plan::TestKind::ProductZero || Kind == Plan::TestKind::ProductNonZero;
    const Plan::LeafCoefs& coef = plan_->leafCoefs_[d];
    if constexpr (Left == 1) {
        while (items != 0) {
            const int k = std::countr_zero(items);
            const auto x = static_cast<std::uint64_t>(values_[static_cast<std::size_t>(k)]);
            if (FirstTestHolds<Kind>(s0 + coef[0] * x, s1 + coef[1] * x, s2 + coef[2] * x) ||
                counts.Work == counts.Due) [[unlikely]] {
                const std::int32_t work = WorkIfLaterTestFails<Levels>(path, k, counts.Work);
                if (work < 0) {
                    tried_ = counts.Tried;
                    work_ = counts.Work;
                    const SearchResult result = HandOverLeaves<Kind, Levels>(path, items);
                    counts.Tried = tried_;
                    counts.Work = work_;
                    counts.LastLeaf = 0;  // LinearLeaves left its last leaf in view
                    counts.Due = DueWork();
                    if (result != SearchResult::Done) return result;
                    break;
                }
                counts.Work = work;
            } else {
                ++counts.Work;
            }
            items &= items - 1;
            ++counts.Tried;
            counts.LastLeaf = k;
        }
        return SearchResult::Done;
    } else {
        constexpr std::size_t step = Levels - Left;
        const std::uint64_t held = plan_->Repeat() ? 0 : ~std::uint64_t{0};  // the items a choice takes from those below
        while (items != 0) {
            const int item = PopLowest(items);
            path.Item[step] = item;
            path.Rest[step] = items;
            const auto v = static_cast<std::uint64_t>(values_[static_cast<std::size_t>(item)]);
            const std::uint64_t below = freeHere & ~(Bit(item) & held);
            const SearchResult result =
                StepLevel<Kind, Levels, Left - 1>(path, counts, d + 1, below, below, s0 + coef[0] * v, zeroes ? 0 : s1 + coef[1] * v,
                                          product ? s2 + coef[2] * v : 0);
            if (result != SearchResult::Done) return result;
        }
        return SearchResult::Done;
    }
}

// The work at which a step's next leaf cannot be counted in registers: a
// tick falls on it, or at once when a stop was asked.
std::int32_t SearchWorker::DueWork() const { return stop_ ? work_ : interval_ - 1; }

// A leaf of LastLeaves that holds the first test, with the step's work
// before it: its later tests are run here when no tick falls among them,
// and the work with them counted when one fails. -1 when the leaf needs the
// main loop's state: it holds them all, a tick is due or a stop was asked.
template <int Levels>
std::int32_t SearchWorker::WorkIfLaterTestFails(const StepPath& path, int leaf, std::int32_t work) {
    if (stop_ || work + 1 == interval_) return -1;
    const SearchPlan& plan = *plan_;
    const auto r = static_cast<std::size_t>(positions_);
    const std::size_t top = r + 1 - Levels;
    for (std::size_t step = 0; step + 1 < Levels; ++step)
        assignment_[plan.slotOf_[top + step]] = values_[static_cast<std::size_t>(path.Item[step])];
    const std::int64_t value = values_[static_cast<std::size_t>(leaf)];
    assignment_[plan.slotOf_[r]] = value;
    ++work;
    for (std::size_t j = 1; j < plan.leafTests_.size(); ++j) {
        if (work + 1 == interval_) return -1;
        ++work;
        if (!LeafHolds(j, value)) return work;
    }
    return -1;
}

// A leaf of LastLeaves that needs more than the first test: the step's
// depths are placed as the main loop places them, and LinearLeaves tries
// this leaf and the rest of its group, from tried_ and work_. Done when it
// used them up.
template <SearchPlan::TestKind Kind, int Levels>
SearchResult SearchWorker::HandOverLeaves(const StepPath& path, std::uint64_t leaves) {
    const auto r = static_cast<std::size_t>(positions_);
    const std::size_t top = r + 1 - Levels;
    for (std::size_t step = 0; step + 1 < Levels; ++step) {
        candidates_[top + step] = path.Rest[step];
        SetItem(static_cast<int>(top + step), path.Item[step]);
    }
    candidates_[r] = leaves;
    return LinearLeaves<Kind>();
}

SearchResult SearchWorker::Next() {
    if (done_) return SearchResult::Done;
    // A stop asked at the tick that met the last find is answered now, before
    // the search goes on: so the next call goes on from where that find was.
    if (stop_) {
        stop_ = false;
        return SearchResult::Stopped;
    }
    const SearchResult result = positions_ == 0 ? NextOfNone() : one_ ? NextOfOne() : pruned_ || tailTop_ != 0 ? Search() : PlainRun();
    // A stop asked at a tick is answered once: a later call goes on from there.
    if (result == SearchResult::Stopped) stop_ = false;
    return result;
}

// The plain search from where it stands. The loop is made once for each
// kind of first test, so its leaves test it with no dispatch.
SearchResult SearchWorker::PlainRun() {
    using Test = Plan::TestKind;
    switch (plan_->leafTests_.empty() ? Test::Exact : plan_->leafTests_[0].Kind) {
        case Test::Zero: return PlainSearch<Test::Zero>();
        case Test::NonZero: return PlainSearch<Test::NonZero>();
        case Test::Lt: return PlainSearch<Test::Lt>();
        case Test::Gt: return PlainSearch<Test::Gt>();
        case Test::Le: return PlainSearch<Test::Le>();
        case Test::Ge: return PlainSearch<Test::Ge>();
        case Test::ProductZero: return PlainSearch<Test::ProductZero>();
        case Test::ProductNonZero: return PlainSearch<Test::ProductNonZero>();
        case Test::RemainderZero: return PlainSearch<Test::RemainderZero>();
        case Test::RemainderNonZero: return PlainSearch<Test::RemainderNonZero>();
        default: return PlainSearch<Test::Exact>();
    }
}

// The plain search's own loop, everything inline: stepping through the
// selections, the first equation's sums (see SetItem) and the leaf tests.
template <SearchPlan::TestKind FirstKind>
SearchResult SearchWorker::PlainSearch() {
    const SearchPlan& plan = *plan_;
    const bool repeat = plan.Repeat();
    const Plan::PositionTerm* terms = plan.terms_.data();
    std::uint64_t* sums = plainAccumulators_.data();
    const auto last = static_cast<std::size_t>(positions_);
    auto d = static_cast<std::size_t>(depth_);
    for (;;) {
        if constexpr (FirstKind != Plan::TestKind::Exact) {
            if (d + kStepLevels > last && d < last) {
                // The rest of the path in one step; left with a leaf in
                // hand, the search resumes at the last depth and comes back
                // here one depth up at a time.
                const std::size_t levels = last + 1 - d;
                const SearchResult result = levels == 5 ? LastLeaves<FirstKind, 5>() : levels == 4   ? LastLeaves<FirstKind, 4>()
                                             : levels == 3 ? LastLeaves<FirstKind, 3>()
                                                           : LastLeaves<FirstKind, 2>();
                if (result != SearchResult::Done) {
                    depth_ = static_cast<int>(last);
                    return result;
                }
                if (d == static_cast<std::size_t>(floor_) + 1) {
                    depth_ = static_cast<int>(d);
                    done_ = true;
                    return SearchResult::Done;
                }
                --d;
                continue;
            }
        }
        if (d == last) {
            SearchResult result;
            if constexpr (FirstKind == Plan::TestKind::Exact) result = PlainLeaves();
            else result = LinearLeaves<FirstKind>();
            if (result != SearchResult::Done) {
                depth_ = static_cast<int>(d);
                return result;
            }
        } else if (candidates_[d] != 0) {
            const int item = PopLowest(candidates_[d]);
            const std::int64_t value = values_[static_cast<std::size_t>(item)];
            item_[d] = item;
            assignment_[plan.slotOf_[d]] = value;
            free_[d + 1] = repeat ? free_[d] : free_[d] & ~Bit(item);
            const std::uint64_t change = static_cast<std::uint64_t>(value) - placed_[d];
            placed_[d] = static_cast<std::uint64_t>(value);
            for (std::uint32_t t = plan.termStart_[d]; t < plan.termStart_[d + 1]; ++t)
                sums[terms[t].Accumulator] += static_cast<std::uint64_t>(terms[t].Coef) * change;
            ++d;
            candidates_[d] = free_[d];
            continue;
        }
        if (d == static_cast<std::size_t>(floor_) + 1) {
            depth_ = static_cast<int>(d);
            done_ = true;
            return SearchResult::Done;
        }
        --d;
    }
}


// No positions: the one empty selection, tested once.
SearchResult SearchWorker::NextOfNone() {
    done_ = true;
    tried_ = 1;
    bool holds = true;
    if (pruned_) {
        holds = Passes(0);
    } else {
        const SearchPlan& plan = *plan_;
        for (std::size_t j = 0; j < plan.leafTests_.size() && holds; ++j) {
            if (++work_ == interval_) PlainTick();
            holds = LeafHolds(j, 0);
        }
    }
    return holds ? SearchResult::Found : SearchResult::Done;
}

// A prefix of every position: its one selection, tested as the plain loop
// tests a selection, equation by equation, each as EvaluateEquation gives it.
SearchResult SearchWorker::NextOfOne() {
    done_ = true;
    tried_ = 1;
    const SearchPlan& plan = *plan_;
    for (int e = 0; e < plan.requiredCount_; ++e) {
        if (++work_ == interval_) PlainTick();
        if (!plan.equations_[static_cast<std::size_t>(e)].Source->Exact.Evaluate(assignment_, exact_, stack_)) return SearchResult::Done;
    }
    return SearchResult::Found;
}

// The depth-first loop. Each depth tries its candidates in rising item
// order, which is NextSelection's lexicographic order; a node that fails a
// test or a check is left with its whole branch, counted as skipped.
SearchResult SearchWorker::Search() {
    for (;;) {
        if (tailTop_ != 0) {
            // A find is reported only if it holds with the division option
            // now in force, which a tick in the plain search may have changed.
            SearchResult result = PlainRun();
            while (result == SearchResult::Found && tailFlipped_ && !DivisionsHold()) result = PlainRun();
            if (result != SearchResult::Done) return result;
            LeaveTail();
            if (done_) return SearchResult::Done;
        }
        const int d = depth_;
        if (candidates_[static_cast<std::size_t>(d)] != 0) {
            SkipExcludedBelow(d, std::countr_zero(candidates_[static_cast<std::size_t>(d)]));
            if (++work_ == interval_) {
                if (PrunedTick()) return SearchResult::Stopped;
                if (done_) return SearchResult::Done;
                if (depth_ != d) continue;  // the path was cut above d
            }
            SetItem(d, PopLowest(candidates_[static_cast<std::size_t>(d)]));
            ++nodes_[static_cast<std::size_t>(d)];
            if (!Passes(d)) {
                if (d == positions_) {
                    ++tried_;
                } else {
                    skipped_ += branch_[static_cast<std::size_t>(d)];
                }
                continue;
            }
            if (d == positions_) {
                ++tried_;
                return SearchResult::Found;
            }
            depth_ = d + 1;
            EnterDepth(depth_);
            if (TailFits(d) || PlainPays(d)) EnterTail(depth_);
            continue;
        }
        SkipExcludedBelow(d, kSearchMaxItems + 1);
        RestoreDepth(d);
        if (d == floor_ + 1) {
            done_ = true;
            return SearchResult::Done;
        }
        depth_ = d - 1;
    }
}


// Whether the branch below a node of depth d is searched plainly: it holds
// few selections, and no equation but the required ones could cut it.
bool SearchWorker::TailFits(int d) const {
    return branch_[static_cast<std::size_t>(d)] <= kPlainTail &&
           plan_->requiredCount_ == static_cast<int>(plan_->equations_.size());
}

// Whether, from what the search has met so far, the branch below a node of
// depth d costs less searched plainly: its selections, at about a plain
// leaf's cost each, against what the pruned search spent below such a node
// on average: its nodes, at about nodeCost_ leaves each, and the leaves it
// searched plainly. Looked at again each time the depth's count of nodes
// doubles.
bool SearchWorker::PlainPays(int d) {
    const auto at = static_cast<std::size_t>(d);
    const std::uint64_t nodes = nodes_[at];
    if (nodes < kWarmUpNodes || (nodes & (nodes - 1)) != 0) return plainPays_[at];
    if (plan_->requiredCount_ != static_cast<int>(plan_->equations_.size())) return false;
    Wide below = tailLeaves_[at];
    for (int q = d + 1; q <= positions_; ++q)
        below += static_cast<Wide>(nodes_[static_cast<std::size_t>(q)]) * nodeCost_ + tailLeaves_[static_cast<std::size_t>(q)];
    plainPays_[at] = static_cast<Wide>(branch_[at]) * nodes <= below;
    return plainPays_[at];
}

// Below a node with few selections the plain loop is quicker than narrowing
// its domains: positions top..R are searched as a plain search does, over
// every free item, with the plain search's sums taken from the exact ones.
void SearchWorker::EnterTail(int top) {
    const auto at = static_cast<std::size_t>(top);
    candidates_[at] = free_[at];
    excluded_[at] = 0;
    tailTop_ = top;
    tailTried_ = tried_;
    tailFlipped_ = false;
    tailFloor_ = floor_;
    tailExact_ = exact_;
    floor_ = top - 1;
    pruned_ = false;
    for (std::size_t a = 0; a < accumulators_.size(); ++a) plainAccumulators_[a] = static_cast<std::uint64_t>(accumulators_[a]);
    for (int q = top; q <= positions_; ++q) placed_[static_cast<std::size_t>(q)] = 0;
}

bool SearchWorker::DivisionsHold() {
    const SearchPlan& plan = *plan_;
    for (int e = 0; e < plan.requiredCount_; ++e) {
        const Plan::Equation& equation = plan.equations_[static_cast<std::size_t>(e)];
        if (equation.Source->Divides && !equation.Source->Exact.Evaluate(assignment_, exact_, stack_)) return false;
    }
    return true;
}

// The plain search below the node ended: the pruned search goes on from
// depth top, used up. Divisions found true above are tested again if the
// option changed meanwhile.
void SearchWorker::LeaveTail() {
    tailLeaves_[static_cast<std::size_t>(tailTop_) - 1] += tried_ - tailTried_;
    depth_ = tailTop_;
    floor_ = tailFloor_;
    tailTop_ = 0;
    pruned_ = true;
    done_ = false;
    laterDistinct_ = distinct_ && !laterAll_;
    candidates_[static_cast<std::size_t>(depth_)] = 0;
    if (exact_ != tailExact_) Reverify();
}

// Depth d is entered with positions 1..d-1 placed: its candidates are the
// free items; pruned, only those of its domain, and only those holding the
// determined value if there is one. The others are passed over unplaced.
void SearchWorker::EnterDepth(int d) {
    const auto at = static_cast<std::size_t>(d);
    std::uint64_t candidates = free_[at];
    if (pruned_) {
        candidates &= ItemsOfRanks(domains_[at - 1][at]);
        const Plan::Determined& determined = plan_->determined_[at];
        if (determined.Present) candidates &= ItemsWithValue(DeterminedValue(determined));
    }
    excluded_[at] = free_[at] & ~candidates;
    candidates_[at] = candidates;
    live_[at] = static_cast<std::uint8_t>(std::popcount(candidates));
    SaveBases(d);
}

// A plain search keeps its sums modulo 2^64, all its tests need; a pruned
// one keeps them exact, for its bounds.
void SearchWorker::SaveBases(int d) {
    const SearchPlan& plan = *plan_;
    if (!pruned_) return;  // see SetItem
    for (std::uint32_t t = plan.termStart_[static_cast<std::size_t>(d)]; t < plan.termStart_[static_cast<std::size_t>(d) + 1];
         ++t)
        bases_[t] = accumulators_[plan.terms_[t].Accumulator];
}

void SearchWorker::RestoreDepth(int d) {
    const SearchPlan& plan = *plan_;
    if (!pruned_) return;  // see SetItem
    for (std::uint32_t t = plan.termStart_[static_cast<std::size_t>(d)]; t < plan.termStart_[static_cast<std::size_t>(d) + 1];
         ++t)
        accumulators_[plan.terms_[t].Accumulator] = bases_[t];
}

void SearchWorker::SetItem(int d, int item) {
    const SearchPlan& plan = *plan_;
    const auto at = static_cast<std::size_t>(d);
    const std::int64_t value = values_[static_cast<std::size_t>(item)];
    const std::size_t slot = plan.slotOf_[at];
    item_[at] = item;
    assignment_[slot] = value;
    const bool repeat = plan.Repeat();
    free_[at + 1] = repeat ? free_[at] : free_[at] & ~Bit(item);
    if (!pruned_) {
        // A plain search's sums hold the last value set at every depth, and
        // take the change: a depth is always set again before a sum that
        // reads it is tested, so nothing is saved or restored.
        const std::uint64_t change = static_cast<std::uint64_t>(value) - placed_[at];
        placed_[at] = static_cast<std::uint64_t>(value);
        for (std::uint32_t t = plan.termStart_[at]; t < plan.termStart_[at + 1]; ++t)
            plainAccumulators_[plan.terms_[t].Accumulator] += static_cast<std::uint64_t>(plan.terms_[t].Coef) * change;
        return;
    }
    const Bits wide = Widen(value);
    for (std::uint32_t t = plan.termStart_[at]; t < plan.termStart_[at + 1]; ++t)
        accumulators_[plan.terms_[t].Accumulator] = bases_[t] + Widen(plan.terms_[t].Coef) * wide;
    box_.Low[slot] = box_.High[slot] = value;
    freeRanks_[at + 1] = repeat ? freeRanks_[at] : freeRanks_[at] & ~Bit(rank_[static_cast<std::size_t>(item)]);
    passedAtSet_[at] = Passed() + given_;
}

// At each depth of the path the candidates tried before the one on the
// path are done; at the deepest, every one tried. A plain search (and a
// plain tail) ticks and finds at its last depth, and enters each depth with
// every free item.
double SearchWorker::Progress(double& share) const {
    share = 0;
    if (done_) return 1;
    if (positions_ == 0) return 0;
    const int deepest = pruned_ ? depth_ : positions_;
    double done = 0;
    share = 1;
    for (int d = floor_ + 1; d <= deepest; ++d) {
        const auto at = static_cast<std::size_t>(d);
        const bool plain = !pruned_ && (tailTop_ == 0 || d >= tailTop_);
        const int live = plain ? std::popcount(free_[at]) : live_[at];
        if (live == 0) break;
        const int left = std::popcount(candidates_[at]) + (d < deepest ? 1 : 0);
        done += share * std::max(live - left, 0) / live;
        share /= live;
    }
    return std::min(done, 1.0);
}

// The items a determined value leaves out count as skipped where the
// enumeration passes them, so Passed() reads at every point what a plain
// run would read there: those below item as depth d moves on to it.
void SearchWorker::SkipExcludedBelow(int d, int item) {
    const auto at = static_cast<std::size_t>(d);
    const std::uint64_t below = excluded_[at] & (item > 63 ? ~std::uint64_t{0} : Bit(item) - 1);
    skipped_ += static_cast<std::uint64_t>(std::popcount(below)) * branch_[at];
    excluded_[at] &= ~below;
}

std::int64_t SearchWorker::DeterminedValue(const SearchPlan::Determined& determined) const {
    return SignedOf(0 - static_cast<std::uint64_t>(accumulators_[determined.Accumulator]) * determined.Inverse);
}

std::uint64_t SearchWorker::ItemsWithValue(std::int64_t value) const {
    const auto begin = distinctValue_.begin();
    const auto end = begin + distinctCount_;
    const auto found = std::lower_bound(begin, end, value);
    return found != end && *found == value ? distinctItems_[static_cast<std::size_t>(found - begin)] : 0;
}

// The exact tests, then the interval checks, of depth d.
bool SearchWorker::Passes(int d) {
    const SearchPlan& plan = *plan_;
    const auto at = static_cast<std::size_t>(d);
    for (std::uint32_t t = plan.testStart_[at]; t < plan.testStart_[at + 1]; ++t) {
        // A later level's equation only cuts early what that level would cut.
        const bool later = plan.tests_[t] >= plan.requiredCount_;
        if (later && testIdle_[t].Skip()) continue;
        const bool holds = Holds(plan.equations_[plan.tests_[t]]);
        if (later) testIdle_[t].Note(!holds);
        if (!holds) return false;
    }
    if (!Propagate(d)) return false;
    for (std::uint32_t c = plan.checkStart_[at]; c < plan.checkStart_[at + 1]; ++c) {
        Idle& idle = checkIdle_[c];
        if (idle.Skip()) continue;
        const bool refuted = Refuted(plan.checks_[c], d);
        idle.Note(refuted);
        if (refuted) return false;
    }
    return true;
}

bool SearchWorker::Holds(const Plan::Equation& equation) {
    if (equation.Kind == Plan::TestKind::Exact) return equation.Source->Exact.Evaluate(assignment_, exact_, stack_);
    if (equation.Kind == Plan::TestKind::Never) return false;
    const auto first = static_cast<std::uint64_t>(accumulators_[equation.Accumulator]);
    const auto second = [&] { return SignedOf(static_cast<std::uint64_t>(accumulators_[equation.Accumulator + 1u])); };
    switch (equation.Kind) {
        case Plan::TestKind::Zero: return first == 0;
        case Plan::TestKind::NonZero: return first != 0;
        case Plan::TestKind::Lt: return SignedOf(first) < second();
        case Plan::TestKind::Gt: return SignedOf(first) > second();
        case Plan::TestKind::Le: return SignedOf(first) <= second();
        case Plan::TestKind::Ge: return SignedOf(first) >= second();
        default: return false;
    }
}


// The values the unbound variables may take: open positions the free items
// (every item with repeats), later slots the same or, when the values passed
// on may repeat, every item. With no item left there is no completion at all,
// and any span will do.
bool SearchWorker::Refuted(const Plan::Check& check, int d) {
    const SearchPlan& plan = *plan_;
    const Plan::Equation& equation = plan.equations_[check.Equation];
    const bool repeat = plan.Repeat();
    const std::uint64_t openRanks = repeat ? allRanks_ : freeRanks_[static_cast<std::size_t>(d) + 1];
    const std::uint64_t laterRanks = repeat || laterAll_ ? allRanks_ : openRanks;
    const auto lowOf = [&](std::uint64_t ranks) { return ranks == 0 ? 0 : sortedValue_[static_cast<std::size_t>(std::countr_zero(ranks))]; };
    const auto highOf = [&](std::uint64_t ranks) { return ranks == 0 ? 0 : sortedValue_[static_cast<std::size_t>(63 - std::countl_zero(ranks))]; };
    const Wide openLow = lowOf(openRanks), openHigh = highOf(openRanks);
    const Wide laterLow = lowOf(laterRanks), laterHigh = highOf(laterRanks);
    if (equation.Kind == Plan::TestKind::Exact) {
        // Each unbound variable over its own domain.
        const auto& domains = domains_[static_cast<std::size_t>(d)];
        for (std::uint32_t i = 0; i < check.SlotCount; ++i) {
            const Plan::OpenSlot& open = plan.openSlots_[check.FirstSlot + i];
            const std::uint64_t ranks = domains[plan.indexOfSlot_[open.Slot]];
            box_.Low[open.Slot] = ranks != 0 ? LowOf(ranks) : static_cast<std::int64_t>(open.Later ? laterLow : openLow);
            box_.High[open.Slot] = ranks != 0 ? HighOf(ranks) : static_cast<std::int64_t>(open.Later ? laterHigh : openHigh);
        }
        return equation.Source->Bounds.Refutes(box_);
    }
    const std::int16_t narrow = plan.narrowOf_[check.Equation];
    if (narrow >= 0 && (narrowable_ & Bit(narrow)) != 0) return false;  // narrowed instead
    if (!boundsSafe_) return false;
    const auto rangeOf = [&](int side, Wide value) {
        const Plan::SpanSums& open = check.Open[static_cast<std::size_t>(side)];
        const Plan::SpanSums& later = check.Later[static_cast<std::size_t>(side)];
        return WideRange{value + open.Positive * openLow + open.Negative * openHigh + later.Positive * laterLow +
                              later.Negative * laterHigh,
                          value + open.Positive * openHigh + open.Negative * openLow + later.Positive * laterHigh +
                              later.Negative * laterLow};
    };
    const auto first = static_cast<Wide>(accumulators_[equation.Accumulator]);
    if (Plan::Zeroes(equation)) {
        const WideRange difference = rangeOf(0, first);
        return equation.Kind == Plan::TestKind::Zero ? EqualityRefuted(difference) : InequalityRefuted(difference);
    }
    const auto second = static_cast<Wide>(accumulators_[equation.Accumulator + 1u]);
    const std::uint8_t relations[] = {opLt, opGt, opLe, opGe};
    const auto relation = relations[static_cast<int>(equation.Kind) - static_cast<int>(Plan::TestKind::Lt)];
    return OrderRefuted(relation, rangeOf(0, first), rangeOf(1, second), rangeOf(2, first - second));
}

// Plain ticks fall between the equations of a selection: its remaining ones
// are tested with the new option, as the engines do after a pump.
bool SearchWorker::PlainTick() {
    work_ = 0;
    const SearchTick tick = hooks_->Tick(*this);
    stop_ = tick.Stop;
    tailFlipped_ = tailFlipped_ || tick.ExactDivision != exact_;
    exact_ = tick.ExactDivision;
    laterAll_ = tick.LaterAllItems;
    return stop_;
}

bool SearchWorker::PrunedTick() {
    work_ = 0;
    const SearchTick tick = hooks_->Tick(*this);
    stop_ = tick.Stop;
    laterAll_ = tick.LaterAllItems;
    laterDistinct_ = distinct_ && !laterAll_;
    if (tick.ExactDivision != exact_) {
        exact_ = tick.ExactDivision;
        Reverify();
    }
    return stop_;
}

void SearchWorker::SetOptions(const SearchTick& options) {
    laterAll_ = options.LaterAllItems;
    laterDistinct_ = distinct_ && !laterAll_;
    if (options.ExactDivision == exact_) return;
    exact_ = options.ExactDivision;
    tailFlipped_ = tailFlipped_ || tailTop_ != 0;
    if (pruned_ && !done_) Reverify();
}

// The option changed: the divisions already tested true above depth_ are
// tested again, and the path is cut at the first that now fails.
void SearchWorker::Reverify() {
    const SearchPlan& plan = *plan_;
    for (int q = 0; q < depth_; ++q) {
        const auto at = static_cast<std::size_t>(q);
        for (std::uint32_t t = plan.testStart_[at]; t < plan.testStart_[at + 1]; ++t) {
            const Plan::Equation& equation = plan.equations_[plan.tests_[t]];
            if (equation.Kind == Plan::TestKind::Exact && equation.Source->Divides && !Holds(equation)) {
                CutAt(q);
                return;
            }
        }
    }
}

// What a search holds still to try at each depth is candidates_, down to
// its depth between two calls of Next; at a tick a plain search holds its
// last depth's, and a step's, in hand, a plain tail's below its node go
// with it, and a pruned search is about to try the lowest candidate of its
// depth. A plain tail lifts the floor for its own loop.
SearchWorker::Give SearchWorker::GiveLater(bool atTick, int wanted, int& depth, std::uint64_t& items) {
    if (done_ || positions_ == 0 || one_) return Give::Empty;
    int last = depth_;
    if (atTick && tailTop_ != 0) last = tailTop_ - 1;
    else if (atTick && !pruned_) last = (stepTop_ != 0 ? stepTop_ : positions_) - 1;
    const int floor = tailTop_ != 0 ? tailFloor_ : floor_;
    const bool aboutToTry = atTick && pruned_ && tailTop_ == 0;
    for (int q = floor + 1; q <= last; ++q) {
        const auto at = static_cast<std::size_t>(q);
        std::uint64_t left = candidates_[at];
        if (aboutToTry && q == depth_) left &= left - 1;
        if (left == 0) continue;
        const int count = std::popcount(left);
        const int give = std::min(count, std::max((count + 1) / 2, wanted));
        for (int keep = count - give; keep > 0; --keep) left &= left - 1;
        candidates_[at] &= ~left;
        const std::uint64_t selections = static_cast<std::uint64_t>(std::popcount(left)) * branch_[at];
        given_ += selections;
        total_ -= selections;
        depth = q;
        items = left;
        return Give::Given;
    }
    return atTick ? Give::Blocked : Give::Empty;
}

// Leaves the node at depth q: the rest of its branch is skipped. Above the
// first depth of the search (the prefix, or no position) the whole
// enumeration ends.
void SearchWorker::CutAt(int q) {
    if (q <= floor_) {
        skipped_ += total_ - Passed();
        done_ = true;
        return;
    }
    for (int d = depth_; d > q; --d) {
        RestoreDepth(d);
        excluded_[static_cast<std::size_t>(d)] = 0;  // inside the branch of q, counted below
    }
    skipped_ += branch_[static_cast<std::size_t>(q)] - (Passed() + given_ - passedAtSet_[static_cast<std::size_t>(q)]);
    depth_ = q;
}

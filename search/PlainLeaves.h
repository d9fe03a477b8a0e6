#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "analysis/Evaluator.h"
#include "analysis/WrapArithmetic.h"
#include "lang/ValueArray.h"
#include "search/ItemMasks.h"
#include "search/ItemValues.h"
#include "search/SearchPlan.h"
#include "search/SearchResult.h"
#include "search/SearchState.h"
#include "search/SearchSums.h"

// The last depths of a plain search (and of a pruned search's plain tails):
// every remaining item there is a selection, tested equation by equation
// until one fails, with the first test's sums taken from the kept
// accumulators (see SearchSums) so that nothing is written per leaf. The
// loops are templates on the first test's kind, inlined into the plain
// search's loop, so a leaf tests it with no dispatch.
//
// The loops are given the kernel's state (inlined into its loop, they read
// it as the kernel does); the tests they call out of line read it through
// the binding made at SetUp, so a call passes only the test and the value.
// Each loop counts its leaves in the state's Tried and Work and calls tick()
// whenever Work reaches Interval (the kernel's plain tick: it resets Work and
// may set Stop and change Exact); a leaf that holds every test, or a stop,
// leaves the loop with the selection in the state (Item, Assignment) and
// the rest of the depth in its Candidates.
class PlainLeaves {
public:
    using Test = SearchPlan::TestKind;
    // The most depths a plain search takes as one step at the end of a path.
    static constexpr std::size_t kStepLevels = 5;

    // Binds the kernel's state and sums (the kernel does not move while it
    // searches), and sees where a remainder first test's dividend can lie
    // over the items and the fixed values: within [0, 2^32) with a modulus
    // below 2^32, the quick remainder serves.
    void SetUp(const SearchPlan& plan, SearchState& state, SearchSums& sums);

    // A plain search places item at depth d: the path, the slot and the sums.
    [[gnu::always_inline]] static void Place(SearchState& state, const SearchPlan& plan, SearchSums& sums, std::size_t d,
                                             int item) {
        const std::int64_t value = state.Values.Value(item);
        state.Item[d] = item;
        state.Assignment[static_cast<std::size_t>(plan.SlotOf(static_cast<int>(d)))] = value;
        state.Free[d + 1] = plan.Repeat() ? state.Free[d] : state.Free[d] & ~Bit(item);
        sums.PlacePlain(d, value);
    }

    // Leaf test number test with the last position's value (the sums hold
    // its value unset: a plain search never sets it).
    bool LeafHolds(std::size_t test, std::int64_t value);

    // The last depth with any first test: each leaf runs every test in turn.
    template <class Tick>
    SearchResult ExactLeaves(SearchState& state, Tick& tick);
    // The last depth with a linear (or formed) first test, tested inline: a
    // selection that fails it (most do) writes nothing but the counts. The
    // position and its slot still read the selection wherever a caller may
    // look: at a tick, a stop, a find and the end.
    template <Test Kind, class Tick>
    SearchResult LinearLeaves(SearchState& state, Tick& tick);
    // The last Levels depths (2 to kStepLevels) as one step, for a linear or
    // product first test: see the definition.
    template <Test Kind, int Levels, class Tick>
    SearchResult LastLeaves(SearchState& state, Tick& tick);

private:
    // The path of a LastLeaves step through its depths above the leaves.
    struct StepPath {
        std::array<int, kStepLevels - 1> Item{};            // the item at each depth
        std::array<std::uint64_t, kStepLevels - 1> Rest{};  // the candidates after it
    };
    // A step's counts, kept apart from the path so that they stay in
    // registers: nothing out of line is handed them.
    struct StepCounts {
        std::uint64_t Tried = 0;
        std::int32_t Work = 0;
        int LastLeaf = 0;  // the last leaf counted, 0 after a hand-over
        std::int32_t Due = 0;  // the work at which a leaf needs the main loop (see DueWork)
    };

    template <Test Kind, int Levels, int Left, class Tick>
    SearchResult StepLevel(StepPath& path, StepCounts& counts, std::size_t d, std::uint64_t items, std::uint64_t freeHere,
                           std::uint64_t s0, std::uint64_t s1, std::uint64_t s2, SearchState& state, Tick& tick);
    template <Test Kind, int Levels, class Tick>
    SearchResult HandOverLeaves(const StepPath& path, std::uint64_t leaves, Tick& tick);
    template <int Levels>
    std::int32_t WorkIfLaterTestFails(const StepPath& path, int leaf, std::int32_t work);
    // The work at which a step's next leaf cannot be counted in registers: a
    // tick falls on it, or at once when a stop was asked.
    static std::int32_t DueWork(const SearchState& state) { return state.Stop ? state.Work : state.Interval - 1; }
    template <Test Kind>
    bool FirstTestHolds(std::uint64_t a, std::uint64_t b, std::uint64_t c) const;
    bool RemainderHolds(std::uint64_t dividend, std::uint64_t rest) const;
    std::uint64_t ProductAt(const SearchPlan::LeafTest& leaf, std::uint64_t x) const;

    const SearchPlan* plan_ = nullptr;
    SearchState* state_ = nullptr;
    SearchSums* sums_ = nullptr;
    std::uint64_t remainderMagic_ = 0;  // a remainder first test's quick multiplier; 0: none
    OperandStack stack_;
};

// Inline: the leaves are the plain search's inner loop.

// Whether scale * (dividend MOD modulus) + rest is 0: the remainder by
// Lemire's direct computation where the dividend always lies in [0, 2^32)
// and the modulus is below 2^32, else by the evaluator's rule.
inline bool PlainLeaves::RemainderHolds(std::uint64_t dividend, std::uint64_t rest) const {
    const SearchPlan::LeafPlan& leaves = plan_->Leaves();
    std::uint64_t remainder = 0;
    if (remainderMagic_ != 0) {
        remainder = static_cast<std::uint64_t>((static_cast<WideBits>(remainderMagic_ * dividend) * leaves.RemainderModulus) >> 64);
    } else {
        std::int64_t quotient = 0;
        std::int64_t signedRemainder = 0;
        WrapDivide(SignedOf(dividend), SignedOf(leaves.RemainderModulus), quotient, signedRemainder);
        remainder = static_cast<std::uint64_t>(signedRemainder);
    }
    return leaves.RemainderScale * remainder + rest == 0;
}

// A product leaf's value, rest + left * right, from the three kept sums.
inline std::uint64_t PlainLeaves::ProductAt(const SearchPlan::LeafTest& leaf, std::uint64_t x) const {
    const std::uint64_t* kept = sums_->Plain() + leaf.Accumulator;
    return kept[2] + leaf.Coef[2] * x + (kept[0] + leaf.Coef[0] * x) * (kept[1] + leaf.Coef[1] * x);
}

// A leaf's accumulators are their values with the last position unset plus
// its coefficient times its value.
inline bool PlainLeaves::LeafHolds(std::size_t test, std::int64_t value) {
    const SearchPlan::LeafTest& leaf = plan_->Leaves().Tests[test];
    if (leaf.Kind == Test::Exact)
        return plan_->EquationAt(leaf.Equation).Source->Exact.Evaluate(state_->Assignment, state_->Exact, stack_);
    if (leaf.Kind == Test::Never) return false;  // it has no accumulator
    const auto x = static_cast<std::uint64_t>(value);
    if (leaf.Kind == Test::ProductZero || leaf.Kind == Test::ProductNonZero)
        return (ProductAt(leaf, x) == 0) == (leaf.Kind == Test::ProductZero);
    const std::uint64_t* kept = sums_->Plain() + leaf.Accumulator;
    if (leaf.Kind == Test::RemainderZero || leaf.Kind == Test::RemainderNonZero)
        return RemainderHolds(kept[0] + leaf.Coef[0] * x, kept[1] + leaf.Coef[1] * x) == (leaf.Kind == Test::RemainderZero);
    const std::uint64_t first = kept[0] + leaf.Coef[0] * x;
    if (leaf.Kind == Test::Zero) return first == 0;
    if (leaf.Kind == Test::NonZero) return first != 0;
    const std::int64_t l = SignedOf(first);
    const std::int64_t r = SignedOf(kept[1] + leaf.Coef[1] * x);
    switch (leaf.Kind) {
        case Test::Lt: return l < r;
        case Test::Gt: return l > r;
        case Test::Le: return l <= r;
        case Test::Ge: return l >= r;
        default: return false;
    }
}

// A linear or product first test from its sums at a leaf: a (left), b
// (right) and, for a product, c (the rest).
template <PlainLeaves::Test Kind>
[[gnu::always_inline]] inline bool PlainLeaves::FirstTestHolds(std::uint64_t a, std::uint64_t b, std::uint64_t c) const {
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

template <PlainLeaves::Test Kind, class Tick>
[[gnu::always_inline]] inline SearchResult PlainLeaves::LinearLeaves(SearchState& state, Tick& tick) {
    const ItemValues& values = state.Values;
    const auto r = static_cast<std::size_t>(state.Positions);
    const auto slot = static_cast<std::size_t>(plan_->SlotOf(state.Positions));
    const std::size_t tests = plan_->Leaves().Tests.size();
    const SearchPlan::LeafTest& leaf = plan_->Leaves().Tests[0];
    const std::uint64_t* kept = sums_->Plain();
    const std::uint64_t first = kept[leaf.Accumulator];
    constexpr bool product = Kind == Test::ProductZero || Kind == Test::ProductNonZero;
    const std::uint64_t second = Kind == Test::Zero || Kind == Test::NonZero ? 0 : kept[leaf.Accumulator + 1u];
    const std::uint64_t third = product ? kept[leaf.Accumulator + 2u] : 0;
    std::uint64_t candidates = state.Candidates[r];
    int item = state.Item[r];
    while (candidates != 0) {
        item = PopLowest(candidates);
        const std::int64_t value = values.Value(item);
        ++state.Tried;
        if (++state.Work == state.Interval) {
            state.Item[r] = item;
            state.Assignment[slot] = value;
            tick();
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
        if (!holds && !state.Stop) continue;
        state.Item[r] = item;
        state.Assignment[slot] = value;
        for (std::size_t j = 1; j < tests && holds; ++j) {
            if (++state.Work == state.Interval) tick();
            holds = LeafHolds(j, value);
        }
        if (holds || state.Stop) {
            state.Candidates[r] = candidates;
            return holds ? SearchResult::Found : SearchResult::Stopped;
        }
    }
    if (state.Candidates[r] != 0) {  // some were tried: the last stays in view
        state.Item[r] = item;
        state.Assignment[slot] = values.Value(item);
    }
    state.Candidates[r] = 0;
    return SearchResult::Done;
}

// Done when the depth is used up.
template <class Tick>
inline SearchResult PlainLeaves::ExactLeaves(SearchState& state, Tick& tick) {
    const ItemValues& values = state.Values;
    const auto r = static_cast<std::size_t>(state.Positions);
    const auto slot = static_cast<std::size_t>(plan_->SlotOf(state.Positions));
    const std::size_t tests = plan_->Leaves().Tests.size();
    std::uint64_t candidates = state.Candidates[r];
    while (candidates != 0) {
        const int item = PopLowest(candidates);
        const std::int64_t value = values.Value(item);
        state.Item[r] = item;
        state.Assignment[slot] = value;
        ++state.Tried;
        bool holds = true;
        for (std::size_t j = 0; j < tests && holds; ++j) {
            if (++state.Work == state.Interval) tick();
            holds = LeafHolds(j, value);
        }
        if (holds || state.Stop) {
            state.Candidates[r] = candidates;
            return holds ? SearchResult::Found : SearchResult::Stopped;
        }
    }
    state.Candidates[r] = 0;
    return SearchResult::Done;
}

// The first test's sums for each node of the depths above the leaves are
// kept in registers, so a leaf that fails it (nearly all) costs a few
// instructions and writes nothing but two counts.
// A leaf that needs more (it holds the first test, a tick is due, a stop is
// asked) is given the state the main loop would have given it, and
// LinearLeaves takes it and the rest of its group. The last leaf tried stays
// in view at the end. A search resumed inside the step comes back through
// LinearLeaves and the steps of fewer levels, one depth at a time.
template <PlainLeaves::Test Kind, int Levels, class Tick>
[[gnu::always_inline]] inline SearchResult PlainLeaves::LastLeaves(SearchState& state, Tick& tick) {
    const ItemValues& values = state.Values;
    const SearchSums& sums = *sums_;
    constexpr bool zeroes = Kind == Test::Zero || Kind == Test::NonZero;
    constexpr bool product = Kind == Test::ProductZero || Kind == Test::ProductNonZero;
    const SearchPlan& plan = *plan_;
    const SearchPlan::LeafPlan& leaves = plan.Leaves();
    const auto top = static_cast<std::size_t>(state.Positions) + 1 - Levels;
    // Each sum holds the last value placed at every depth above the leaves:
    // without those of the step's own depths it is the same for the whole step.
    const std::uint64_t* sum = sums.Plain() + leaves.Tests[0].Accumulator;
    const auto without = [&](std::size_t i) {
        std::uint64_t rest = sum[i];
        for (std::size_t d = top; d < top + Levels - 1; ++d) rest -= leaves.Coefs[d][i] * sums.Placed(d);
        return rest;
    };
    StepPath path;
    StepCounts counts{state.Tried, state.Work, 0, DueWork(state)};
    state.StepTop = static_cast<int>(top);
    const SearchResult result =
        StepLevel<Kind, Levels, Levels>(path, counts, top, state.Candidates[top], state.Free[top], without(0),
                                        zeroes ? 0 : without(1), product ? without(2) : 0, state, tick);
    state.StepTop = 0;
    if (result != SearchResult::Done) return result;
    state.Tried = counts.Tried;
    state.Work = counts.Work;
    if (counts.LastLeaf != 0) {
        // Only the selection is shown: the sums keep what Placed says.
        for (std::size_t d = top; d < top + Levels - 1; ++d) {
            state.Item[d] = path.Item[d - top];
            state.Assignment[static_cast<std::size_t>(plan.SlotOf(static_cast<int>(d)))] = values.Value(state.Item[d]);
        }
        const auto r = static_cast<std::size_t>(state.Positions);
        state.Item[r] = counts.LastLeaf;
        state.Assignment[static_cast<std::size_t>(plan.SlotOf(state.Positions))] = values.Value(counts.LastLeaf);
    }
    for (std::size_t d = top; d < top + Levels; ++d) state.Candidates[d] = 0;
    return SearchResult::Done;
}

// One depth of LastLeaves, Left depths above the leaves' end: tries items
// (the rest of the depth's candidates at the step's top, every free item
// below it) with the first test's sums s0..s2 of the depths above.
template <PlainLeaves::Test Kind, int Levels, int Left, class Tick>
[[gnu::always_inline]] inline SearchResult PlainLeaves::StepLevel(StepPath& path, StepCounts& counts, std::size_t d,
                                                                  std::uint64_t items, std::uint64_t freeHere,
                                                                  std::uint64_t s0, std::uint64_t s1, std::uint64_t s2,
                                                                  SearchState& state, Tick& tick) {
    const ItemValues& values = state.Values;
    constexpr bool zeroes = Kind == Test::Zero || Kind == Test::NonZero;
    constexpr bool product = Kind == Test::ProductZero || Kind == Test::ProductNonZero;
    const SearchPlan::LeafCoefs& coef = plan_->Leaves().Coefs[d];
    if constexpr (Left == 1) {
        while (items != 0) {
            const int k = std::countr_zero(items);
            const auto x = static_cast<std::uint64_t>(values.Value(k));
            if (FirstTestHolds<Kind>(s0 + coef[0] * x, s1 + coef[1] * x, s2 + coef[2] * x) ||
                counts.Work == counts.Due) [[unlikely]] {
                const std::int32_t work = WorkIfLaterTestFails<Levels>(path, k, counts.Work);
                if (work < 0) {
                    state.Tried = counts.Tried;
                    state.Work = counts.Work;
                    const SearchResult result = HandOverLeaves<Kind, Levels>(path, items, tick);
                    counts.Tried = state.Tried;
                    counts.Work = state.Work;
                    counts.LastLeaf = 0;  // LinearLeaves left its last leaf in view
                    counts.Due = DueWork(state);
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
            const auto v = static_cast<std::uint64_t>(values.Value(item));
            const std::uint64_t below = freeHere & ~(Bit(item) & held);
            const SearchResult result = StepLevel<Kind, Levels, Left - 1>(
                path, counts, d + 1, below, below, s0 + coef[0] * v, zeroes ? 0 : s1 + coef[1] * v,
                product ? s2 + coef[2] * v : 0, state, tick);
            if (result != SearchResult::Done) return result;
        }
        return SearchResult::Done;
    }
}

// A leaf of LastLeaves that holds the first test, with the step's work
// before it: its later tests are run here when no tick falls among them,
// and the work with them counted when one fails. -1 when the leaf needs the
// main loop's state: it holds them all, a tick is due or a stop was asked.
template <int Levels>
std::int32_t PlainLeaves::WorkIfLaterTestFails(const StepPath& path, int leaf, std::int32_t work) {
    SearchState& state = *state_;
    const ItemValues& values = state.Values;
    if (state.Stop || work + 1 == state.Interval) return -1;
    const SearchPlan& plan = *plan_;
    const auto r = static_cast<std::size_t>(state.Positions);
    const std::size_t top = r + 1 - Levels;
    for (std::size_t step = 0; step + 1 < Levels; ++step)
        state.Assignment[static_cast<std::size_t>(plan.SlotOf(static_cast<int>(top + step)))] = values.Value(path.Item[step]);
    const std::int64_t value = values.Value(leaf);
    state.Assignment[static_cast<std::size_t>(plan.SlotOf(state.Positions))] = value;
    ++work;
    for (std::size_t j = 1; j < plan.Leaves().Tests.size(); ++j) {
        if (work + 1 == state.Interval) return -1;
        ++work;
        if (!LeafHolds(j, value)) return work;
    }
    return -1;
}

// A leaf of LastLeaves that needs more than the first test: the step's
// depths are placed as the main loop places them, and LinearLeaves tries
// this leaf and the rest of its group, from the state's counts. Done when it
// used them up.
template <PlainLeaves::Test Kind, int Levels, class Tick>
[[gnu::always_inline]] inline SearchResult PlainLeaves::HandOverLeaves(const StepPath& path, std::uint64_t leaves, Tick& tick) {
    SearchState& state = *state_;
    const auto r = static_cast<std::size_t>(state.Positions);
    const std::size_t top = r + 1 - Levels;
    for (std::size_t step = 0; step + 1 < Levels; ++step) {
        state.Candidates[top + step] = path.Rest[step];
        Place(state, *plan_, *sums_, top + step, path.Item[step]);
    }
    state.Candidates[r] = leaves;
    return LinearLeaves<Kind>(state, tick);
}

#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/Evaluator.h"
#include "search/SearchPlan.h"
#include "lang/ValueArray.h"

enum class SearchResult : std::uint8_t {
    Found,    // Assignment() holds a selection that satisfies every required equation
    Done,     // the enumeration (or the chunk) is finished
    Stopped,  // a tick asked to stop; Next() would go on from here
};

// The caller's answer at a tick: whether to stop, and the options now in force.
struct SearchTick {
    bool Stop = false;
    bool ExactDivision = true;
    // Later slots may take any item, not only those still free (the values a
    // level passes on when repeats are allowed).
    bool LaterAllItems = false;
};

class SearchWorker;

// The caller's side of a search. Tick is called every TickInterval units of
// work: equations tested in plain mode (the engines' progress rhythm),
// positions placed in pruned mode. It may pump events and show progress
// (Passed() says how far the enumeration has come) and may change the
// exact-division option: the pruned search then tests again, with the new
// option, the equations it found true on its current path, and leaves the
// path where one now fails.
class SearchHooks {
public:
    virtual ~SearchHooks() = default;
    virtual SearchTick Tick(const SearchWorker& worker) = 0;
};

// One search's values and starting point.
struct SearchStart {
    const std::int64_t* Values = nullptr;  // item i's value at Values[i], i = 1..Items (a ValueArray's data)
    int Items = 0;                         // 0..50
    const ValueArray* Fixed = nullptr;     // the fixed slots' values; null for none
    // Only the branch whose positions 1..PrefixLength hold these items is
    // enumerated (a chunk); with every position in it, that one selection.
    std::array<std::uint8_t, kSearchMaxPositions + 1> Prefix{};
    int PrefixLength = 0;
    bool ExactDivision = true;
    bool LaterAllItems = false;
    std::int32_t TickInterval = 1 << 20;
};

// A depth-first search over the selections of a plan, in exactly the order in
// which ComboSet's NextSelection yields them for kind 1 (distinct) or 7
// (repeats), reporting each selection that satisfies the required equations
// in turn. Every piece of mutable state lives here; the plan and the
// equations are only read, so workers on one plan can run on several threads.
// Nothing is allocated after the first Start on a plan.
class SearchWorker {
public:
    // False when the start is outside the limits (the worker then yields nothing).
    bool Start(const SearchPlan& plan, SearchHooks& hooks, const SearchStart& start);
    // The next satisfying selection, or the end.
    SearchResult Next();
    // Between two calls of Next, the options now in force, taken as at a
    // tick (its Stop aside): for a caller that ran events between them.
    void SetOptions(const SearchTick& options);

    // Hands later work to other searches (atTick: from inside this
    // search's tick; else between two calls of Next): candidates still to
    // try at the shallowest depth that has any, the later half of them or
    // at least `wanted`, which this search then leaves out. Each given item,
    // with the items of the positions above it, is the prefix of a search of
    // its branch, and every selection this search still meets comes before
    // them all. Empty: nothing is left to try; Blocked: what is left first
    // cannot be given (what a running plain search holds in hand).
    enum class Give : std::uint8_t { Empty, Blocked, Given };
    Give GiveLater(bool atTick, int wanted, int& depth, std::uint64_t& items);

    // The slots of the positions (with the selection's values) and the fixed slots.
    const ValueArray& Assignment() const { return assignment_; }
    // The item at a position of the current selection, 1..N.
    int ItemAt(int position) const { return item_[static_cast<std::size_t>(position)]; }

    // Selections reached and tested (the plain run tries them all).
    std::uint64_t Tried() const { return tried_; }
    // Selections in branches left untried.
    std::uint64_t Skipped() const { return skipped_; }
    // Where the enumeration stands, as a plain run would count it. Counts wrap
    // modulo 2^64, like the engines' counters.
    std::uint64_t Passed() const { return tried_ + skipped_; }
    // The number of selections of the whole enumeration (or the chunk), modulo 2^64.
    std::uint64_t Total() const { return total_; }
    // How far the search has come, 0 to 1, each depth's live candidates
    // (those it entered with) taken as equal shares of their node: a rough
    // guide to how much is left (at a tick, or between two calls of Next).
    // Share: the part of the whole that the selection last found stands for.
    double Progress(double& share) const;

    // Units of work since the last tick; a caller that counts across
    // searches (levels) carries it from one worker to the next.
    std::int32_t Work() const { return work_; }
    void SetWork(std::int32_t work) { work_ = work; }
    bool ExactDivision() const { return exact_; }

private:
    using Plan = SearchPlan;
    using Bits = WideBits;  // an accumulator: the exact sum, wrapping modulo 2^128

    void ReadValues(const SearchStart& start);
    void SortItems();
    void SetUpAccumulators(const SearchStart& start);
    bool ApplyPrefix(const SearchStart& start);
    SearchResult NextOfNone();
    SearchResult NextOfOne();
    SearchResult Search();
    SearchResult PlainRun();
    bool TailFits(int d) const;
    bool PlainPays(int d);
    void EnterTail(int top);
    void LeaveTail();
    bool DivisionsHold();
    template <SearchPlan::TestKind FirstKind>
    SearchResult PlainSearch();
    SearchResult PlainLeaves();
    template <SearchPlan::TestKind Kind>
    SearchResult LinearLeaves();
    // The most depths a plain search takes as one step at the end of a path.
    static constexpr std::size_t kStepLevels = 5;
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
    std::int32_t DueWork() const;
    template <SearchPlan::TestKind Kind, int Levels>
    SearchResult LastLeaves();
    template <SearchPlan::TestKind Kind, int Levels, int Left>
    SearchResult StepLevel(StepPath& path, StepCounts& counts, std::size_t d, std::uint64_t items, std::uint64_t freeHere,
                            std::uint64_t s0, std::uint64_t s1, std::uint64_t s2);
    template <SearchPlan::TestKind Kind, int Levels>
    SearchResult HandOverLeaves(const StepPath& path, std::uint64_t leaves);
    template <int Levels>
    std::int32_t WorkIfLaterTestFails(const StepPath& path, int leaf, std::int32_t work);
    template <SearchPlan::TestKind Kind>
    bool FirstTestHolds(std::uint64_t a, std::uint64_t b, std::uint64_t c) const;
    bool RemainderHolds(std::uint64_t dividend, std::uint64_t rest) const;
    void SetUpRemainder();
    void EnterDepth(int d);
    void SkipExcludedBelow(int d, int item);
    void SaveBases(int d);
    std::int64_t DeterminedValue(const SearchPlan::Determined& determined) const;
    void SetItem(int d, int item);
    void RestoreDepth(int d);
    bool Passes(int d);
    bool Holds(const Plan::Equation& equation);
    bool LeafHolds(std::size_t test, std::int64_t value);
    std::uint64_t ProductAt(const Plan::LeafTest& leaf, std::uint64_t x) const;
    bool Refuted(const Plan::Check& check, int d);
    // Narrowing: the domains of depth d from those above it, settled over
    // the linear equations; false when one is left empty.
    void SetUpNarrowing();
    bool Propagate(int d);
    bool Settle(int d, std::uint64_t changed, std::uint64_t dirty);
    bool TakeSingle(int d, int i, std::uint64_t& changed);
    bool ExtremeSums(std::uint64_t ranks, int m, std::int64_t& least, std::int64_t& most, std::int64_t& lastLeast,
                     std::int64_t& lastMost) const;
    bool NarrowEquation(int n, int d, std::uint64_t& changed);
    bool NarrowNonZero(int d, int index, std::int64_t c, std::int64_t s, std::uint64_t& changed);
    bool NarrowUniformSum(const Plan::NarrowEquation& narrow, int d, std::int64_t s, std::uint64_t& changed);
    bool InPool(int index) const { return index <= positions_ ? distinct_ : laterDistinct_; }
    std::int64_t LowOf(std::uint64_t ranks) const { return sortedValue_[static_cast<std::size_t>(std::countr_zero(ranks))]; }
    std::int64_t HighOf(std::uint64_t ranks) const {
        return sortedValue_[static_cast<std::size_t>(63 - std::countl_zero(ranks))];
    }
    std::uint64_t ItemsOfRanks(std::uint64_t ranks) const;
    std::uint64_t RanksFrom(std::int64_t value) const;
    bool PlainTick();
    bool PrunedTick();
    void Reverify();
    void CutAt(int q);
    std::uint64_t ItemsWithValue(std::int64_t value) const;

    const SearchPlan* plan_ = nullptr;
    SearchHooks* hooks_ = nullptr;
    bool pruned_ = false;
    int positions_ = 0;
    int items_ = 0;
    int floor_ = 0;   // the prefix's length: the search never goes above it
    int depth_ = 0;   // the depth whose candidates are being tried
    bool one_ = false;  // the prefix holds every position: one selection, tested once
    bool done_ = true;
    bool stop_ = false;
    bool exact_ = true;
    bool laterAll_ = false;
    bool boundsSafe_ = false;  // every value small enough for exact accumulator bounds
    std::uint64_t remainderMagic_ = 0;  // a remainder first test's quick multiplier; 0: none
    int tailTop_ = 0;          // pruned: the depth where a plain search below a node began; 0 when none
    int tailFloor_ = 0;
    bool tailExact_ = true;
    bool tailFlipped_ = false;  // the division option changed during it
    // How long a check (or a depth's narrowing) has cut nothing: after
    // kIdleRuns such runs in a row it is run only every kIdleStride-th time,
    // until it cuts again. Skipping a check never changes what is found.
    struct Idle {
        static constexpr std::uint32_t kIdleRuns = 64;
        static constexpr std::uint32_t kIdleStride = 16;
        std::uint32_t Runs = 0;
        std::uint32_t Skipped = 0;
        bool Skip() {
            if (Runs < kIdleRuns) return false;
            if (++Skipped < kIdleStride) return true;
            Skipped = 0;
            return false;
        }
        void Note(bool cut) { Runs = cut ? 0 : Runs + 1; }
    };
    std::array<Idle, kSearchMaxPositions + 2> settleIdle_{};
    std::vector<Idle> checkIdle_;  // by the plan's checks
    std::vector<Idle> testIdle_;   // by its tests (only later levels' are skipped)
    const SearchPlan* statsPlan_ = nullptr;  // the plan these figures are of
    std::array<std::uint64_t, kSearchMaxPositions + 2> nodes_{};  // pruned nodes placed at each depth
    std::array<std::uint64_t, kSearchMaxPositions + 2> tailLeaves_{};  // leaves searched plainly below a node of each depth
    std::uint64_t tailTried_ = 0;
    std::array<bool, kSearchMaxPositions + 2> plainPays_{};
    std::uint64_t nodeCost_ = 0;  // a pruned node's cost in plain leaves, roughly
    std::int32_t work_ = 0;
    std::int32_t interval_ = 1 << 20;
    std::uint64_t tried_ = 0;
    std::uint64_t skipped_ = 0;
    std::uint64_t total_ = 0;
    std::uint64_t given_ = 0;  // selections handed to other searches (GiveLater)
    int stepTop_ = 0;          // inside a plain step: its first depth (see LastLeaves); 0 when not

    ValueArray values_{};
    std::uint64_t allItems_ = 0;  // bits 1..N
    std::uint64_t allRanks_ = 0;  // bits 0..N-1
    // Items in order of value: rank_[item] and the value at each rank.
    std::array<std::uint8_t, kSearchMaxItems + 1> rank_{};
    std::array<std::int64_t, kSearchMaxItems> sortedValue_{};
    // The distinct values, rising, with the items that hold each.
    std::array<std::int64_t, kSearchMaxItems> distinctValue_{};
    std::array<std::uint64_t, kSearchMaxItems> distinctItems_{};
    int distinctCount_ = 0;
    std::array<std::uint8_t, kSearchMaxItems> itemOfRank_{};
    bool sortedItems_ = false;  // item i holds rank i - 1
    int sortedCount_ = -1;  // the items the order above was made for; -1: none yet
    bool consecutive_ = false;  // the values, rising, are consecutive integers

    // domains_[d][i]: the ranks of the items that position i (or, above R,
    // a later slot) may still take with positions 1..d placed.
    std::array<std::array<std::uint64_t, kMaxValues + 2>, kSearchMaxPositions + 2> domains_{};
    std::uint64_t narrowable_ = 0;  // the plan's narrow equations that never leave the 64-bit range here
    bool distinct_ = false;         // positions take distinct items
    bool laterDistinct_ = false;    // and so do the later slots, apart from them and from each other

    using DepthArray = std::array<std::uint64_t, kSearchMaxPositions + 2>;
    std::array<int, kSearchMaxPositions + 2> item_{};
    DepthArray candidates_{};  // items still to try at each depth
    std::array<std::uint8_t, kSearchMaxPositions + 2> live_{};  // pruned: the candidates each depth was entered with
    DepthArray free_{};        // items not held above each depth
    DepthArray freeRanks_{};   // the same by rank
    DepthArray branch_{};      // selections below one node of each depth
    DepthArray excluded_{};    // items a determined value leaves out, not yet counted as skipped
    DepthArray passedAtSet_{};  // what the search had passed or given when each depth was set

    std::vector<Bits> accumulators_;
    std::vector<Bits> bases_;  // each term's accumulator before its depth was placed
    std::vector<std::uint64_t> plainAccumulators_;  // the same modulo 2^64, for a plain search
    DepthArray placed_{};  // a plain search: the value last set at each depth
    ValueArray assignment_{};
    BoundsBox box_;
    OperandStack stack_;
};

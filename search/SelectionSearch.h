#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "lang/ValueArray.h"
#include "search/DomainHandOver.h"
#include "search/EntryCopies.h"
#include "search/ExactTests.h"
#include "search/IntervalRefutation.h"
#include "search/ItemValues.h"
#include "search/LinearNarrowing.h"
#include "search/PlainLeaves.h"
#include "search/SearchDomains.h"
#include "search/SearchHeuristics.h"
#include "search/SearchPlan.h"
#include "search/SearchResult.h"
#include "search/SearchState.h"
#include "search/SearchSums.h"
#include "search/WorkHandOver.h"

// The caller's answer at a tick: whether to stop, and the options now in force.
struct SearchTick {
    bool Stop = false;
    bool ExactDivision = true;
    // Later slots may take any item, not only those still free (the values a
    // level passes on when repeats are allowed).
    bool LaterRepeatsAllowed = false;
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
    bool LaterRepeatsAllowed = false;
    // Pruned: the later entries of a value are passed over where an earlier
    // one is free (see EntryCopies): a selection is reported only where
    // each position below the prefix takes the first free entry of its
    // value. For a caller to whom copies are no news.
    bool SkipCopies = false;
    // With SkipCopies, the prefix's positions too: a prefix that takes a
    // later entry holds only copies, and is passed over (a chunk of the
    // same search's work, handed on; a part's subtree keeps its own).
    bool SkipPrefixCopies = false;
    std::int32_t TickInterval = 1 << 20;
    // Pruned: the domains the level above narrowed for this search's
    // variables, to start from instead of every item; null for none.
    const DomainHandOver* Handed = nullptr;
};

// A depth-first search over the selections of a plan, in exactly the order in
// which ComboSet's NextSelection yields them for kind 1 (distinct) or 7
// (repeats), reporting each selection that satisfies the required equations
// in turn. Every piece of mutable state lives here, in the shared state and
// the parts it owns; the plan and the equations are only read, so workers on
// one plan can run on several threads. Nothing is allocated after the first
// Start on a plan.
//
// This is the kernel: it keeps the enumeration (the pruned loop, the plain
// loop, the plain tails below pruned nodes, ticks and options) and decides
// where a branch is cut (Passes), asking its parts: ExactTests,
// LinearNarrowing over SearchDomains, IntervalRefutation, PlainLeaves at the
// last depths, SearchHeuristics for how closely to check, WorkHandOver for
// GiveLater, EntryCopies for the entries it need not try.
class SearchWorker {
public:
    SearchWorker() = default;
    // Its parts refer to one another's state (see PlainLeaves): not copied.
    SearchWorker(const SearchWorker&) = delete;
    SearchWorker& operator=(const SearchWorker&) = delete;

    // False when the start is outside the limits (the worker then yields nothing).
    bool Start(const SearchPlan& plan, SearchHooks& hooks, const SearchStart& start);
    // The next satisfying selection, or the end.
    SearchResult Next();
    // Between two calls of Next, the options now in force, taken as at a
    // tick (its Stop aside): for a caller that ran events between them.
    void SetOptions(const SearchTick& options);
    // From now on no copy is passed over: those passed over already stay
    // so, those ahead are met (at a tick, or between two calls of Next).
    void KeepCopies();

    // Hands later work to other searches (atTick: from inside this
    // search's tick; else between two calls of Next): candidates still to
    // try at the shallowest depth that has any, the later half of them or
    // at least `wanted`, which this search then leaves out. Each given item,
    // with the items of the positions above it, is the prefix of a search of
    // its branch, and every selection this search still meets comes before
    // them all. Empty: nothing is left to try; Blocked: what is left first
    // cannot be given (what a running plain search holds in hand).
    using Give = WorkHandOver::Give;
    Give GiveLater(bool atTick, int wanted, int& depth, std::uint64_t& items);

    // At a find of a pruned search: what it narrowed for its later slots,
    // for the next level's search to start from. False where it keeps no
    // domains (a plain search or plain tail, a prefix of every position).
    bool LaterDomains(DomainHandOver& handOver) const;

    // The slots of the positions (with the selection's values) and the fixed slots.
    const ValueArray& Assignment() const { return state_.Assignment; }
    // The item at a position of the current selection, 1..N.
    int ItemAt(int position) const { return state_.Item[static_cast<std::size_t>(position)]; }
    // The depth whose candidates the search tries (at a tick, or between two calls of Next).
    int Depth() const { return state_.Depth; }
    // The first depth searched plainly now, whose items and those below
    // have been placed but not tested: a plain tail's top, a plain search's
    // first depth; 0 when none.
    int UntestedFrom() const { return state_.TailTop != 0 ? state_.TailTop : pruned_ ? 0 : state_.Floor + 1; }

    // Selections reached and tested (the plain run tries them all).
    std::uint64_t Tried() const { return state_.Tried; }
    // Selections in branches left untried.
    std::uint64_t Skipped() const { return state_.Skipped; }
    // Where the enumeration stands, as a plain run would count it. Counts wrap
    // modulo 2^64, like the engines' counters.
    std::uint64_t Passed() const { return state_.Passed(); }
    // The number of selections of the whole enumeration (or the chunk), modulo 2^64.
    std::uint64_t Total() const { return state_.Total; }
    // How far the search has come, 0 to 1, each depth's live candidates
    // (those it entered with) taken as equal shares of their node: a rough
    // guide to how much is left (at a tick, or between two calls of Next).
    // Share: the part of the whole that the selection last found stands for.
    double Progress(double& share) const;

    // Units of work since the last tick; a caller that counts across
    // searches (levels) carries it from one worker to the next.
    std::int32_t Work() const { return state_.Work; }
    void SetWork(std::int32_t work) { state_.Work = work; }
    bool ExactDivision() const { return state_.Exact; }

private:
    using Plan = SearchPlan;

    void SetUpParts(const SearchStart& start);
    bool ApplyPrefix(const SearchStart& start);
    SearchResult NextOfNone();
    SearchResult NextOfOne();
    SearchResult Search();
    SearchResult PlainRun();
    template <SearchPlan::TestKind FirstKind>
    SearchResult PlainSearch();
    void EnterTail(int top);
    void LeaveTail();
    void EnterDepth(int d);
    void SetItem(int d, int item);
    bool Passes(int d);
    bool TailFindStands();
    bool PlainTick();
    bool PrunedTick();
    void Reverify();
    void CutAt(int q);

    const SearchPlan* plan_ = nullptr;
    SearchHooks* hooks_ = nullptr;
    bool pruned_ = false;  // the pruned loop runs (not the plain one, nor a plain tail)
    bool one_ = false;     // the prefix holds every position: one selection, tested once
    bool done_ = true;
    // A plain tail (see EnterTail): the division option it started with,
    // whether a tick changed it, and the leaves tried before it.
    bool tailExact_ = true;
    bool tailFlipped_ = false;
    bool skipPrefixCopies_ = false;
    std::uint64_t tailTried_ = 0;

    SearchState state_;
    SearchSums sums_;
    SearchDomains domains_;
    SearchHeuristics heuristics_;
    ExactTests tests_;
    LinearNarrowing narrowing_;
    IntervalRefutation refutation_;
    PlainLeaves leaves_;
    EntryCopies copies_;
};

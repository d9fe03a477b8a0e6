#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/LineList.h"
#include "core/RunControl.h"
#include "core/ValueArray.h"

class TSolveSession;
class TSearchWorker;
class TSearchPlan;
class TThreadedSearch;
struct TSearchStart;
class TLevelSplit;
struct TLevelRun;
struct TLevelFind;
struct TSearchShape;
struct TSearchTick;

// The incremental search: equation by equation, it chooses values only for
// the variables an equation is the first to use (from the session's
// LevelSet of that level) and goes one level deeper for each choice that
// satisfies it. With pruning on, each level's choices come from a depth-first
// search over the same selections in the same order, which also leaves out
// those that a later equation shows cannot be completed. A long run is split
// over threads at the choices of one level, and records exactly what one
// thread records. One engine serves one run.
class TIncrementalEngine {
public:
    explicit TIncrementalEngine(TSolveSession& session);
    ~TIncrementalEngine();
    TIncrementalEngine(const TIncrementalEngine&) = delete;
    TIncrementalEngine& operator=(const TIncrementalEngine&) = delete;

    // Parses the values, compiles the equations and, when both succeed,
    // searches every level, then shows the summary.
    void Run(std::string_view digitsText, const TLineList& lines);

private:
    struct TLevelPlan;
    struct TPruned;
    class TPrunedHooks;
    using TOwnVariables = std::array<std::size_t, kMaxValues>;

    // Marks in C the variables that equation k is the first to use; their
    // numbers, increasing, into own. Returns how many.
    int MarkOwnVariables(int k, ValueArray& C, TOwnVariables& own) const;
    bool SolveLevel(int k, ValueArray A, ValueArray B, ValueArray C);
    void EnterLevel(int k, const ValueArray& A, const ValueArray& B, ValueArray& C, TLevelPlan& plan);
    // The next choice of values of level k from its available values B, into
    // Assignment[1..ChoiceCount] (scratch); false when none is left.
    bool NextLevelSelection(int k, const ValueArray& B, bool usable);
    // Digits less one entry per value in W[1..W[0]], slot 0 the count.
    ValueArray RemainingValues(const ValueArray& W) const;
    void LevelCheckpoint(int k);
    void ShowLevelProgress(int k);

    // ---- Pruned (IncrementalPruned.cpp)
    // Every level from the first, as SolveLevel(1, A, Digits, C) does.
    void SolvePruned(const ValueArray& A, const ValueArray& C);
    void StartPrunedSearch();
    // SolveLevel with the level's choices from its search. A and B must stay
    // unchanged until it returns.
    bool SolvePrunedLevel(int k, const ValueArray& A, const ValueArray& B, ValueArray C);
    void NoteLevelItems(int k, const TSearchWorker& worker, int own, bool repeat);
    // Whether level k's plan for the repeat option can be used, built on first use.
    bool PrunedPlanReady(int k, bool repeat, int own, const TOwnVariables& variables, std::int64_t fixed);
    TSearchTick PrunedTick();
    std::uint64_t PrunedTries() const;
    // What level k's search enumerates and must satisfy: its own variables
    // over the values it is handed, the earlier levels' slots fixed.
    static TSearchShape LevelShape(int k, int levels, bool repeat, int own, const TOwnVariables& variables,
                                   std::int64_t fixed);

    // ---- Split over threads (IncrementalSplit.cpp)
    class TSplitHooks;
    class TOneLevelHooks;
    // True when the run was split (and is over); false: run it on one thread.
    bool SolveSplit();
    template <class TRunner>
    bool RecordFromThreads(TRunner& runner, TRecordResult& rc);
    // A plain run of one equation spread over threads by its leading variables.
    bool SolveSplitOneLevel();
    bool OneLevelWorthSplitting(const TSearchPlan& plan, const TSearchStart& start) const;
    void RecordOneLevel(TThreadedSearch& search, int own);
    std::uint64_t OneLevelPasses(const TThreadedSearch& search, bool done) const;
    void ShowOneLevelProgress(const TThreadedSearch& search);
    void ShowOneLevelTries(std::uint64_t tries);
    void ShowLastOneLevelProgress(const TThreadedSearch& search, bool done);
    // The run's read-only state for the threads; false when it cannot be split.
    bool PrepareLevelRun(TLevelRun& run) const;
    bool WorthSplitting(const TLevelRun& run) const;
    // The level whose choices are the chunks; 0: none serves.
    int PickCut(const TLevelRun& run) const;
    // True when the run ended where one thread's would: at the end, or at
    // the limit; false when stopped.
    bool RecordSplit(TLevelSplit& split, const TLevelRun& run, int cut);
    bool SplitWaiting(const TLevelSplit& split, int cut);
    void ShowSplitProgress(const TLevelSplit& split, int cut);
    void ShowLastSplitProgress(TLevelSplit& split, int cut, bool exactEnd);
    void NoteSplitItems(const TLevelFind& find, const TLevelRun& run);

    TSolveSession& session_;
    TRunControl run_;
    std::unique_ptr<TPruned> pruned_;
    std::int32_t nextLevelCheck_ = 1;  // the run's TriesSinceUpdate at its next look at the clock
    std::uint64_t splitShown_ = 0;     // split: the progress intervals the progress text has shown
    std::uint64_t splitShownTries_ = 0;  // and the figure it shows
};

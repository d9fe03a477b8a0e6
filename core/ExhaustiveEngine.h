#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/LineList.h"
#include "core/RunControl.h"

class TSolveSession;
class TSearchWorker;
class TThreadedSearch;
struct TSearchStart;
struct TSearchTick;

// The exhaustive search: every selection of values for all variables at once,
// in MainSet's order, tested against the equations in order, by a depth-first
// search over the same selections in the same order. Pruned, it leaves out
// the branches some equation shows hold no solution; split over threads, the
// solutions still come in that order. Neither changes anything but the time.
// One engine serves one run.
class TExhaustiveEngine {
public:
    explicit TExhaustiveEngine(TSolveSession& session);
    ~TExhaustiveEngine();
    TExhaustiveEngine(const TExhaustiveEngine&) = delete;
    TExhaustiveEngine& operator=(const TExhaustiveEngine&) = delete;

    // Parses the values, compiles the equations and, when both succeed, runs
    // the search to its end: exhausted, stopped or at the solution limit.
    void Run(std::string_view digitsText, const TLineList& lines);

private:
    struct TSearch;
    class THooks;

    // Sets up the depth-first search over MainSet's selections for the
    // compiled equations, on one thread or split over several.
    void StartSearch();
    bool WorthSplitting(const TSearchStart& start);
    // Runs selections from where the last call stopped until one satisfies
    // every equation (true, Assignment holds it) or none is left or a stop
    // was asked for after a rejected selection (false).
    bool SearchNextSolution();
    // The search's checkpoint, every tick interval of work: progress every
    // 2^20 units, a look at the clock in between.
    TSearchTick Tick(const TSearchWorker& worker);
    // While a split search has nothing for the caller yet; true: stop.
    bool Waiting(const TThreadedSearch& threads);
    void ShowSearchProgress();
    std::string RemainingText() const;
    void TakeAssignment(const TSearchWorker& worker);
    template <class TSearchLike>
    void NoteItems(const TSearchLike& search);

    TSolveSession& session_;
    TRunControl run_;
    std::unique_ptr<TSearch> search_;
    bool stopped_ = false;  // the last search ended on a stop request, not at its end
};

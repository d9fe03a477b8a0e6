#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/LineList.h"
#include "core/RunControl.h"
#include "core/WalkPlan.h"
#include "core/WalkRunner.h"

class TSolveSession;

// The exhaustive search: every selection of values for all variables at once,
// in MainSet's order, tested against the equations in order, by a walk of one
// level over the same selections in the same order. Pruned, it leaves out
// the branches some equation shows hold no solution; split over threads, the
// solutions still come in that order. Neither changes anything but the time
// (and the progress figures while a split run lasts). One engine serves one
// run.
class TExhaustiveEngine final : private TRunHooks {
public:
    explicit TExhaustiveEngine(TSolveSession& session);
    ~TExhaustiveEngine() override;
    TExhaustiveEngine(const TExhaustiveEngine&) = delete;
    TExhaustiveEngine& operator=(const TExhaustiveEngine&) = delete;

    // Parses the values, compiles the equations and, when both succeed, runs
    // the search to its end: exhausted, stopped or at the solution limit.
    void Run(std::string_view digitsText, const TLineList& lines);

private:
    // Sets up the walk over MainSet's selections for the compiled
    // equations, on one thread or split over several.
    void StartSearch();
    // Runs selections from where the last call stopped until one satisfies
    // every equation (true, Assignment holds it) or none is left or a stop
    // was asked for after a rejected selection (false).
    bool SearchNextSolution();
    // The walk's checkpoint, every tick interval of work: progress every
    // 2^20 units, a look at the clock in between.
    TSearchTick Tick(const TLevelWalk& walk) override;
    // While a split run has nothing for the caller yet; true: stop.
    bool Waiting(const TThreadedSearch& threads) override;
    void ShowSearchProgress();
    std::string RemainingText() const;
    void TakeAssignment(const ValueArray& values);

    TSolveSession& session_;
    TRunControl run_;
    std::unique_ptr<TWalkPlan> plan_;
    std::unique_ptr<TWalkRunner> runner_;
    bool stopped_ = false;  // the last search ended on a stop request, not at its end
};

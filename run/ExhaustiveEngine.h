#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "lang/LineList.h"
#include "run/RunControl.h"
#include "search/WalkPlan.h"
#include "search/WalkRunner.h"

class SolveSession;

// The exhaustive search: every selection of values for all variables at once,
// in MainSet's order, tested against the equations in order, by a walk of one
// level over the same selections in the same order. Pruned, it leaves out
// the branches some equation shows hold no solution; split over threads, the
// solutions still come in that order. Neither changes anything but the time
// (and the progress figures while a split run lasts). One engine serves one
// run.
class ExhaustiveEngine final : private RunHooks {
public:
    explicit ExhaustiveEngine(SolveSession& session);
    ~ExhaustiveEngine() override;
    ExhaustiveEngine(const ExhaustiveEngine&) = delete;
    ExhaustiveEngine& operator=(const ExhaustiveEngine&) = delete;

    // Parses the values, compiles the equations and, when both succeed, runs
    // the search to its end: exhausted, stopped or at the solution limit.
    void Run(std::string_view digitsText, const LineList& lines);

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
    SearchTick Tick(const LevelWalk& walk) override;
    // While a split run has nothing for the caller yet; true: stop.
    bool Waiting(const ThreadedSearch& threads) override;
    void ShowSearchProgress();
    std::string RemainingText() const;
    void TakeAssignment(const ValueArray& values);

    SolveSession& session_;
    RunControl run_;
    std::unique_ptr<WalkPlan> plan_;
    std::unique_ptr<WalkRunner> runner_;
    bool stopped_ = false;  // the last search ended on a stop request, not at its end
};

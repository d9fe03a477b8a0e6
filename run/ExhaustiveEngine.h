#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "search/WalkPlan.h"
#include "search/WalkRunner.h"

class RunControl;

// The exhaustive search: every selection of values for all variables at once,
// in the order of the run's selection set, tested against the equations in
// order, by a walk of one level over the same selections in the same order.
// Pruned, it leaves out the branches some equation shows hold no solution;
// split over threads, the solutions still come in that order. Neither
// changes anything but the time (and the progress figures while a split run
// lasts). One engine serves one run.
class ExhaustiveEngine final : private RunHooks {
public:
    explicit ExhaustiveEngine(RunControl& run);
    ~ExhaustiveEngine() override;
    ExhaustiveEngine(const ExhaustiveEngine&) = delete;
    ExhaustiveEngine& operator=(const ExhaustiveEngine&) = delete;

    // Runs the search of a started run to its end (exhausted, stopped or at
    // the solution limit), recording each solution and showing the summary;
    // returns the selections passed.
    std::uint64_t Run();

private:
    // Sets up the walk over the run's selections for the compiled equations,
    // on one thread or split over several.
    void StartSearch();
    // Runs selections from where the last call stopped until one satisfies
    // every equation (true, the runner's Assignment holds it) or none is left
    // or a stop was asked for after a rejected selection (false).
    bool SearchNextSolution();
    // The walk's checkpoint, every tick interval of work: progress every
    // 2^20 units, a look at the clock in between.
    SearchTick Tick(const LevelWalk& walk) override;
    // While a split run has nothing for the caller yet; true: stop.
    bool Waiting(const ThreadedSearch& threads) override;
    void ShowSearchProgress();
    std::string RemainingText() const;
    void NotePassed(std::int64_t passed);

    RunControl& run_;
    std::unique_ptr<WalkPlan> plan_;
    std::unique_ptr<WalkRunner> runner_;
    std::int64_t passed_ = 0;            // selections passed, as the progress counts them
    std::int32_t sinceUpdate_ = 0;       // units of work since the last progress update
    bool stopped_ = false;  // the last search ended on a stop request, not at its end
};

#pragma once

#include <cstdint>
#include <string>

#include "run/SearchDriver.h"

// The exhaustive search: every selection of values for all variables at once,
// in the order of the run's selection set, tested against the equations in
// order, by a walk of one level over the same selections in the same order.
// Pruned, it leaves out the branches some equation shows hold no solution;
// split over threads, the solutions still come in that order. Neither
// changes anything but the time (and the progress figures while a split run
// lasts). One engine serves one run.
class ExhaustiveEngine final : private SearchDriver {
public:
    explicit ExhaustiveEngine(RunControl& run) : SearchDriver(run, true) {}

    // Runs the search of a started run to its end (exhausted, stopped or at
    // the solution limit), recording each solution and showing the summary;
    // its work is the selections passed.
    SearchEnd Run();

private:
    // Sets up the walk over the run's selections for the compiled equations,
    // on one thread or split over several.
    void StartSearch();
    // Runs selections from where the last call stopped until one satisfies
    // every equation (true, the runner's Assignment holds it) or none is left
    // or a stop was asked for after a rejected selection (false).
    bool SearchNextSolution();
    // The selections left and the bar.
    void ShowProgress(int level) override;
    std::string RemainingText() const;

    bool stopped_ = false;  // the last search ended on a stop request, not at its end
    std::int64_t selections_ = 0;  // the run's, or a part's run's own
};

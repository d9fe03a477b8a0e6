#pragma once

#include <cstdint>

#include "run/SearchDriver.h"

// The incremental search: equation by equation, it chooses values only for
// the variables an equation is the first to use and goes one level deeper
// for each choice that satisfies it, by a walk with a level per equation.
// Pruned, each level's search also leaves out the choices that a later
// equation shows cannot be completed; a long run is split over threads. The
// solutions, their order and the messages are those of the plain search on
// one thread. One engine serves one run.
class IncrementalEngine final : private SearchDriver {
public:
    explicit IncrementalEngine(RunControl& run) : SearchDriver(run, false) {}

    // Searches every level of a started run, recording each solution, then
    // shows the summary; its work is the tries made.
    SearchEnd Run();

private:
    // Walks every level from the first, recording each full assignment.
    void Search();
    // The tries so far and the level the search is at.
    void ShowProgress(int level) override;
};

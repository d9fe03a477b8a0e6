#pragma once

#include <cstdint>
#include <memory>

#include "search/WalkPlan.h"
#include "search/WalkRunner.h"

class RunControl;

// The incremental search: equation by equation, it chooses values only for
// the variables an equation is the first to use and goes one level deeper
// for each choice that satisfies it, by a walk with a level per equation.
// Pruned, each level's search also leaves out the choices that a later
// equation shows cannot be completed; a long run is split over threads. The
// solutions, their order and the messages are those of the plain loop on
// one thread. One engine serves one run.
class IncrementalEngine final : private RunHooks {
public:
    explicit IncrementalEngine(RunControl& run);
    ~IncrementalEngine() override;
    IncrementalEngine(const IncrementalEngine&) = delete;
    IncrementalEngine& operator=(const IncrementalEngine&) = delete;

    // Searches every level of a started run, recording each solution, then
    // shows the summary; returns the tries made.
    std::uint64_t Run();

private:
    // Walks every level from the first, recording each full assignment.
    void Search();
    // Every tick interval of work, over all levels together: the progress
    // update every 2^20 units, a look at the clock in between.
    SearchTick Tick(const LevelWalk& walk) override;
    // While a split run has nothing for the caller yet; true: stop.
    bool Waiting(const ThreadedSearch& threads) override;
    void NoteTries(std::int64_t tries);

    RunControl& run_;
    std::unique_ptr<WalkPlan> plan_;
    std::unique_ptr<WalkRunner> runner_;
    std::int64_t tries_ = 0;        // tries so far, as the progress counts them
    std::int32_t sinceUpdate_ = 0;  // units of work since the last progress update
};

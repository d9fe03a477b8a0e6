#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "lang/LineList.h"
#include "run/RunControl.h"
#include "search/WalkPlan.h"
#include "search/WalkRunner.h"

class SolveSession;

// The incremental search: equation by equation, it chooses values only for
// the variables an equation is the first to use and goes one level deeper
// for each choice that satisfies it, by a walk with a level per equation.
// Pruned, each level's search also leaves out the choices that a later
// equation shows cannot be completed; a long run is split over threads. The
// solutions, their order and the messages are those of the plain loop on
// one thread. One engine serves one run.
class IncrementalEngine final : private RunHooks {
public:
    explicit IncrementalEngine(SolveSession& session);
    ~IncrementalEngine() override;
    IncrementalEngine(const IncrementalEngine&) = delete;
    IncrementalEngine& operator=(const IncrementalEngine&) = delete;

    // Parses the values, compiles the equations and, when both succeed,
    // searches every level, then shows the summary.
    void Run(std::string_view digitsText, const LineList& lines);

private:
    // Walks every level from the first, recording each full assignment.
    void Search();
    // Every tick interval of work, over all levels together: the progress
    // update every 2^20 units, a look at the clock in between.
    SearchTick Tick(const LevelWalk& walk) override;
    // While a split run has nothing for the caller yet; true: stop.
    bool Waiting(const ThreadedSearch& threads) override;

    SolveSession& session_;
    RunControl run_;
    std::unique_ptr<WalkPlan> plan_;
    std::unique_ptr<WalkRunner> runner_;
    std::int32_t sinceUpdate_ = 0;  // units of work since the last progress update
};

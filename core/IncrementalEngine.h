#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/LineList.h"
#include "core/RunControl.h"
#include "core/WalkPlan.h"
#include "core/WalkRunner.h"

class TSolveSession;

// The incremental search: equation by equation, it chooses values only for
// the variables an equation is the first to use and goes one level deeper
// for each choice that satisfies it, by a walk with a level per equation.
// Pruned, each level's search also leaves out the choices that a later
// equation shows cannot be completed; a long run is split over threads. The
// solutions, their order and the messages are those of the plain loop on
// one thread. One engine serves one run.
class TIncrementalEngine final : private TRunHooks {
public:
    explicit TIncrementalEngine(TSolveSession& session);
    ~TIncrementalEngine() override;
    TIncrementalEngine(const TIncrementalEngine&) = delete;
    TIncrementalEngine& operator=(const TIncrementalEngine&) = delete;

    // Parses the values, compiles the equations and, when both succeed,
    // searches every level, then shows the summary.
    void Run(std::string_view digitsText, const TLineList& lines);

private:
    // Walks every level from the first, recording each full assignment.
    void Search();
    // Every tick interval of work, over all levels together: the progress
    // update every 2^20 units, a look at the clock in between.
    TSearchTick Tick(const TLevelWalk& walk) override;
    // While a split run has nothing for the caller yet; true: stop.
    bool Waiting(const TThreadedSearch& threads) override;

    TSolveSession& session_;
    TRunControl run_;
    std::unique_ptr<TWalkPlan> plan_;
    std::unique_ptr<TWalkRunner> runner_;
    std::int32_t sinceUpdate_ = 0;  // units of work since the last progress update
};

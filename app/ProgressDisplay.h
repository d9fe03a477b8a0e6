#pragma once

#include <cstdint>
#include <string_view>

#include <QString>

#include "run/RunResult.h"
#include "run/Solve.h"
#include "app/SettledEstimate.h"

class RunObserver;
class RunSignals;
struct SearchSettings;
struct SolveControls;

// A run's progress as the window shows it: the progress text over the bar,
// the bar, the time line under it and the first solution's time. The bar
// belongs to its run: it fills as an exhaustive run's selections pass, only
// shows that an incremental run works, is full once a search ran to its end,
// and empty again when the table is made anew.
class ProgressDisplay {
public:
    // The search settings and the run's work are read as they stand at each
    // update.
    ProgressDisplay(const SolveControls& controls, const SearchSettings& search, const RunSignals& signals);
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

    // A run of this engine is about to start: the bar set for it.
    void Start(SolveEngine engine);
    // The run's clock starts at now (days), as its solving state comes on.
    void StartClock(double now);
    // The run returned with this outcome.
    void End(RunOutcome outcome);
    // The first texts and an empty bar.
    void Clear();

    // What the run reports (see RunObserver). Numbers are grouped by the
    // observer's locale; the time of a pruned exhaustive run is read from its
    // clock.
    void SetText(std::string_view text, const RunObserver& formats);
    void SetMaximum(std::int32_t maximum);
    void SetPosition(std::int32_t position);
    void SetFirstSolutionText(std::string_view text);
    void SetTime(std::string_view text, const RunObserver& clockAndFormats);

private:
    QString PrunedRunTime(const RunObserver& clockAndFormats);

    static constexpr int kTextPixels = 15;  // the progress text's size where it fits

    const SolveControls& controls_;
    const SearchSettings& search_;
    const RunSignals& signals_;
    SolveEngine engine_ = SolveEngine::Exhaustive;  // the engine of the run in progress, or the last
    double runStart_ = 0;                           // the clock at the start of the run
    SettledEstimate estimate_;
};

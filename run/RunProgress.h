#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "run/RunClock.h"

class RunObserver;

// What a run shows of its progress, and when: the progress text (noted when
// it was set, so it moves at least twice a second), the time beside it
// (elapsed, with the time left or the rate), the incremental engine's tries
// and level, and the rhythm of the event pumps. The run decides what to
// show; this keeps the times.
class RunProgress {
public:
    explicit RunProgress(RunObserver& observer) : observer_(observer) {}

    // now: the run's start on the observer's clock, in days.
    void Start(double now);
    // The time beside the progress cleared: it would outlive its run.
    void Finish();

    // Runs the observer's event pump, the time beside the progress brought
    // up to date first; NotePumped when the run has read what changed.
    void PumpEvents();
    void NotePumped();
    // Whether a while has passed since the last pump (now: the clock read).
    bool PumpDue(double now) const;

    // Shows a progress text, and notes when.
    void SetProgressText(std::string_view text);
    // Whether the progress text has stood unchanged for a while: the engines
    // then show where they are between their updates, so that it moves at
    // least once a second however long an update takes to come.
    bool ProgressTextDue(double now) const;
    // The incremental engine's progress text: the tries so far and the
    // level the search is at; the tries give the rate beside it.
    void ShowTries(std::uint64_t tries, int level);
    // done of total units of the run's work, for the time left (total 0:
    // not known in advance, the rate is shown instead).
    void NoteWork(std::uint64_t done, std::uint64_t total);

private:
    void ShowRunTime();

    RunObserver& observer_;
    double lastPumpTime_ = 0;  // days
    double lastTextTime_ = 0;  // days: the progress text was last set
    // The run's time as the progress shows it, and the text last shown.
    RunClock runClock_;
    std::string runTimeShown_;
};

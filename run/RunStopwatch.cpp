/*
 * Sums clock stretches in days and converts to seconds only when read.
 */
#include "run/RunStopwatch.h"

namespace {

constexpr double kSecondsPerDay = 86400.0;

}  // namespace

void RunStopwatch::Start(double now) {
    startTime_ = now;
    runTime_ = 0;
    firstSolutionTime_ = 0;
}

double RunStopwatch::Pause(double now) {
    const double sinceStart = now - startTime_;
    // Resume must move startTime_ before the next Pause or Close, or this stretch counts twice.
    runTime_ += sinceStart;
    return sinceStart;
}

double RunStopwatch::RunSeconds() const { return runTime_ * kSecondsPerDay; }

double RunStopwatch::FirstSolutionSeconds() const { return firstSolutionTime_ * kSecondsPerDay; }

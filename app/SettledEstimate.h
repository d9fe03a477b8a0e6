#pragma once

#include <deque>
#include <optional>

// The time a run still needs, told only once it holds. A pruned search
// passes its selections unevenly (a branch left out passes many at once), so
// the time it projects from the work done so far may drift for a long while;
// an estimate is given once the projected whole time has stayed within a
// tenth of itself over the last stretch of the run (a third of the time so
// far, and at least a few seconds).
class SettledEstimate {
public:
    static constexpr double kMinSeconds = 5.0;  // never before this, nor over a shorter stretch
    static constexpr double kTolerance = 0.1;   // the drift allowed over the stretch, as a fraction

    // A new run.
    void Start() { samples_.clear(); }
    // At elapsed seconds of the run, fraction (0 to 1) of its work done: the
    // seconds it still needs once the estimate has settled, else nothing.
    std::optional<double> Note(double elapsed, double fraction);

private:
    struct Sample {
        double Elapsed;
        double Projected;  // the whole run's time as the work so far projects it
    };
    std::deque<Sample> samples_;
};

#pragma once

// A run's clock, in days as the observer's clock reads: the run time leaves
// out every stretch spent recording a solution, and the first solution's time
// is measured from the run's start.
class RunStopwatch {
public:
    void Start(double now);
    // The clock stops as a solution comes; the time since the start when it
    // is the run's first.
    double Pause(double now);
    void Resume(double now) { startTime_ = now; }
    // At the summary: the last stretch is added.
    void Close(double now) { runTime_ += now - startTime_; }
    void NoteFirstSolution(double sinceStart) { firstSolutionTime_ = sinceStart; }

    double RunSeconds() const;
    double FirstSolutionSeconds() const;

private:
    double startTime_ = 0;  // the clock runs from here (moved on past each recording)
    double runTime_ = 0;
    double firstSolutionTime_ = 0;
};

#pragma once

// The search stage: a run's plan (WalkPlan: its levels over the compiled
// equations, the values, the mode) and its signals in; out, every full
// assignment that satisfies the equations, in the order a plain one-thread
// search meets them, one at a time (WalkRunner::Next, this file), on one
// thread or split over several (ThreadedSearch). The kernel (SelectionSearch
// and its parts) searches one level; LevelWalk walks the levels. The search
// knows no observer: it polls the run's signals and calls the run's
// checkpoint, which returns nothing.

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "lang/ValueArray.h"
#include "search/LevelWalk.h"
#include "search/MetSolutions.h"
#include "search/SearchSettings.h"
#include "search/SelectionSearch.h"
#include "search/StartSequence.h"
#include "search/ThreadedSearch.h"
#include "search/WalkPlan.h"

// Where the run meets its search, on the caller's thread: at every tick of
// the walk there, and about every 50 ms while it waits for the threads of a
// split run. The run shows its progress and runs events there; a stop asked
// for and the options changed meanwhile reach the search through the run's
// signals, nothing comes back from here.
class RunCheckpoint {
public:
    virtual ~RunCheckpoint() = default;
    virtual void Tick(const LevelWalk& walk) = 0;
    virtual void Waiting(const ThreadedSearch& threads) = 0;
};

// One run's walk, on the caller's thread or, once it has gone on for a short
// while, spread over threads from where it stands; the caller meets the same
// solutions in the same order either way. A part of a run (see WalkParts)
// walks its subtrees one after another, each as such a walk.
class WalkRunner final : private WalkHooks, private ThreadedHooks {
public:
    // counting: a count run (see ThreadOptions::Counting); firstPaths: its
    // values repeat, so solutions on other paths are told apart.
    void Start(const WalkPlan& plan, const WalkStart& start, const RunSignals& signals, bool counting,
               bool firstPaths, const SearchSettings& settings, RunCheckpoint& checkpoint);
    // The walks of starts in turn, as one walk that meets their solutions in
    // that order; none: a walk that meets nothing.
    void Start(const WalkPlan& plan, std::vector<WalkStart> starts, const RunSignals& signals, bool counting,
               bool firstPaths, const SearchSettings& settings, RunCheckpoint& checkpoint);
    SearchResult Next();
    // The last Found solution, and whether it lies on its first path.
    const ValueArray& Assignment() const;
    bool FirstPath() const;
    // The Tag of the start the last Found solution came from.
    std::uint64_t Tag() const { return split_ ? threadedSearch_.Tag() : walk_->Tag(); }
    // After a solution was recorded: whether a count run's table is full.
    void Recorded(bool tableFull);
    // The work toward the next tick starts again (on one thread).
    void RestartWork() {
        if (!split_) walk_->SetWork(0);
    }
    // Ends a split run's threads (a stop, or the limit).
    void Stop();
    // A split run's threads: paused at their next tick, and resumed (see
    // ThreadedSearch::Pause); nothing on one thread.
    void PauseThreads() {
        if (split_) threadedSearch_.Pause();
    }
    void ResumeThreads() {
        if (split_) threadedSearch_.Resume();
    }
    // The walk ends where it stands (its count done some other way): Next
    // returns Stopped from the walk's next tick, or at once while it waits
    // for the threads.
    void EndWalk() {
        ended_ = true;
        if (split_) threadedSearch_.RequestStop();
    }

    bool Split() const { return split_; }
    // The level the walk on the caller's thread was at when the run was split.
    int SplitLevel() const { return splitLevel_; }
    const LevelWalk& Walk() const { return *walk_; }
    const ThreadedSearch& Threads() const { return threadedSearch_; }
    // The whole run's work so far (see LevelWalk): the walk's, or split,
    // every thread's too, and that of the starts walked before.
    std::uint64_t Tried() const { return starts_.Before().Tried + (split_ ? threadedSearch_.Tried() : walk_->Tried()); }
    std::uint64_t Passed() const {
        return starts_.Before().Passed + (split_ ? threadedSearch_.Passed() : walk_->Passed());
    }
    // Past a full table, the solutions the threads counted.
    std::uint64_t Counted() const { return starts_.Before().Counted + (split_ ? threadedSearch_.Counted() : 0); }

private:
    using Clock = std::chrono::steady_clock;

    bool TrialOver(const LevelWalk& walk) const;
    void Begin();
    bool NextStart();
    SearchResult NextOfStart();
    bool SplitNow();
    SearchResult NextAlone();
    void WalkAgainAlone();
    bool Tick(const LevelWalk& walk) override;
    void Waiting(const ThreadedSearch& threads) override { checkpoint_->Waiting(threads); }

    RunCheckpoint* checkpoint_ = nullptr;
    const RunSignals* signals_ = nullptr;
    const WalkPlan* plan_ = nullptr;
    SearchSettings settings_;
    bool counting_ = false;    // a count run
    bool firstPaths_ = false;  // solutions off their first paths are told apart
    // The starts of a part. A split run takes up the starts after the one
    // it was split in.
    StartSequence starts_;
    WalkStart start_;  // the current start, as its walk was started
    bool splitTookTheRest_ = false;
    bool splitFailed_ = false;
    MetSolutions met_;
    Clock::time_point started_{};
    bool mayTrySplit_ = false;
    bool switching_ = false;  // the walk was paused to be split
    bool tableFull_ = false;
    bool ended_ = false;
    bool split_ = false;
    int splitLevel_ = 1;
    std::unique_ptr<LevelWalk> walk_ = std::make_unique<LevelWalk>();
    ThreadedSearch threadedSearch_;
};

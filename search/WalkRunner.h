#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "search/LevelWalk.h"
#include "search/SelectionSearch.h"
#include "search/ThreadStarter.h"
#include "search/ThreadedSearch.h"
#include "lang/ValueArray.h"
#include "search/WalkPlan.h"

#include "search/SearchSettings.h"

// How a run hears from its walk: at the ticks of the walk on the caller's
// thread, and while it waits for the threads of a split one.
class RunHooks {
public:
    virtual ~RunHooks() = default;
    virtual SearchTick Tick(const LevelWalk& walk) = 0;
    // True: stop.
    virtual bool Waiting(const ThreadedSearch& threads) = 0;
};

// One run's walk, on the caller's thread or, once it has gone on for a short
// while, spread over threads from where it stands; the caller meets the same
// solutions in the same order either way.
class WalkRunner final : private WalkHooks, private ThreadedHooks {
public:
    // counting: a count run (see ThreadOptions::Counting); firstPaths: its
    // values repeat, so solutions on other paths are told apart.
    void Start(const WalkPlan& plan, const WalkStart& start, bool exactDivision, bool counting, bool firstPaths,
               const SearchSettings& settings, RunHooks& hooks);
    SearchResult Next();
    // The last Found solution, and whether it lies on its first path.
    const ValueArray& Assignment() const;
    bool FirstPath() const;
    // After a solution was recorded: the options now (events ran), and
    // whether a count run's table is full.
    void Recorded(bool exactDivision, bool repeat, bool tableFull);
    // The work toward the next tick starts again (on one thread).
    void RestartWork() {
        if (!split_) walk_->SetWork(0);
    }
    // While a split run is waited for: the division option now.
    void SetExactDivision(bool exactDivision);
    // Ends a split run's threads (a stop, or the limit).
    void Stop();

    bool Split() const { return split_; }
    // The level the walk on the caller's thread was at when the run was split.
    int SplitLevel() const { return splitLevel_; }
    const LevelWalk& Walk() const { return *walk_; }
    const ThreadedSearch& Threads() const { return threadedSearch_; }
    // The whole run's work so far (see LevelWalk): the walk's, or split,
    // every thread's too.
    std::uint64_t Tried() const { return split_ ? threadedSearch_.Tried() : walk_->Tried(); }
    std::uint64_t Passed() const { return split_ ? threadedSearch_.Passed() : walk_->Passed(); }
    // Past a full table, the solutions the threads counted.
    std::uint64_t Counted() const { return split_ ? threadedSearch_.Counted() : 0; }

private:
    using Clock = std::chrono::steady_clock;

    bool TrialOver(const LevelWalk& walk) const;
    bool SplitNow();
    SearchTick Tick(const LevelWalk& walk) override;
    bool Waiting(const ThreadedSearch& threads) override { return hooks_->Waiting(threads); }

    RunHooks* hooks_ = nullptr;
    const WalkPlan* plan_ = nullptr;
    bool counting_ = false;    // a count run
    bool firstPaths_ = false;  // solutions off their first paths are told apart
    int threads_ = 1;
    ThreadStarter starter_;
    bool mayTrySplit_ = false;
    Clock::time_point started_{};
    bool switching_ = false;  // the walk was paused to be split
    bool tableFull_ = false;
    bool split_ = false;
    int splitLevel_ = 1;
    std::unique_ptr<LevelWalk> walk_ = std::make_unique<LevelWalk>();
    ThreadedSearch threadedSearch_;
};

#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "core/LevelWalk.h"
#include "core/SelectionSearch.h"
#include "core/ThreadStarter.h"
#include "core/ThreadedSearch.h"
#include "core/ValueArray.h"
#include "core/WalkPlan.h"

struct TSearchSettings;

// How a run hears from its walk: at the ticks of the walk on the caller's
// thread, and while it waits for the threads of a split one.
class TRunHooks {
public:
    virtual ~TRunHooks() = default;
    virtual TSearchTick Tick(const TLevelWalk& walk) = 0;
    // True: stop.
    virtual bool Waiting(const TThreadedSearch& threads) = 0;
};

// One run's walk, on the caller's thread or, once it has gone on for a short
// while, spread over threads from where it stands; the caller meets the same
// solutions in the same order either way.
class TWalkRunner final : private TWalkHooks, private TThreadedHooks {
public:
    // counting: a count run (see TThreadOptions::Counting); firstPaths: its
    // values repeat, so solutions on other paths are told apart.
    void Start(const TWalkPlan& plan, const TWalkStart& start, bool exactDivision, bool counting, bool firstPaths,
               const TSearchSettings& settings, TRunHooks& hooks);
    TSearchResult Next();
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
    const TLevelWalk& Walk() const { return *walk_; }
    const TThreadedSearch& Threads() const { return threadedSearch_; }
    // The whole run's work so far (see TLevelWalk): the walk's, or split,
    // every thread's too.
    std::uint64_t Tried() const { return split_ ? threadedSearch_.Tried() : walk_->Tried(); }
    std::uint64_t Passed() const { return split_ ? threadedSearch_.Passed() : walk_->Passed(); }
    // Past a full table, the solutions the threads counted.
    std::uint64_t Counted() const { return split_ ? threadedSearch_.Counted() : 0; }

private:
    using TClock = std::chrono::steady_clock;

    bool TrialOver(const TLevelWalk& walk) const;
    bool SplitNow();
    TSearchTick Tick(const TLevelWalk& walk) override;
    bool Waiting(const TThreadedSearch& threads) override { return hooks_->Waiting(threads); }

    TRunHooks* hooks_ = nullptr;
    const TWalkPlan* plan_ = nullptr;
    bool counting_ = false;    // a count run
    bool firstPaths_ = false;  // solutions off their first paths are told apart
    int threads_ = 1;
    TThreadStarter starter_;
    bool mayTrySplit_ = false;
    TClock::time_point started_{};
    bool switching_ = false;  // the walk was paused to be split
    bool tableFull_ = false;
    bool split_ = false;
    int splitLevel_ = 1;
    std::unique_ptr<TLevelWalk> walk_ = std::make_unique<TLevelWalk>();
    TThreadedSearch threadedSearch_;
};

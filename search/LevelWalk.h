#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "lang/ValueArray.h"
#include "search/CopyOrder.h"
#include "search/DomainHandOver.h"
#include "search/PathLevels.h"
#include "search/RunSignals.h"
#include "search/SearchPlan.h"
#include "search/SelectionSearch.h"
#include "search/WalkStart.h"
#include "search/WalkPlan.h"

enum class WalkEvent : std::uint8_t {
    Found,    // Assignment() holds a full assignment that satisfies every level
    Done,     // the walk (or the chunk) is finished
    Stopped,  // a tick asked to stop; Next() would go on from here
};

class LevelWalk;

// Whoever drives a walk, at a tick every TickInterval units of work
// (equations tested in a plain walk, positions placed in a pruned one, and in
// a plain incremental walk the pass that finds a level used up): the runner
// on the caller's thread, a thread of a split run. True pauses the walk
// there (Next then returns Stopped and would go on from there). The options
// and a stop request come from the run's signals, read right after.
class WalkHooks {
public:
    virtual ~WalkHooks() = default;
    virtual bool Tick(const LevelWalk& walk) = 0;
};

// The one walk both engines make over the kernel: depth first through the
// levels of a plan, each level's choices from a kernel search over the values
// it is handed, reporting every full assignment in the order a plain search
// meets them. One thread runs a walk from level 1; in a split run it gives
// later parts of itself to other walks as chunks, which may give on in turn.
// Every piece of mutable state is the walk's own; the plan is only read.
//
// A pruned incremental walk runs its levels as one kernel search of the
// whole path where that meets the same choices in the same order (see
// PathLevels), until an option changes: the rest of the path is then walked
// level by level, as chunks, each level reading the options as it is
// entered. Level by level, each level's search starts from the domains the
// one above narrowed (see DomainHandOver), while the repeat option stays.
class LevelWalk final : private SearchHooks {
public:
    LevelWalk() = default;
    LevelWalk(const LevelWalk&) = delete;
    LevelWalk& operator=(const LevelWalk&) = delete;

    // counting: keep FirstPath for every Found (a count run whose values
    // repeat); otherwise it reads true. The walk follows the signals' repeat
    // option (read as each level is entered) unless it keeps the start's.
    void Start(const WalkPlan& plan, WalkHooks& hooks, const WalkStart& start, const RunSignals& signals,
               bool counting, bool followRepeat = true);
    WalkEvent Next();
    // Who hears the walk's ticks from now on.
    WalkHooks& Hooks() const { return *hooks_; }
    void SetHooks(WalkHooks& hooks) { hooks_ = &hooks; }
    // From now on the repeat option stays as it is (a split run's threads
    // keep the one it was split with).
    void KeepRepeat();
    bool Repeat() const { return repeat_; }

    // At Found: every variable's value, slot 0 their count.
    const ValueArray& Assignment() const { return found_; }
    // The Tag of the walk's start.
    std::uint64_t Tag() const { return tag_; }
    // At Found: whether every level took, for each of its variables, the
    // first entry of its value still free, the path on which a count meets
    // each distinct solution once.
    bool FirstPath() const { return firstPath_; }
    // The selection the running level tries now (at a tick).
    const ValueArray& Current() const;
    // What the levels' loops leave in their scratch slots: each level's
    // choice in slots 1..its positions as it makes it; slot 0 the count,
    // 0 once a level's selections are used up.
    const ValueArray& Scratch() const { return scratch_; }

    // Hands later work of the walk to other walks (atTick: from inside one
    // of its ticks; else between two calls of Next), at least `wanted`
    // chunks where it can, appended to given in walk order; this walk then
    // leaves them out, and every solution it still meets comes before
    // theirs. False when it has nothing it can give.
    bool GiveLater(std::vector<WalkStart>& given, bool atTick, int wanted);

    // The level whose search runs (running as one path, the level whose
    // position the path's search is at).
    int Depth() const;
    // Selections tried (in a plain incremental walk, passes made) since Start.
    std::uint64_t Tried() const;
    // Selections passed, tried or in branches left out, since Start (in the
    // one level of an exhaustive walk: where its enumeration stands).
    std::uint64_t Passed() const;
    // How far the walk has come, 0 to 1, from where each level's
    // enumeration stands: a rough guide to how much of it is left.
    double Progress() const;
    // Work since the last tick, carried from level to level.
    std::int32_t Work() const { return work_; }
    void SetWork(std::int32_t work) { work_ = work; }

private:
    struct LevelFrame {
        SearchWorker Worker;
        ValueArray A{};
        ValueArray B{};
        bool Usable = false;
        bool Partial = false; // a chunk's part of a level's visit
        bool Repeat = false;
        bool FirstPathAbove = true;
        bool Exact = true;    // the options the worker last took
        bool LaterRepeats = false;
        std::uint64_t TriedAtChoice = 0;
        const SearchPlan* Plan = nullptr;  // the worker's
        LevelLink Link;  // from the level above's plan to this level's
        bool Remaining = false;  // B is RemainingValues of the digits for A
    };

    LevelFrame& Frame(int k);
    void Enter(int k, const ValueArray& A, const ValueArray& B, bool firstPath, const WalkStart* chunk,
               DomainHandOver* handed = nullptr, bool remaining = false);
    DomainHandOver* HandOver(LevelFrame& f, DomainHandOver& handOver);
    bool NextValues(const LevelFrame& f, const ValueArray& W, ValueArray& next, DomainHandOver& handOver) const;
    const SearchPlan* PlanOf(int k, LevelFrame& f, const WalkStart* chunk);
    bool PathOptionsChanged() const { return exact_ != path_.Exact || repeat_ != path_.Repeat; }
    WalkEvent PathFound(const LevelFrame& f);
    bool LeavePath();
    bool ChunkOfPath(const LevelFrame& f, int depth, int item, WalkStart& chunk);
    bool StartPending();
    bool GivePending(std::vector<WalkStart>& given, int wanted);
    bool Leave();
    WalkEvent Chosen(LevelFrame& f);
    bool TakesFirstEntries(const LevelFrame& f) const;
    SearchTick Tick(const SearchWorker& worker) override;
    SearchTick TickHere();
    void ReadOptions();
    void KeepCopies();

    const WalkPlan* plan_ = nullptr;
    WalkHooks* hooks_ = nullptr;
    const RunSignals* signals_ = nullptr;
    bool counting_ = false;
    bool followRepeat_ = true;
    // Pruned, while the options stay as the run began with them: the levels
    // pass the copies of their choices over.
    CopySkipping copies_;
    bool exact_ = true;
    bool repeat_ = false;
    // Pruned incremental: each level hands the next the domains it narrowed
    // (see DomainHandOver), until the repeat option changes during the walk.
    bool handing_ = false;
    // The walk runs as one path (the frame of level from_) while On, with
    // the options Exact and Repeat; Leave: an option changed at a tick of
    // its search, which was paused there; Stop: that search's caller asked
    // it to stop at its last tick, not yet answered. After a path was left,
    // what is left of it (Pending) is walked in turn.
    struct OnePath {
        bool On = false;
        bool Allowed = false;
        bool Exact = true;
        bool Repeat = false;
        bool Leave = false;
        bool Stop = false;
        PathLevels Levels;
        std::vector<WalkStart> Pending;
        std::size_t NextPending = 0;
    };
    OnePath path_;
    int from_ = 1;
    std::uint64_t tag_ = 0;
    int depth_ = 0;
    std::int32_t work_ = 0;
    std::vector<std::unique_ptr<LevelFrame>> frames_;  // by level
    std::uint64_t finishedTried_ = 0;
    std::uint64_t finishedPassed_ = 0;
    ValueArray found_{};
    bool firstPath_ = true;
    ValueArray scratch_{};
};

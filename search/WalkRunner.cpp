#include "search/WalkRunner.h"

#include <algorithm>
#include <chrono>

#include "search/CopyOrder.h"
#include "search/SearchSettings.h"

namespace {

using Clock = std::chrono::steady_clock;

// A run is split once its first stretch on one thread has lasted
// kTrialTime, or sooner, from kShortestTrial on, once what is left of it
// (by how far its enumeration has come, a rough guide) looks long enough to
// outweigh starting threads. The guide can be far out early on: a run of a
// few milliseconds split after two of them ended later than on one thread.
constexpr auto kTrialTime = std::chrono::milliseconds(10);
constexpr auto kShortestTrial = std::chrono::milliseconds(4);
constexpr double kLeftWorthSplitting = 0.004;  // seconds
// While the threads search, the window is served this often.
constexpr int kWaitMilliseconds = 50;

}  // namespace

void WalkRunner::Start(const WalkPlan& plan, const WalkStart& start, const RunSignals& signals, bool counting,
                       bool firstPaths, const SearchSettings& settings, RunCheckpoint& checkpoint) {
    Start(plan, std::vector<WalkStart>{start}, signals, counting, firstPaths, settings, checkpoint);
}

void WalkRunner::Start(const WalkPlan& plan, std::vector<WalkStart> starts, const RunSignals& signals, bool counting,
                       bool firstPaths, const SearchSettings& settings, RunCheckpoint& checkpoint) {
    checkpoint_ = &checkpoint;
    signals_ = &signals;
    plan_ = &plan;
    settings_ = settings;
    counting_ = counting;
    firstPaths_ = counting && firstPaths;
    starts_.Reset(std::move(starts));
    tableFull_ = false;
    splitTookTheRest_ = splitFailed_ = false;
    met_.Clear();
    started_ = Clock::now();
    if (starts_.Empty()) {
        split_ = switching_ = mayTrySplit_ = false;
        return;
    }
    Begin();
}

// The walk of one start, trying a split as a run does (a start after the
// first splits at its first tick once the run's trial is over), unless a
// split run failed before: what it handed on may still be left out. Where
// a default run's walks meet the copies of its solutions from a split on
// (see LevelWalk::KeepRepeat), a walk that may be split meets them from its
// start: walked again alone after a failed split, it then meets what the
// run met before, in its order, and leaves out just those.
void WalkRunner::Begin() {
    start_ = starts_.Current();
    met_.Begin();
    split_ = switching_ = false;
    splitLevel_ = 1;
    mayTrySplit_ = settings_.Threads > 1 && !splitFailed_;
    if (mayTrySplit_ && !counting_ && Divides(*plan_)) start_.KeepsCopies = true;
    walk_->Start(*plan_, *this, start_, *signals_, firstPaths_);
    if (mayTrySplit_ && settings_.ForceSplit) {
        mayTrySplit_ = false;
        SplitNow();
    }
}

// The walk of the start walked now has ended: its work joins that of the
// starts before, and the next start's walk begins. False when none is left.
bool WalkRunner::NextStart() {
    if (splitTookTheRest_ || !starts_.HasNext()) return false;
    starts_.Advance({Tried(), Passed(), Counted()});
    Begin();
    return true;
}

// A run is first walked on the caller's thread; one that its trial does not
// finish is split: the walk pauses at a tick and goes on with threads.
bool WalkRunner::Tick(const LevelWalk& walk) {
    checkpoint_->Tick(walk);
    if (ended_) return true;
    if (signals_->StopRequested() || !mayTrySplit_ || !TrialOver(walk)) return false;
    mayTrySplit_ = false;
    switching_ = true;
    return true;
}

bool WalkRunner::TrialOver(const LevelWalk& walk) const {
    const Clock::duration elapsed = Clock::now() - started_;
    if (elapsed < kShortestTrial) return false;
    if (elapsed >= kTrialTime) return true;
    const double progress = walk.Progress();
    if (progress <= 0) return true;
    const double seconds = std::chrono::duration<double>(elapsed).count();
    return seconds * (1 - progress) / progress >= kLeftWorthSplitting;
}

bool WalkRunner::SplitNow() {
    ThreadOptions options;
    options.Threads = settings_.Threads;
    options.Counting = counting_;
    options.FirstPaths = firstPaths_;
    // A count whose table is full already: the threads count from the start.
    options.CountFromStart = tableFull_;
    options.Starter = settings_.StartThread;
    splitLevel_ = std::max(walk_->Depth(), 1);
    split_ = threadedSearch_.Start(*plan_, *walk_, *signals_, options, starts_.Later());
    splitTookTheRest_ = split_;
    if (!split_ && threadedSearch_.Failed()) WalkAgainAlone();
    return split_;
}

SearchResult WalkRunner::Next() {
    if (starts_.Empty()) return SearchResult::Done;
    for (;;) {
        const SearchResult result = NextOfStart();
        if (result != SearchResult::Done || !NextStart()) return result;
    }
}

SearchResult WalkRunner::NextOfStart() {
    if (split_) {
        const SearchResult result = threadedSearch_.Next(this, kWaitMilliseconds);
        if (result == SearchResult::Found) met_.MetSplit();
        if (result != SearchResult::Stopped || !threadedSearch_.Failed()) return result;
        WalkAgainAlone();
    }
    for (;;) {
        const SearchResult result = NextAlone();
        if (result != SearchResult::Found || !met_.MetBefore(firstPaths_, walk_->FirstPath())) return result;
    }
}

SearchResult WalkRunner::NextAlone() {
    switch (walk_->Next()) {
        case WalkEvent::Found:
            met_.MetAlone();
            return SearchResult::Found;
        case WalkEvent::Stopped:
            if (!switching_) return SearchResult::Stopped;
            switching_ = false;
            SplitNow();
            return split_ ? NextOfStart() : NextAlone();  // split, or the walk goes on from its pause
        default:
            return SearchResult::Done;
    }
}

// Memory a split run needed could not be had: its threads are gone, and what
// they found on the way is lost. The run goes on on the caller's thread as a
// run that was never split, from the start, leaving out the solutions the
// caller met already (see MetSolutions).
void WalkRunner::WalkAgainAlone() {
    split_ = false;
    mayTrySplit_ = false;
    splitTookTheRest_ = false;
    splitFailed_ = true;
    met_.WalkAgain();
    walk_ = std::make_unique<LevelWalk>();
    walk_->Start(*plan_, *this, start_, *signals_, firstPaths_);
}

const ValueArray& WalkRunner::Assignment() const { return split_ ? threadedSearch_.Assignment() : walk_->Assignment(); }

bool WalkRunner::FirstPath() const { return split_ ? threadedSearch_.FirstPath() : walk_->FirstPath(); }

void WalkRunner::Recorded(bool tableFull) {
    tableFull_ = tableFull;
    if (split_ && tableFull) threadedSearch_.CountOnly();
}

void WalkRunner::Stop() {
    if (!split_) return;
    threadedSearch_.RequestStop();
    threadedSearch_.Next(nullptr, kWaitMilliseconds);  // ends and joins the threads
}

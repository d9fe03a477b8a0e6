#include "core/WalkRunner.h"

#include <algorithm>
#include <chrono>

#include "core/SolveSession.h"

namespace {

using TClock = std::chrono::steady_clock;

// A run is split once its first stretch on one thread has lasted
// kTrialTime, or sooner, from kShortestTrial on, once what is left of it
// (by how far its enumeration has come, a rough guide) looks long enough to
// outweigh splitting: starting threads, finding a cut, walking the stretch
// again.
constexpr auto kTrialTime = std::chrono::milliseconds(10);
constexpr auto kShortestTrial = std::chrono::milliseconds(2);
constexpr double kLeftWorthSplitting = 0.004;  // seconds
// Chunks per thread the cut should give, so that uneven chunks even out; and
// how long finding the cut may take, for one cut tried and for all.
constexpr std::uint64_t kChunksPerThread = 32;
constexpr auto kCutWalkTime = std::chrono::milliseconds(20);
constexpr auto kCutPickTime = std::chrono::milliseconds(100);
// While the threads search, the window is served this often.
constexpr int kWaitMilliseconds = 50;

// A walk down to a cut with no one to hear it: it ends at its time, at a
// stop request (for which it lets events run), or at a number of nodes.
class TQuietWalk final : public TWalkHooks {
public:
    TQuietWalk(TRunHooks& run, TClock::time_point end) : run_(run), end_(end) {}
    TSearchTick Tick(const TLevelWalk& walk) override {
        Stopped = run_.StopAsked();
        OutOfTime = TClock::now() >= end_;
        TSearchTick tick;
        tick.Stop = Stopped || OutOfTime;
        tick.ExactDivision = walk.ExactDivision();
        tick.LaterAllItems = walk.Repeat();
        return tick;
    }
    // Walks until the end or `most` nodes; how many it met.
    std::uint64_t CountNodes(TLevelWalk& walk, std::uint64_t most) {
        std::uint64_t count = 0;
        while (count < most && walk.Next() == TWalkEvent::Node) ++count;
        return count;
    }
    bool Stopped = false;
    bool OutOfTime = false;

private:
    TRunHooks& run_;
    TClock::time_point end_;
};

}  // namespace

void TWalkRunner::Start(const TWalkPlan& plan, const TWalkStart& start, bool exactDivision, bool counting,
                        bool firstPaths, const TSearchSettings& settings, TRunHooks& hooks) {
    hooks_ = &hooks;
    plan_ = &plan;
    start_ = start;
    exactAtStart_ = exactDivision;
    counting_ = counting;
    firstPaths_ = counting && firstPaths;
    threads_ = settings.Threads;
    starter_ = settings.StartThread;
    split_ = switching_ = false;
    cut_ = TWalkCut{};
    delivered_ = skip_ = metBefore_ = 0;
    tableFull_ = false;
    mayTrySplit_ = settings.Threads > 1;
    started_ = TClock::now();
    if (mayTrySplit_ && settings.ForceSplit && SplitNow(exactDivision, true)) return;
    walk_->Start(plan, *this, start, TWalkCut{}, exactDivision, firstPaths_);
}

// A run is first walked on the caller's thread; one that its trial time does
// not finish is split where a cut gives chunks enough, the threads walking
// it again from the start, and the solutions already handed on are passed
// over. Not when the options changed meanwhile: the walk again would not
// meet the same ones.
TSearchTick TWalkRunner::Tick(const TLevelWalk& walk) {
    TSearchTick tick = hooks_->Tick(walk);
    if (!tick.Stop && mayTrySplit_ && TrialOver(walk)) {
        mayTrySplit_ = false;
        switching_ = tick.ExactDivision == exactAtStart_ && tick.LaterAllItems == start_.Repeat;
        tick.Stop = switching_;
    }
    return tick;
}

bool TWalkRunner::TrialOver(const TLevelWalk& walk) const {
    const TClock::duration elapsed = TClock::now() - started_;
    if (elapsed < kShortestTrial) return false;
    if (elapsed >= kTrialTime) return true;
    const double progress = walk.Progress();
    if (progress <= 0) return true;
    const double seconds = std::chrono::duration<double>(elapsed).count();
    return seconds * (1 - progress) / progress >= kLeftWorthSplitting;
}

bool TWalkRunner::SplitNow(bool exactDivision, bool force) {
    if (!PickCut(exactDivision, force)) return false;
    TThreadOptions options;
    options.Threads = threads_;
    options.Cut = cut_;
    options.Counting = counting_;
    options.FirstPaths = firstPaths_;
    // A count whose table is full already: the threads count from the
    // start, the solutions met before the split taken off their count.
    options.CountFromStart = tableFull_;
    options.Starter = starter_;
    split_ = threadedSearch_.Start(*plan_, start_, exactDivision, options);
    return split_;
}

// The first cut, in walk order (the first positions of level 1, then each
// later level's entry and its first positions), that gives chunks enough,
// found by quiet walks down to it; else the one that gave the most.
bool TWalkRunner::PickCut(bool exactDivision, bool force) {
    const TWalkPlan& plan = *plan_;
    const std::uint64_t wanted = kChunksPerThread * static_cast<std::uint64_t>(threads_);
    const TClock::time_point pickEnd = TClock::now() + kCutPickTime;
    TWalkCut best;
    std::uint64_t bestNodes = 0;
    for (int k = 1; k <= plan.Levels(); ++k) {
        for (int depth = k == 1 ? 1 : 0; depth < plan.Level(k).Positions || (depth == 0 && k > 1); ++depth) {
            const TWalkCut cut{k, depth};
            if (best.Level == 0) best = cut;
            TQuietWalk walk(*hooks_, std::min(TClock::now() + kCutWalkTime, pickEnd));
            quiet_->Start(plan, walk, start_, cut, exactDivision, false);
            const std::uint64_t nodes = walk.CountNodes(*quiet_, wanted);
            if (walk.Stopped) return false;
            if (nodes > bestNodes) {
                best = cut;
                bestNodes = nodes;
            }
            if (nodes >= wanted || walk.OutOfTime) {
                cut_ = nodes > 0 ? cut : best;
                return nodes > 0 || bestNodes > 0 || force;
            }
            if (depth == 0 && plan.Level(k).Positions == 0) break;
        }
    }
    cut_ = best;
    return best.Level > 0 && (bestNodes > 0 || force);
}

TSearchResult TWalkRunner::Next() {
    if (split_) return NextFromThreads();
    switch (walk_->Next()) {
        case TWalkEvent::Found:
            if (!firstPaths_ || walk_->FirstPath()) ++delivered_;  // what the threads would hand on
            return TSearchResult::Found;
        case TWalkEvent::Stopped:
            if (!switching_) return TSearchResult::Stopped;
            switching_ = false;
            if (!SplitNow(walk_->ExactDivision(), false)) return Next();  // the walk goes on from its pause
            if (counting_ && tableFull_) metBefore_ = delivered_;
            else skip_ = delivered_;
            return NextFromThreads();
        default:
            return TSearchResult::Done;
    }
}

TSearchResult TWalkRunner::NextFromThreads() {
    for (;;) {
        const TSearchResult result = threadedSearch_.Next(this, kWaitMilliseconds);
        if (result != TSearchResult::Found || skip_ == 0) return result;
        if (--skip_ == 0 && tableFull_) threadedSearch_.CountOnly();
    }
}

const ValueArray& TWalkRunner::Assignment() const { return split_ ? threadedSearch_.Assignment() : walk_->Assignment(); }

bool TWalkRunner::FirstPath() const { return split_ ? threadedSearch_.FirstPath() : walk_->FirstPath(); }

// A stopped count may have counted fewer than the caller met: the larger
// of the two is the most it can say.
std::uint64_t TWalkRunner::Counted() const {
    if (!split_) return 0;
    const std::uint64_t counted = threadedSearch_.Counted();
    return counted > metBefore_ ? counted - metBefore_ : 0;
}

void TWalkRunner::Recorded(bool exactDivision, bool repeat, bool tableFull) {
    tableFull_ = tableFull;
    if (!split_) {
        walk_->SetOptions(exactDivision, repeat);
        return;
    }
    threadedSearch_.SetExactDivision(exactDivision);
    if (tableFull && skip_ == 0) threadedSearch_.CountOnly();
}

void TWalkRunner::SetExactDivision(bool exactDivision) {
    if (split_) threadedSearch_.SetExactDivision(exactDivision);
}

void TWalkRunner::Stop() {
    if (!split_) return;
    threadedSearch_.RequestStop();
    threadedSearch_.Next(nullptr, kWaitMilliseconds);  // ends and joins the threads
}

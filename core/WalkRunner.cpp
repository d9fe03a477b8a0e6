#include "core/WalkRunner.h"

#include <algorithm>
#include <chrono>

#include "core/SolveSession.h"

namespace {

using TClock = std::chrono::steady_clock;

// A run that a quiet walk of this long does not finish is split; the time
// is lost when it is not.
constexpr auto kTrialTime = std::chrono::milliseconds(30);
// Chunks per thread the cut should give, so that uneven chunks even out; and
// how long finding the cut may take, for one cut tried and for all.
constexpr std::uint64_t kChunksPerThread = 32;
constexpr auto kCutWalkTime = std::chrono::milliseconds(20);
constexpr auto kCutPickTime = std::chrono::milliseconds(100);
// While the threads search, the window is served this often.
constexpr int kWaitMilliseconds = 50;

// A walk with no one to hear it: it ends at its time, at a stop request (for
// which it lets events run), or at a number of solutions or nodes.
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
    // Walks until the end or `most` events of the kind; how many it met.
    std::uint64_t Count(TLevelWalk& walk, TWalkEvent kind, std::uint64_t most) {
        std::uint64_t count = 0;
        TWalkEvent event = TWalkEvent::Found;
        while (count < most && ((event = walk.Next()) == TWalkEvent::Found || event == TWalkEvent::Node))
            count += event == kind ? 1 : 0;
        Finished = event == TWalkEvent::Done;
        return count;
    }
    bool Stopped = false;
    bool OutOfTime = false;
    bool Finished = false;

private:
    TRunHooks& run_;
    TClock::time_point end_;
};

}  // namespace

void TWalkRunner::Start(const TWalkPlan& plan, const TWalkStart& start, bool exactDivision, bool counting,
                        bool firstPaths, const TSearchSettings& settings, TRunHooks& hooks) {
    hooks_ = &hooks;
    split_ = false;
    cut_ = TWalkCut{};
    if (ChooseSplit(plan, start, exactDivision, counting, settings)) {
        TThreadOptions options;
        options.Threads = settings.Threads;
        options.Cut = cut_;
        options.Counting = counting && firstPaths;
        options.Starter = settings.StartThread;
        split_ = threads_.Start(plan, start, exactDivision, options);
    }
    if (!split_) walk_->Start(plan, *this, start, TWalkCut{}, exactDivision, counting && firstPaths);
}

// A trial walk that does not finish in its time, nor meet the solution limit
// of a run that stops there; then a cut with chunks enough.
bool TWalkRunner::ChooseSplit(const TWalkPlan& plan, const TWalkStart& start, bool exactDivision, bool counting,
                              const TSearchSettings& settings) {
    if (settings.Threads <= 1) return false;
    if (!settings.ForceSplit) {
        TQuietWalk trial(*hooks_, TClock::now() + kTrialTime);
        walk_->Start(plan, trial, start, TWalkCut{}, exactDivision, false);
        const std::uint64_t mostFinds = counting ? UINT64_MAX : static_cast<std::uint64_t>(kMaxSolutions) + 1;
        const std::uint64_t finds = trial.Count(*walk_, TWalkEvent::Found, mostFinds);
        if (trial.Finished || trial.Stopped || finds >= mostFinds) return false;
    }
    return PickCut(plan, start, exactDivision, settings.Threads, settings.ForceSplit);
}

// The first cut, in walk order (the first positions of level 1, then each
// later level's entry and its first positions), that gives chunks enough,
// found by quiet walks down to it; else the one that gave the most.
bool TWalkRunner::PickCut(const TWalkPlan& plan, const TWalkStart& start, bool exactDivision, int threads, bool force) {
    const std::uint64_t wanted = kChunksPerThread * static_cast<std::uint64_t>(threads);
    const TClock::time_point pickEnd = TClock::now() + kCutPickTime;
    TWalkCut best;
    std::uint64_t bestNodes = 0;
    for (int k = 1; k <= plan.Levels(); ++k) {
        for (int depth = k == 1 ? 1 : 0; depth < plan.Level(k).Positions || (depth == 0 && k > 1); ++depth) {
            const TWalkCut cut{k, depth};
            if (best.Level == 0) best = cut;
            TQuietWalk walk(*hooks_, std::min(TClock::now() + kCutWalkTime, pickEnd));
            walk_->Start(plan, walk, start, cut, exactDivision, false);
            const std::uint64_t nodes = walk.Count(*walk_, TWalkEvent::Node, wanted);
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
    if (split_) return threads_.Next(this, kWaitMilliseconds);
    switch (walk_->Next()) {
        case TWalkEvent::Found: return TSearchResult::Found;
        case TWalkEvent::Stopped: return TSearchResult::Stopped;
        default: return TSearchResult::Done;
    }
}

const ValueArray& TWalkRunner::Assignment() const { return split_ ? threads_.Assignment() : walk_->Assignment(); }

bool TWalkRunner::FirstPath() const { return split_ ? threads_.FirstPath() : walk_->FirstPath(); }

void TWalkRunner::Recorded(bool exactDivision, bool repeat, bool tableFull) {
    if (!split_) {
        walk_->SetOptions(exactDivision, repeat);
        return;
    }
    threads_.SetExactDivision(exactDivision);
    if (tableFull) threads_.CountOnly();
}

void TWalkRunner::SetExactDivision(bool exactDivision) {
    if (split_) threads_.SetExactDivision(exactDivision);
}

void TWalkRunner::Stop() {
    if (!split_) return;
    threads_.RequestStop();
    threads_.Next(nullptr, kWaitMilliseconds);  // ends and joins the threads
}

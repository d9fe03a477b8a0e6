// The incremental engine split over threads: one thread walks the top levels
// and hands out each choice of the cut level as a chunk, others walk the
// chunks, and the caller records their solutions in chunk order, so the
// table, the messages and the counts are those of one thread.
#include <algorithm>
#include <chrono>
#include <string>

#include "core/IncrementalEngine.h"
#include "core/LevelSplit.h"
#include "core/LevelWalker.h"
#include "core/Messages.h"
#include "core/SearchPlan.h"
#include "core/SolveSession.h"
#include "core/ThreadedSearch.h"

namespace {

constexpr std::uint64_t kProgressInterval = 1 << 20;  // units of work between progress updates
// While the threads search, the window is served this often.
constexpr int kWaitMilliseconds = 50;
using TClock = std::chrono::steady_clock;

// A run that a quiet walk of this long does not finish is worth splitting;
// the time is lost when it is not. Unless solutions come faster than one
// thread records them (some hundreds of nanoseconds each, a count going on
// past the table): the threads would only wait for it.
constexpr auto kTrialTime = std::chrono::milliseconds(40);
constexpr std::uint64_t kTrialFindsMost = 40'000;
// Chunks per thread the cut level should give, so that uneven chunks even out.
constexpr std::uint64_t kChunksPerThread = 16;
// How long a walk of the top levels may take to count their nodes.
constexpr auto kCutWalkTime = std::chrono::milliseconds(20);

// A quiet walk that ends after a while, and counts the nodes of its cut
// level up to a number.
class TCountingWalk final : public TLevelEvents {
public:
    TCountingWalk(TClock::duration time, std::uint64_t nodes) : end_(TClock::now() + time), nodes_(nodes) {}
    bool Found(const TLevelWalker&) override {
        ++Finds;
        return true;
    }
    bool Node(const TLevelWalker&, const ValueArray&, const ValueArray&) override { return ++Nodes < nodes_; }
    bool Tick(TLevelWalker&) override {
        OutOfTime = TClock::now() >= end_;
        return !OutOfTime;
    }
    std::uint64_t Nodes = 0;
    std::uint64_t Finds = 0;
    bool OutOfTime = false;

private:
    TClock::time_point end_;
    std::uint64_t nodes_;
};

}  // namespace

// The window served while the caller waits; a run already stopped (at the
// limit) is not asked to stop again.
class TIncrementalEngine::TSplitHooks final : public TLevelSplitHooks {
public:
    TSplitHooks(TIncrementalEngine& engine, int cut, bool stopped = false)
        : engine_(engine), cut_(cut), stopped_(stopped) {}
    bool Waiting(const TLevelSplit& split) override { return engine_.SplitWaiting(split, cut_) && !stopped_; }

private:
    TIncrementalEngine& engine_;
    int cut_;
    bool stopped_;
};

// Records s.Assignment, found by a run split over threads, with the
// recording's answer into rc, and passes the division option on. False when
// the answer (the limit) or a stop request ends the run: its threads are then
// stopped and joined.
template <class TRunner>
bool TIncrementalEngine::RecordFromThreads(TRunner& runner, TRecordResult& rc) {
    TSolveSession& s = session_;
    rc = run_.RecordSolution();
    run_.EnableSaveCsv();
    runner.SetExactDivision(s.exactDivision_);
    if (rc == RecordGoOn && !s.StopIsRequested()) return true;
    runner.RequestStop();
    runner.Next(nullptr, kWaitMilliseconds);  // ends and joins the threads
    return false;
}

bool TIncrementalEngine::SolveSplit() {
    const TSolveSession& s = session_;
    if (s.Search.Threads <= 1) return false;
    if (s.EquationSet.EquationCount == 1) return SolveSplitOneLevel();
    if (s.EquationSet.EquationCount < 2) return false;
    auto run = std::make_unique<TLevelRun>();
    if (!PrepareLevelRun(*run)) return false;
    if (!s.Search.ForceSplit && !WorthSplitting(*run)) return false;
    const int cut = PickCut(*run);
    if (cut == 0) return false;
    TLevelSplit split;
    TLevelSplit::TOptions options;
    options.Threads = s.Search.Threads;
    options.Cut = cut;
    options.Every = kProgressInterval;
    split.Start(*run, options, s.exactDivision_);
    const bool exactEnd = RecordSplit(split, *run, cut);
    ShowLastSplitProgress(split, cut, exactEnd);
    return true;
}

// The run as the threads see it: the options as they stand now, for the
// whole run. A plain level whose selection set would be outside its limits
// (which one thread reports at every visit) keeps the run on one thread.
bool TIncrementalEngine::PrepareLevelRun(TLevelRun& run) const {
    const TSolveSession& s = session_;
    run.Prepared = s.prepared_.data();
    run.Levels = s.EquationSet.EquationCount;
    run.Variables = s.runVariables_;
    run.Digits = s.Digits;
    run.Digits[0] = std::clamp(s.DigitCount, 0, kMaxValues);
    run.Repeat = s.repeatValues_;
    run.Pruned = s.Search.Prune;
    run.CheckInterval = run.Pruned ? s.prunedCheckInterval_ : s.clockCheckInterval_;
    ValueArray marks{};
    std::int64_t given = 0;
    auto set = std::make_unique<TComboSet>();
    if (run.Pruned) {
        run.SearchEquations.Prepare(s.EquationSet);
        run.Plans.resize(static_cast<std::size_t>(run.Levels) + 1);
        run.PlanUsable.assign(static_cast<std::size_t>(run.Levels) + 1, 0);
    }
    for (int k = 1; k <= run.Levels; ++k) {
        const auto level = static_cast<std::size_t>(k);
        TOwnVariables variables{};
        const int own = MarkOwnVariables(k, marks, variables);
        run.Own[level] = own;
        for (int i = 0; i < own; ++i)
            run.OwnVariables[level][static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(variables[static_cast<std::size_t>(i)]);
        if (run.Pruned) {
            run.PlanUsable[level] = run.Plans[level].Build(
                run.SearchEquations, LevelShape(k, run.Levels, run.Repeat, own, variables, given)) ? 1 : 0;
        } else {
            const std::int64_t values = run.Repeat ? run.Digits[0] : std::max<std::int64_t>(run.Digits[0] - given, 0);
            if (!set->Configure(static_cast<std::uint16_t>(own), static_cast<std::uint16_t>(values),
                                run.Repeat ? kindOrderedRepeat : kindOrderedDistinct))
                return false;
        }
        given += own;
    }
    return true;
}

bool TIncrementalEngine::WorthSplitting(const TLevelRun& run) const {
    TCountingWalk trial(kTrialTime, UINT64_MAX);
    auto walker = std::make_unique<TLevelWalker>(run);
    TLevelStart start;
    start.Values = run.Digits;
    start.ExactDivision = session_.exactDivision_;
    walker->Walk(start, trial);
    return trial.OutOfTime && trial.Finds <= kTrialFindsMost;
}

// The first level with many nodes per thread, counted by quiet walks of the
// top levels; a level whose walk runs long has enough. The level above the
// last when none has as many (or the search has none at all, unless forced).
int TIncrementalEngine::PickCut(const TLevelRun& run) const {
    const TSolveSession& s = session_;
    const std::uint64_t wanted = kChunksPerThread * static_cast<std::uint64_t>(std::max(s.Search.Threads, 1));
    auto walker = std::make_unique<TLevelWalker>(run);
    for (int cut = 1; cut < run.Levels; ++cut) {
        TCountingWalk walk(kCutWalkTime, wanted);
        TLevelStart start;
        start.Cut = cut;
        start.Values = run.Digits;
        start.ExactDivision = s.exactDivision_;
        walker->Walk(start, walk);
        if (walk.Nodes >= wanted || walk.OutOfTime) return cut;
        if (cut == run.Levels - 1 && (walk.Nodes > 0 || s.Search.ForceSplit)) return cut;
    }
    return 0;
}

// Records the threads' solutions in order, as one thread would have met
// them; the answer of each recording (the limit, a stop asked for meanwhile)
// ends the run as it ends one thread's. True when the run ended where one
// thread's would: at the end of the walk or at the limit.
bool TIncrementalEngine::RecordSplit(TLevelSplit& split, const TLevelRun& run, int cut) {
    TSolveSession& s = session_;
    TSplitHooks hooks(*this, cut);
    splitShown_ = 0;
    splitShownTries_ = 0;
    TSearchResult result = TSearchResult::Found;
    while ((result = split.Next(&hooks, kWaitMilliseconds)) == TSearchResult::Found) {
        const TLevelFind& find = split.Found();
        const TLevelNode& node = split.FoundNode();
        s.Assignment = run.AssignmentBelow(cut + 1, node.Assignment, node.Values, find.Items);
        if (s.counting_) NoteSplitItems(find, run);
        ShowSplitProgress(split, cut);
        TRecordResult rc = RecordGoOn;
        if (!RecordFromThreads(split, rc)) return rc != RecordGoOn;  // the limit: where one thread ends is known
    }
    return result == TSearchResult::Done;
}

// While the threads run ahead and none has a solution for the caller.
bool TIncrementalEngine::SplitWaiting(const TLevelSplit& split, int cut) {
    TSolveSession& s = session_;
    ShowSplitProgress(split, cut);
    run_.Pump();
    return s.StopIsRequested();
}

// The figure of one thread at the read point, once it has passed another
// progress interval: never one that one thread would not have reached.
void TIncrementalEngine::ShowSplitProgress(const TLevelSplit& split, int cut) {
    TSolveSession& s = session_;
    const std::uint64_t intervals = split.UnitsRead() / kProgressInterval;
    if (intervals <= splitShown_) return;
    splitShown_ = intervals;
    splitShownTries_ = s.Search.Prune ? split.TriesRead() : intervals * kProgressInterval;
    run_.ShowTries(splitShownTries_, cut + 1);
}

// The progress text one thread leaves: its last update, found by walking
// again the stretch that holds it, and the counts behind it. Stopped on
// request (Stop, closing the window), where one thread would stand is not
// known: the text shown stays.
void TIncrementalEngine::ShowLastSplitProgress(TLevelSplit& split, int cut, bool exactEnd) {
    TSolveSession& s = session_;
    ShowSplitProgress(split, cut);
    s.TotalTries = static_cast<std::int64_t>(splitShownTries_);
    // The window is served while the stretch is walked again; a stop asked
    // for meanwhile leaves the text shown.
    TSplitHooks hooks(*this, cut, s.StopIsRequested());
    TLevelPoint point;
    if (exactEnd && split.LastProgressPoint(point, &hooks, kWaitMilliseconds)) {
        s.TotalTries = static_cast<std::int64_t>(point.Tries);
        run_.ShowTries(point.Tries, point.Depth);
    }
    s.TriesSinceUpdate = static_cast<std::int32_t>(split.TriesRead() - static_cast<std::uint64_t>(s.TotalTries));
}

// A count reads the entries each level chose where one thread keeps them: in
// the levels' sets.
void TIncrementalEngine::NoteSplitItems(const TLevelFind& find, const TLevelRun& run) {
    TSolveSession& s = session_;
    for (int k = 1; k <= run.Levels; ++k) {
        const auto level = static_cast<std::size_t>(k);
        TComboSet& set = s.LevelSet[level];
        set.SelectionKind = run.Repeat ? kindOrderedRepeat : kindOrderedDistinct;
        for (int i = 0; i < run.Own[level]; ++i)
            set.Choice[static_cast<std::size_t>(i) + 1] = find.Items[run.OwnVariables[level][static_cast<std::size_t>(i)]];
    }
}

// ---- One equation

namespace {

// A quiet trial of a pruned search: ends it after a number of ticks.
class TQuietTrial final : public TSearchHooks {
public:
    TQuietTrial(bool exact, bool repeat) : exact_(exact), repeat_(repeat) {}
    TSearchTick Tick(const TSearchWorker&) override {
        TSearchTick tick;
        tick.Stop = ++ticks_ >= kTrialTicks;
        tick.ExactDivision = exact_;
        tick.LaterAllItems = repeat_;
        return tick;
    }

private:
    // Positions placed, a tick being 2^12 of them: some tenths of a second.
    static constexpr int kTrialTicks = 1 << 9;
    bool exact_;
    bool repeat_;
    int ticks_ = 0;
};

}  // namespace

// A problem of one equation has a single level, which the level split cannot
// cut: its selections are spread over the threads by the leading variables,
// as the exhaustive engine spreads its search, in the same order. A plain
// level's passes are its selections and one more that finds none left; a
// pruned one's progress falls where its work (positions placed) passes each
// progress interval, which the search finds again at the end.
class TIncrementalEngine::TOneLevelHooks final : public TThreadedHooks {
public:
    TOneLevelHooks(TIncrementalEngine& engine, TThreadedSearch& search) : engine_(engine), search_(search) {}
    bool Waiting(const TThreadedSearch&) override {
        engine_.ShowOneLevelProgress(search_);
        engine_.run_.Pump();
        search_.SetExactDivision(engine_.session_.exactDivision_);
        return engine_.session_.StopIsRequested();
    }

private:
    TIncrementalEngine& engine_;
    TThreadedSearch& search_;
};

bool TIncrementalEngine::SolveSplitOneLevel() {
    TSolveSession& s = session_;
    const bool pruned = s.Search.Prune;
    ValueArray marks{};
    TOwnVariables variables{};
    const int own = MarkOwnVariables(1, marks, variables);
    const bool repeat = s.repeatValues_;
    const int items = std::clamp(s.DigitCount, 0, kMaxValues);
    // One thread's loop keeps what the search does not take the same way: a
    // level with nothing to choose, fewer values than variables, a set
    // outside its limits (and its message).
    if (own < 2 || own != s.runVariables_ || items == 0 || (!repeat && own > items)) return false;
    if (!s.LevelSet[1].Configure(static_cast<std::uint16_t>(own), static_cast<std::uint16_t>(items),
                                 repeat ? kindOrderedRepeat : kindOrderedDistinct))
        return false;
    TSearchEquations equations;
    equations.Prepare(s.EquationSet);
    TSearchShape shape = LevelShape(1, 1, repeat, own, variables, 0);
    shape.Mode = pruned ? TSearchMode::Pruned : TSearchMode::Plain;
    TSearchPlan plan;
    if (!plan.Build(equations, shape)) return false;
    TSearchStart start;
    start.Values = s.Digits.data();
    start.Items = items;
    start.ExactDivision = s.exactDivision_;
    start.LaterAllItems = repeat;
    start.TickInterval = pruned ? s.prunedCheckInterval_ : s.clockCheckInterval_;
    if (!s.Search.ForceSplit && !OneLevelWorthSplitting(plan, start)) return false;
    TThreadOptions options;
    options.Threads = s.Search.Threads;
    options.TickInterval = start.TickInterval;
    options.ProgressEvery = pruned ? kProgressInterval : 0;
    TThreadedSearch search;
    if (!search.Start(plan, start, options)) return false;
    RecordOneLevel(search, own);
    return true;
}

// Plain: by its number of selections; pruned: by a quiet trial that does not finish.
bool TIncrementalEngine::OneLevelWorthSplitting(const TSearchPlan& plan, const TSearchStart& start) const {
    if (plan.Mode() == TSearchMode::Plain) return PlainSearchWorthSplitting(start.Items, plan.Positions(), plan.Repeat());
    TSearchStart trial = start;
    trial.TickInterval = 1 << 12;
    TQuietTrial hooks(start.ExactDivision, start.LaterAllItems);
    auto worker = std::make_unique<TSearchWorker>();
    if (!worker->Start(plan, hooks, trial)) return false;
    TSearchResult result = TSearchResult::Found;
    while ((result = worker->Next()) == TSearchResult::Found) {
    }
    return result == TSearchResult::Stopped;
}

// As RecordSplit: the solutions in order through RecordSolution, and at the
// end (or the limit) the progress text and counts one thread leaves.
void TIncrementalEngine::RecordOneLevel(TThreadedSearch& search, int own) {
    TSolveSession& s = session_;
    TOneLevelHooks hooks(*this, search);
    splitShown_ = 0;
    splitShownTries_ = 0;
    TComboSet& set = s.LevelSet[1];
    TSearchResult result = TSearchResult::Found;
    while ((result = search.Next(&hooks, kWaitMilliseconds)) == TSearchResult::Found) {
        s.Assignment = search.Assignment();
        s.Assignment[0] = own;
        for (int i = 1; i <= own; ++i) set.Choice[static_cast<std::size_t>(i)] = search.ItemAt(i);
        ShowOneLevelProgress(search);
        TRecordResult rc = RecordGoOn;
        if (!RecordFromThreads(search, rc)) break;
    }
    if (result != TSearchResult::Stopped) ShowLastOneLevelProgress(search, result == TSearchResult::Done);
    s.TotalTries = static_cast<std::int64_t>(splitShownTries_);
    const std::uint64_t tries = s.Search.Prune ? search.Tried() : OneLevelPasses(search, result == TSearchResult::Done);
    s.TriesSinceUpdate = static_cast<std::int32_t>(tries - splitShownTries_);
}

// Plain: the passes one thread made up to the last solution read, or in all.
std::uint64_t TIncrementalEngine::OneLevelPasses(const TThreadedSearch& search, bool done) const {
    return done ? search.Total() + 1 : search.Passed();
}

// The progress text at the read point, once it has passed another progress
// interval: the plain figure exactly, the pruned one as far as the read point
// (made exact at the end).
void TIncrementalEngine::ShowOneLevelProgress(const TThreadedSearch& search) {
    TSolveSession& s = session_;
    const bool pruned = s.Search.Prune;
    const std::uint64_t intervals = (pruned ? search.WorkRead() : search.Passed()) / kProgressInterval;
    if (intervals <= splitShown_) return;
    splitShown_ = intervals;
    splitShownTries_ = pruned ? search.Tried() : intervals * kProgressInterval;
    ShowOneLevelTries(splitShownTries_);
}

void TIncrementalEngine::ShowOneLevelTries(std::uint64_t tries) {
    run_.ShowTries(tries, 1);
}

// The progress text one thread leaves at the end or at the limit.
void TIncrementalEngine::ShowLastOneLevelProgress(const TThreadedSearch& search, bool done) {
    TSolveSession& s = session_;
    if (!s.Search.Prune) {
        const std::uint64_t intervals = OneLevelPasses(search, done) / kProgressInterval;
        if (intervals <= splitShown_) return;
        splitShown_ = intervals;
        splitShownTries_ = intervals * kProgressInterval;
        ShowOneLevelTries(splitShownTries_);
        return;
    }
    const std::uint64_t intervals = search.WorkRead() / kProgressInterval;
    std::uint64_t tried = 0;
    if (intervals == 0 || !search.TriedAtWork(intervals * kProgressInterval, tried)) return;
    splitShown_ = intervals;
    splitShownTries_ = tried;
    ShowOneLevelTries(tried);
}

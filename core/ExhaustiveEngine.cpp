#include "core/ExhaustiveEngine.h"

#include <algorithm>
#include <string>

#include "core/Messages.h"
#include "core/ProgressBarScale.h"
#include "core/SearchPlan.h"
#include "core/SelectionSearch.h"
#include "core/SolveSession.h"
#include "core/ThreadedSearch.h"

namespace {

constexpr std::int32_t kProgressInterval = 1 << 20;  // units of work between progress updates
// While the threads search, the window is served this often.
constexpr int kWaitMilliseconds = 50;
// A pruned run that this many positions placed do not finish is worth
// splitting (a tenth of a second or so, a few milliseconds lost when not).
constexpr std::int32_t kProbeInterval = 1 << 12;
constexpr int kProbeTicks = 1 << 9;

// Counts the ticks of a quiet trial run and ends it at its budget.
class TProbeHooks final : public TSearchHooks {
public:
    TSearchTick Tick(const TSearchWorker& worker) override {
        TSearchTick tick;
        tick.Stop = ++ticks_ >= kProbeTicks;
        tick.ExactDivision = worker.ExactDivision();
        return tick;
    }

private:
    int ticks_ = 0;
};

}  // namespace

class TExhaustiveEngine::THooks final : public TSearchHooks, public TThreadedHooks {
public:
    explicit THooks(TExhaustiveEngine& engine) : engine_(engine) {}
    TSearchTick Tick(const TSearchWorker& worker) override { return engine_.Tick(worker); }
    bool Waiting(const TThreadedSearch& search) override { return engine_.Waiting(search); }

private:
    TExhaustiveEngine& engine_;
};

// What one run searches with, built at its start; on the heap, as the worker
// keeps fixed tables.
struct TExhaustiveEngine::TSearch {
    explicit TSearch(TExhaustiveEngine& engine) : Hooks(engine) {}
    THooks Hooks;
    TSearchEquations Equations;
    TSearchPlan Plan;
    TSearchWorker Worker;
    std::unique_ptr<TThreadedSearch> Threads;  // when the run is split
    bool Usable = false;
    std::int32_t Interval = 1;  // work between two checkpoints
};

TExhaustiveEngine::TExhaustiveEngine(TSolveSession& session) : session_(session), run_(session) {}
TExhaustiveEngine::~TExhaustiveEngine() = default;

void TExhaustiveEngine::Run(std::string_view digitsText, const TLineList& lines) {
    TSolveSession& s = session_;
    if (!run_.StartRun(digitsText, lines)) return;
    s.SelectionsTried = 0;
    StartSearch();
    TRecordResult rc = RecordGoOn;
    bool summarized = false;
    do {
        if (SearchNextSolution()) {
            rc = run_.RecordSolution();
        } else {
            s.host_.SetBusyPointer(false);
            run_.ShowRunSummary(!stopped_);
            summarized = true;
            rc = RecordStop;
        }
    } while (!s.StopIsRequested() && rc == RecordGoOn);
    search_.reset();  // ends and joins any threads
    // A count ends with its summary however it was stopped, as the count's
    // own line follows it; a plain run stopped at a recording shows none.
    if (s.counting_ && !summarized) {
        s.host_.SetBusyPointer(false);
        run_.ShowRunSummary(!s.StopIsRequested());
    }
    run_.SetSolving(false);
}

// The search walks the selections SetSolving configured MainSet for, in
// MainSet's order: R = V positions, variable r at position r, over the
// DigitCount entries, distinct or with repeats; MainSet itself gives only
// their count, which the progress shows. Without variables a configured set
// still holds N selections of one position (R = 0 is raised to 1, and N = 0
// to 1), each tested against the equations: one position that gives its
// value to no variable does the same.
void TExhaustiveEngine::StartSearch() {
    TSolveSession& s = session_;
    search_ = std::make_unique<TSearch>(*this);
    TSearch& search = *search_;
    const int variables = s.runVariables_;
    const bool pruned = s.Search.Prune;
    search.Equations.Prepare(s.EquationSet);
    TSearchShape shape;
    shape.Positions = std::max(variables, 1);
    for (int r = 1; r <= variables; ++r) shape.SlotOf[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(r);
    shape.Repeat = s.repeatValues_;
    shape.Mode = pruned ? TSearchMode::Pruned : TSearchMode::Plain;
    for (int k = 1; k <= search.Equations.Count(); ++k) shape.Required.push_back(k);
    search.Interval = pruned ? s.prunedCheckInterval_ : s.clockCheckInterval_;

    TSearchStart start;
    start.Values = s.Digits.data();
    start.Items = std::clamp(variables == 0 ? std::max(s.DigitCount, 1) : s.DigitCount, 0, kMaxValues);
    start.ExactDivision = s.exactDivision_;
    start.TickInterval = search.Interval;
    if (!search.Plan.Build(search.Equations, shape)) return;
    if (WorthSplitting(start)) {
        TThreadOptions options;
        options.Threads = s.Search.Threads;
        options.TickInterval = search.Interval;
        search.Threads = std::make_unique<TThreadedSearch>();
        search.Usable = search.Threads->Start(search.Plan, start, options);
    } else {
        search.Usable = search.Worker.Start(search.Plan, search.Hooks, start);
    }
}

// Whether the run goes faster on several threads: a plain run by its number
// of selections, a pruned one by a quiet trial of a bounded length.
bool TExhaustiveEngine::WorthSplitting(const TSearchStart& start) {
    const TSolveSession& s = session_;
    TSearch& search = *search_;
    if (s.Search.Threads <= 1) return false;
    if (s.Search.ForceSplit) return true;
    if (!s.Search.Prune) return PlainSearchWorthSplitting(start.Items, search.Plan.Positions(), search.Plan.Repeat());
    TProbeHooks probe;
    TSearchStart trial = start;
    trial.TickInterval = kProbeInterval;
    if (!search.Worker.Start(search.Plan, probe, trial)) return false;
    TSearchResult result = TSearchResult::Found;
    while ((result = search.Worker.Next()) == TSearchResult::Found) {
    }
    return result == TSearchResult::Stopped;
}

// A count tells solutions apart by the entries chosen, which it reads from
// MainSet's choice: the search's own are copied there.
template <class TSearchLike>
void TExhaustiveEngine::NoteItems(const TSearchLike& search) {
    TSolveSession& s = session_;
    for (int r = 1; r <= s.runVariables_; ++r) s.MainSet.Choice[static_cast<std::size_t>(r)] = search.ItemAt(r);
}

void TExhaustiveEngine::TakeAssignment(const TSearchWorker& worker) {
    TSolveSession& s = session_;
    const ValueArray& values = worker.Assignment();
    for (int r = 1; r <= s.runVariables_; ++r) s.Assignment[static_cast<std::size_t>(r)] = values[static_cast<std::size_t>(r)];
    s.SelectionsTried = static_cast<std::int64_t>(worker.Passed());
}

// The selections not yet tried, with the thousands separators of the locale.
std::string TExhaustiveEngine::RemainingText() const {
    const TSolveSession& s = session_;
    const auto remaining = static_cast<std::int64_t>(static_cast<std::uint64_t>(s.MainSet.SelectionCount) -
                                                     static_cast<std::uint64_t>(s.SelectionsTried));
    return s.host_.FormatGrouped(remaining) + std::string(kMsgRemainingTail);
}

[[gnu::noinline]] void TExhaustiveEngine::ShowSearchProgress() {
    TSolveSession& s = session_;
    s.host_.SetProgressText(RemainingText());
    s.host_.SetProgressPosition(TProgressBarScale(s.MainSet.SelectionCount).Position(s.SelectionsTried));
    run_.NoteWork(static_cast<std::uint64_t>(std::max<std::int64_t>(s.SelectionsTried, 0)),
                  static_cast<std::uint64_t>(std::max<std::int64_t>(s.MainSet.SelectionCount, 0)));
    run_.Pump();
}

// Work is counted in equations tested (plain) or positions placed (pruned);
// the count the search passed, skipped branches included, is what the plain
// run would have tried at this point.
TSearchTick TExhaustiveEngine::Tick(const TSearchWorker& worker) {
    TSolveSession& s = session_;
    TakeAssignment(worker);
    s.TriesSinceUpdate += search_->Interval;
    if (s.TriesSinceUpdate >= kProgressInterval) {
        ShowSearchProgress();
        s.TriesSinceUpdate = 0;
    } else {
        run_.PumpIfDue();
    }
    TSearchTick tick;
    tick.Stop = s.StopIsRequested();
    tick.ExactDivision = s.exactDivision_;
    return tick;
}

// While the threads run ahead and none has a solution for the caller: the
// progress of all of them, and the events. True asks them to stop.
bool TExhaustiveEngine::Waiting(const TThreadedSearch& threads) {
    TSolveSession& s = session_;
    s.SelectionsTried = static_cast<std::int64_t>(threads.WorkPassed());
    ShowSearchProgress();
    search_->Threads->SetExactDivision(s.exactDivision_);
    return s.StopIsRequested();
}

// Allocates nothing; the host is reached only at the search's checkpoints.
// The count of work starts again at each call, so the progress update comes
// 2^20 units after the last recorded solution.
bool TExhaustiveEngine::SearchNextSolution() {
    TSolveSession& s = session_;
    s.TriesSinceUpdate = 0;
    s.host_.SetProgressMaximum(TProgressBarScale(s.MainSet.SelectionCount).Maximum());
    TSearch& search = *search_;
    TSearchResult result = TSearchResult::Done;
    if (search.Usable && search.Threads) {
        TThreadedSearch& threads = *search.Threads;
        result = threads.Next(&search.Hooks, kWaitMilliseconds);
        const bool found = result == TSearchResult::Found;
        const ValueArray& values = threads.Assignment();
        for (int r = 1; r <= s.runVariables_ && found; ++r)
            s.Assignment[static_cast<std::size_t>(r)] = values[static_cast<std::size_t>(r)];
        if (found && s.counting_) NoteItems(threads);
        s.SelectionsTried = static_cast<std::int64_t>(found ? threads.Passed() : threads.WorkPassed());
    } else if (search.Usable) {
        search.Worker.SetWork(0);
        result = search.Worker.Next();
        TakeAssignment(search.Worker);
        if (result == TSearchResult::Found && s.counting_) NoteItems(search.Worker);
    }
    // A stopped search says what it left untried; otherwise none is left
    // until the search goes on.
    stopped_ = result == TSearchResult::Stopped;
    if (stopped_)
        s.host_.SetProgressText(RemainingText());
    else
        s.host_.SetProgressText(kMsgNoneRemaining);
    const bool found = result == TSearchResult::Found;
    if (found) run_.EnableSaveCsv();
    return found;
}

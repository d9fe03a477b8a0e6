#include "run/ExhaustiveEngine.h"

#include <algorithm>
#include <string>

#include "lang/Messages.h"
#include "run/ProgressBarScale.h"
#include "run/SolveSession.h"

namespace {

constexpr std::int32_t kProgressInterval = 1 << 20;  // units of work between progress updates

}  // namespace

ExhaustiveEngine::ExhaustiveEngine(SolveSession& session) : session_(session), run_(session) {}
ExhaustiveEngine::~ExhaustiveEngine() = default;

void ExhaustiveEngine::Run(std::string_view digitsText, const LineList& lines) {
    SolveSession& s = session_;
    if (!run_.StartRun(digitsText, lines)) return;
    s.SelectionsTried = 0;
    StartSearch();
    RecordResult rc = RecordGoOn;
    bool summarized = false;
    do {
        if (SearchNextSolution()) {
            rc = run_.RecordSolution(runner_->FirstPath());
            runner_->Recorded(s.exactDivision_, s.repeatValues_, run_.TableFull());
        } else {
            s.host_.SetBusyPointer(false);
            run_.ShowRunSummary(!stopped_);
            summarized = true;
            rc = RecordStop;
        }
    } while (!s.StopIsRequested() && rc == RecordGoOn);
    runner_->Stop();
    if (s.counting_) s.counter_.AddFirstPaths(runner_->Counted());
    runner_.reset();
    // A count ends with its summary however it was stopped, as the count's
    // own line follows it; a plain run stopped at a recording shows none.
    if (s.counting_ && !summarized) {
        s.host_.SetBusyPointer(false);
        run_.ShowRunSummary(!s.StopIsRequested());
    }
    run_.SetSolving(false);
}

// The selections are MainSet's: R = V positions, variable r at position r,
// over the DigitCount entries, distinct or with repeats as SetSolving
// configured it. Without variables MainSet still yields N selections of one
// position (R = 0 is raised to 1, and N = 0 to 1), each tested against the
// equations; one position that gives its value to no variable does the same.
void ExhaustiveEngine::StartSearch() {
    SolveSession& s = session_;
    const int variables = s.runVariables_;
    plan_ = std::make_unique<WalkPlan>();
    plan_->SetExhaustive(s.EquationSet, variables, s.repeatValues_, s.Search.Prune ? SearchMode::Pruned : SearchMode::Plain);
    plan_->SetTickInterval(s.Search.Prune ? s.prunedCheckInterval_ : s.clockCheckInterval_);
    WalkStart start;
    start.Values = s.Digits;
    start.Values[0] = std::clamp(variables == 0 ? std::max(s.DigitCount, 1) : s.DigitCount, 0, kMaxValues);
    start.Repeat = s.repeatValues_;
    plan_->SetDigits(start.Values);
    runner_ = std::make_unique<WalkRunner>();
    runner_->Start(*plan_, start, s.exactDivision_, s.counting_, s.counter_.NeedsPaths(), s.Search, *this);
}

void ExhaustiveEngine::TakeAssignment(const ValueArray& values) {
    SolveSession& s = session_;
    for (int r = 1; r <= s.runVariables_; ++r) s.Assignment[static_cast<std::size_t>(r)] = values[static_cast<std::size_t>(r)];
}

// The selections not yet tried, with the thousands separators of the locale.
std::string ExhaustiveEngine::RemainingText() const {
    const SolveSession& s = session_;
    const auto remaining = static_cast<std::int64_t>(static_cast<std::uint64_t>(s.MainSet.SelectionCount) -
                                                     static_cast<std::uint64_t>(s.SelectionsTried));
    return s.host_.FormatGrouped(remaining) + std::string(kMsgRemainingTail);
}

[[gnu::noinline]] void ExhaustiveEngine::ShowSearchProgress() {
    SolveSession& s = session_;
    run_.SetProgressText(RemainingText());
    s.host_.SetProgressPosition(ProgressBarScale(s.MainSet.SelectionCount).Position(s.SelectionsTried));
    run_.NoteWork(static_cast<std::uint64_t>(std::max<std::int64_t>(s.SelectionsTried, 0)),
                  static_cast<std::uint64_t>(std::max<std::int64_t>(s.MainSet.SelectionCount, 0)));
}

// Work is counted in equations tested (plain) or positions placed (pruned);
// the count the search passed, skipped branches included, is what the plain
// run would have tried at this point. Between the updates the progress is
// shown when it has stood for a while.
SearchTick ExhaustiveEngine::Tick(const LevelWalk& walk) {
    SolveSession& s = session_;
    TakeAssignment(walk.Current());
    s.SelectionsTried = static_cast<std::int64_t>(runner_->Passed());
    s.TriesSinceUpdate += plan_->TickInterval();
    if (s.TriesSinceUpdate >= kProgressInterval) {
        ShowSearchProgress();
        run_.Pump();
        s.TriesSinceUpdate = 0;
    } else {
        const double now = run_.Now();
        if (run_.ProgressTextDue(now)) ShowSearchProgress();
        run_.PumpIfDue(now);
    }
    SearchTick tick;
    tick.Stop = s.StopIsRequested();
    tick.ExactDivision = s.exactDivision_;
    return tick;
}

// While the threads run ahead and none has a solution for the caller: the
// work of all of them, and the events.
bool ExhaustiveEngine::Waiting(const ThreadedSearch& threads) {
    SolveSession& s = session_;
    s.SelectionsTried = static_cast<std::int64_t>(threads.Passed());
    ShowSearchProgress();
    run_.Pump();
    runner_->SetExactDivision(s.exactDivision_);
    return s.StopIsRequested();
}

// Allocates nothing; the host is reached only at the search's checkpoints.
// The count of work starts again at each call, so the progress update comes
// 2^20 units after the last recorded solution.
bool ExhaustiveEngine::SearchNextSolution() {
    SolveSession& s = session_;
    s.TriesSinceUpdate = 0;
    s.host_.SetProgressMaximum(ProgressBarScale(s.MainSet.SelectionCount).Maximum());
    WalkRunner& runner = *runner_;
    runner.RestartWork();
    const SearchResult result = runner.Next();
    const bool found = result == SearchResult::Found;
    if (runner.Split()) {
        if (found) TakeAssignment(runner.Assignment());
        const auto passed = static_cast<std::int64_t>(runner.Threads().Passed());
        s.SelectionsTried = result == SearchResult::Done ? passed : std::max(s.SelectionsTried, passed);
    } else {
        // Whatever way the walk ended, Assignment holds the last selection tried.
        TakeAssignment(found ? runner.Assignment() : runner.Walk().Current());
        s.SelectionsTried = static_cast<std::int64_t>(runner.Walk().Passed());
    }
    // A stopped search says what it left untried; otherwise none is left
    // until the search goes on.
    stopped_ = result == SearchResult::Stopped;
    run_.SetProgressText(stopped_ ? RemainingText() : std::string(kMsgNoneRemaining));
    if (found) run_.EnableSaveCsv();
    return found;
}

#include "run/IncrementalEngine.h"

#include <algorithm>
#include <string>

#include "lang/Messages.h"
#include "run/SolveSession.h"

namespace {

constexpr std::int32_t kProgressInterval = 1 << 20;  // units of work between progress updates

}  // namespace

IncrementalEngine::IncrementalEngine(SolveSession& session) : session_(session), run_(session) {}
IncrementalEngine::~IncrementalEngine() = default;

void IncrementalEngine::Run(std::string_view digitsText, const LineList& lines) {
    SolveSession& s = session_;
    if (!run_.StartRun(digitsText, lines)) return;
    s.Digits[0] = s.DigitCount;
    s.TotalTries = 0;
    s.TriesSinceUpdate = 0;
    if (s.EquationSet.EquationCount > 0) {
        Search();
    } else {
        // No equation to search: the empty assignment satisfies them all, and
        // is recorded once, as the exhaustive engine records it.
        s.Assignment = ValueArray{};
        run_.RecordSolution();
        run_.EnableSaveCsv();
    }
    run_.ShowRunSummary(!s.StopIsRequested());
    run_.SetSolving(false);
}

// Each level ends when its choices run out, when recording answers stop, or
// when a stop is asked for, so a stop unwinds every level. Split over
// threads, the run ends showing its whole work; on one thread Assignment
// keeps what the levels' loops leave in it.
void IncrementalEngine::Search() {
    SolveSession& s = session_;
    plan_ = std::make_unique<WalkPlan>();
    plan_->SetIncremental(s.EquationSet, s.runVariables_, s.Search.Prune ? SearchMode::Pruned : SearchMode::Plain);
    plan_->SetTickInterval(s.Search.Prune ? s.prunedCheckInterval_ : s.clockCheckInterval_);
    WalkStart start;
    start.Values = s.Digits;
    start.Values[0] = std::clamp(s.DigitCount, 0, kMaxValues);
    start.Repeat = s.repeatValues_;
    plan_->SetDigits(start.Values);
    sinceUpdate_ = 0;
    runner_ = std::make_unique<WalkRunner>();
    WalkRunner& runner = *runner_;
    runner.Start(*plan_, start, s.exactDivision_, s.counting_, s.counter_.NeedsPaths(), s.Search, *this);
    while (runner.Next() == SearchResult::Found) {
        s.Assignment = runner.Assignment();
        const RecordResult rc = run_.RecordSolution(runner.FirstPath());
        run_.EnableSaveCsv();
        if (rc != RecordGoOn || s.StopIsRequested()) break;
        runner.Recorded(s.exactDivision_, s.repeatValues_, run_.TableFull());
    }
    runner.Stop();
    if (s.counting_) s.counter_.AddFirstPaths(runner.Counted());
    if (runner.Split()) {
        s.TotalTries = static_cast<std::int64_t>(runner.Threads().Tried());
        s.TriesSinceUpdate = 0;
        run_.ShowTries(static_cast<std::uint64_t>(s.TotalTries), runner.SplitLevel());
    } else {
        s.Assignment = runner.Walk().Scratch();
        s.TriesSinceUpdate = static_cast<std::int32_t>(static_cast<std::int64_t>(runner.Walk().Tried()) - s.TotalTries);
    }
    runner_.reset();
}

// Work is counted in passes (plain) or positions placed (pruned); the text
// shows the passes, or the selections tried. Between the updates the
// progress is shown when it has stood for a while.
SearchTick IncrementalEngine::Tick(const LevelWalk& walk) {
    SolveSession& s = session_;
    const auto tries = static_cast<std::int64_t>(runner_->Tried());
    sinceUpdate_ += plan_->TickInterval();
    if (sinceUpdate_ >= kProgressInterval) {
        sinceUpdate_ = 0;
        s.TotalTries = tries;
        s.TriesSinceUpdate = 0;
        run_.ShowTries(static_cast<std::uint64_t>(s.TotalTries), walk.Depth());
        run_.Pump();
    } else {
        s.TriesSinceUpdate = static_cast<std::int32_t>(tries - s.TotalTries);
        const double now = run_.Now();
        if (run_.ProgressTextDue(now)) run_.ShowTries(static_cast<std::uint64_t>(tries), walk.Depth());
        run_.PumpIfDue(now);
    }
    SearchTick tick;
    tick.Stop = s.StopIsRequested();
    tick.ExactDivision = s.exactDivision_;
    tick.LaterAllItems = s.repeatValues_;
    return tick;
}

// While the threads run ahead and none has a solution for the caller: the
// tries of all of them, at the level where the run was split, and the events.
bool IncrementalEngine::Waiting(const ThreadedSearch& threads) {
    SolveSession& s = session_;
    s.TotalTries = static_cast<std::int64_t>(threads.Tried());
    s.TriesSinceUpdate = 0;
    run_.ShowTries(static_cast<std::uint64_t>(s.TotalTries), runner_->SplitLevel());
    run_.Pump();
    runner_->SetExactDivision(s.exactDivision_);
    return s.StopIsRequested();
}

#include "run/IncrementalEngine.h"

#include <algorithm>

#include "run/RunControl.h"

IncrementalEngine::IncrementalEngine(RunControl& run) : run_(run) {}
IncrementalEngine::~IncrementalEngine() = default;

std::uint64_t IncrementalEngine::Run() {
    NoteTries(0);
    if (run_.Equations().EquationCount > 0) {
        Search();
    } else {
        // No equation to search: the empty assignment satisfies them all, and
        // is recorded once, as the exhaustive engine records it.
        run_.RecordSolution(ValueArray{});
        run_.EnableSaveCsv();
    }
    run_.ShowRunSummary(!run_.StopRequested());
    return static_cast<std::uint64_t>(tries_);
}

void IncrementalEngine::NoteTries(std::int64_t tries) {
    tries_ = tries;
    run_.PublishWork(tries);
}

// Each level ends when its choices run out, when recording answers stop, or
// when a stop is asked for, so a stop unwinds every level. Split over
// threads, the run ends showing its whole work.
void IncrementalEngine::Search() {
    const CandidateValues& values = run_.Values();
    const SearchSettings& search = run_.Search();
    plan_ = std::make_unique<WalkPlan>();
    plan_->SetIncremental(run_.Equations(), run_.Variables(), search.Prune ? SearchMode::Pruned : SearchMode::Plain);
    plan_->SetTickInterval(run_.TickInterval());
    WalkStart start;
    start.Values = values.Values;
    start.Values[0] = std::clamp(values.Count, 0, kMaxValues);
    start.Repeat = run_.RepeatsAllowed();
    plan_->SetDigits(start.Values);
    sinceUpdate_ = 0;
    runner_ = std::make_unique<WalkRunner>();
    WalkRunner& runner = *runner_;
    runner.Start(*plan_, start, run_.ExactDivision(), run_.Counting(), run_.Counter().NeedsPaths(), search, *this);
    while (runner.Next() == SearchResult::Found) {
        const RecordOutcome outcome = run_.RecordSolution(runner.Assignment(), runner.FirstPath());
        run_.EnableSaveCsv();
        if (outcome != RecordOutcome::GoOn || run_.StopRequested()) break;
        runner.Recorded(run_.ExactDivision(), run_.RepeatsAllowed(), run_.TableFull());
    }
    runner.Stop();
    if (run_.Counting()) run_.AddCounted(runner.Counted());
    if (runner.Split()) {
        NoteTries(static_cast<std::int64_t>(runner.Threads().Tried()));
        run_.ShowTries(static_cast<std::uint64_t>(tries_), runner.SplitLevel());
    } else {
        NoteTries(static_cast<std::int64_t>(runner.Walk().Tried()));
    }
    runner_.reset();
}

// Work is counted in passes (plain) or positions placed (pruned); the text
// shows the passes, or the selections tried. Between the updates the
// progress is shown when it has stood for a while.
SearchTick IncrementalEngine::Tick(const LevelWalk& walk) {
    NoteTries(static_cast<std::int64_t>(runner_->Tried()));
    sinceUpdate_ += plan_->TickInterval();
    if (sinceUpdate_ >= RunControl::kProgressInterval) {
        sinceUpdate_ = 0;
        run_.ShowTries(static_cast<std::uint64_t>(tries_), walk.Depth());
        run_.Pump();
    } else {
        const double now = run_.Now();
        if (run_.ProgressTextDue(now)) run_.ShowTries(static_cast<std::uint64_t>(tries_), walk.Depth());
        run_.PumpIfDue(now);
    }
    SearchTick tick;
    tick.Stop = run_.StopRequested();
    tick.ExactDivision = run_.ExactDivision();
    tick.LaterAllItems = run_.RepeatsAllowed();
    return tick;
}

// While the threads run ahead and none has a solution for the caller: the
// tries of all of them, at the level where the run was split, and the events.
bool IncrementalEngine::Waiting(const ThreadedSearch& threads) {
    NoteTries(static_cast<std::int64_t>(threads.Tried()));
    run_.ShowTries(static_cast<std::uint64_t>(tries_), runner_->SplitLevel());
    run_.Pump();
    runner_->SetExactDivision(run_.ExactDivision());
    return run_.StopRequested();
}

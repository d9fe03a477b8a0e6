#include "run/IncrementalEngine.h"

#include <algorithm>

#include "run/RunControl.h"

SearchEnd IncrementalEngine::Run() {
    NoteWork(0);
    if (run_.Equations().EquationCount > 0) {
        Search();
    } else if (run_.Part() == nullptr || run_.Part()->Part == 1) {
        // No equation to search: the empty assignment satisfies them all, and
        // is recorded once, as the exhaustive engine records it. Divided,
        // the search is one subtree, the first part's.
        run_.NoteDivision(0, 1, 1);
        run_.RecordSolution(ValueArray{});
        run_.EnableSaveCsv();
    } else {
        run_.NoteDivision(0, 1, 0);
    }
    const bool searchedAll = !run_.StopRequested();
    run_.ShowRunSummary(searchedAll);
    return {static_cast<std::uint64_t>(Work()), searchedAll};
}

void IncrementalEngine::ShowProgress(int level) { run_.Progress().ShowTries(static_cast<std::uint64_t>(Work()), level); }

// Each level ends when its choices run out, when recording answers stop, or
// when a stop is asked for, so a stop unwinds every level. Split over
// threads, the run ends showing its whole work.
void IncrementalEngine::Search() {
    const CandidateValues& values = run_.Values();
    const SearchSettings& search = run_.Search();
    plan_ = std::make_unique<WalkPlan>();
    plan_->SetIncremental(run_.Equations(), run_.Variables(), search.Prune ? SearchMode::Pruned : SearchMode::Plain,
                          run_.ExactThroughout());
    plan_->SetTickInterval(run_.TickInterval());
    WalkStart start;
    start.Values = values.Values;
    start.Values[0] = std::clamp(values.Count, 0, kMaxValues);
    start.Repeat = run_.Options().RepeatsAllowed;
    plan_->SetDigits(start.Values);
    sinceUpdate_ = 0;
    StartWalk(start);
    WalkRunner& runner = *runner_;
    while (runner.Next() == SearchResult::Found) {
        const RecordOutcome outcome = RecordFound();
        run_.EnableSaveCsv();
        if (outcome != RecordOutcome::GoOn || run_.StopRequested()) break;
        runner.Recorded(run_.TableFull());
    }
    runner.Stop();
    if (run_.Counting()) run_.AddCounted(runner.Counted());
    NoteWork(static_cast<std::int64_t>(runner.Tried()));
    FinishFreeCount();
    if (runner.Split()) ShowProgress(runner.SplitLevel());
    runner_.reset();
}

#include "run/ExhaustiveEngine.h"

#include <algorithm>
#include <string>

#include "lang/Messages.h"
#include "run/ProgressBarScale.h"
#include "run/RunControl.h"
#include "run/RunObserver.h"
#include "search/WalkParts.h"

SearchEnd ExhaustiveEngine::Run() {
    RunObserver& observer = run_.Observer();
    NoteWork(0);
    StartSearch();
    RecordOutcome outcome = RecordOutcome::GoOn;
    bool summarized = false;
    bool searchedAll = false;
    do {
        if (SearchNextSolution()) {
            outcome = RecordFound();
            runner_->Recorded(run_.TableFull());
        } else {
            searchedAll = !stopped_ || FreeCounted();
            observer.SetBusyPointer(false);
            run_.ShowRunSummary(searchedAll);
            summarized = true;
            outcome = RecordOutcome::Stop;
        }
    } while (!run_.StopRequested() && outcome == RecordOutcome::GoOn);
    runner_->Stop();
    if (run_.Counting()) run_.AddCounted(runner_->Counted());
    runner_.reset();
    FinishFreeCount();
    if (FreeCounted()) {
        searchedAll = true;
        run_.Progress().SetProgressText(std::string(kMsgNoneRemaining));
    }
    // A count ends with its summary however it was stopped, as the count's
    // own line follows it; a plain run stopped at a recording shows none.
    if (run_.Counting() && !summarized) {
        observer.SetBusyPointer(false);
        run_.ShowRunSummary(!run_.StopRequested());
    }
    return {static_cast<std::uint64_t>(Work()), searchedAll};
}

// The selections are the run's: R = V positions, variable r at position r,
// over the values, distinct or with repeats as the run configured them.
// Without variables the set still yields N selections of one position (R = 0
// is raised to 1, and N = 0 to 1), each tested against the equations; one
// position that gives its value to no variable does the same.
void ExhaustiveEngine::StartSearch() {
    const int variables = run_.Variables();
    const CandidateValues& values = run_.Values();
    const SearchSettings& search = run_.Search();
    plan_ = std::make_unique<WalkPlan>();
    plan_->SetExhaustive(run_.Equations(), variables, run_.Options().RepeatsAllowed,
                         search.Prune ? SearchMode::Pruned : SearchMode::Plain, run_.ExactThroughout());
    plan_->SetTickInterval(run_.TickInterval());
    WalkStart start;
    start.Values = values.Values;
    start.Values[0] = std::clamp(variables == 0 ? std::max(values.Count, 1) : values.Count, 0, kMaxValues);
    start.Repeat = run_.Options().RepeatsAllowed;
    plan_->SetDigits(start.Values);
    StartWalk(start);
    selections_ = run_.Selections().SelectionCount;
    // A part's progress counts down its own subtrees' selections.
    if (run_.Part() != nullptr)
        selections_ = static_cast<std::int64_t>(
            PartSubtrees() * SelectionsBelow(std::max(variables, 1), static_cast<int>(start.Values[0]), DivisionDepth(),
                                             run_.Options().RepeatsAllowed));
}

// The selections not yet tried, with the thousands separators of the locale.
std::string ExhaustiveEngine::RemainingText() const {
    const auto remaining = static_cast<std::int64_t>(static_cast<std::uint64_t>(selections_) -
                                                     static_cast<std::uint64_t>(Work()));
    return run_.Observer().FormatGrouped(remaining) + std::string(kMsgRemainingTail);
}

[[gnu::noinline]] void ExhaustiveEngine::ShowProgress(int) {
    const std::int64_t total = selections_;
    run_.Progress().SetProgressText(RemainingText());
    run_.Observer().SetProgressPosition(ProgressBarScale(total).Position(Work()));
    run_.Progress().NoteWork(static_cast<std::uint64_t>(std::max<std::int64_t>(Work(), 0)),
                  static_cast<std::uint64_t>(std::max<std::int64_t>(total, 0)));
}

// Allocates nothing; the observer is reached only at the search's
// checkpoints. The count of work starts again at each call, so the progress
// update comes 2^20 units after the last recorded solution; past a count's
// full table nothing is recorded, and the work runs on, so the ticks (and
// with them the split of a long run over the threads) come as in a run
// without solutions.
bool ExhaustiveEngine::SearchNextSolution() {
    run_.Observer().SetProgressMaximum(ProgressBarScale(selections_).Maximum());
    WalkRunner& runner = *runner_;
    if (!run_.TableFull()) {
        sinceUpdate_ = 0;
        runner.RestartWork();
    }
    const SearchResult result = runner.Next();
    const bool found = result == SearchResult::Found;
    const auto passed = static_cast<std::int64_t>(runner.Passed());
    NoteWork(runner.Split() && result != SearchResult::Done ? std::max(Work(), passed) : passed);
    // A stopped search says what it left untried; otherwise none is left
    // until the search goes on.
    stopped_ = result == SearchResult::Stopped;
    run_.Progress().SetProgressText(stopped_ ? RemainingText() : std::string(kMsgNoneRemaining));
    if (found) run_.EnableSaveCsv();
    return found;
}

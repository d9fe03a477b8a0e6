#include "run/RunControl.h"

#include <algorithm>
#include <string>

#include "lang/Messages.h"
#include "run/RunObserver.h"

namespace {

// Equation tokens run between two looks at the clock, about; and the most
// evaluations or passes between two looks (a power of two, so it divides the
// progress interval).
constexpr std::size_t kTokensPerClockCheck = 1 << 16;
constexpr std::int32_t kMaxClockCheckInterval = 1 << 12;
// Solutions a count past the full table notes between two looks at the
// clock. Each was found within one clock check interval of work (or the
// search looked itself), so the stretch between two looks stays short.
constexpr std::int32_t kCountedPerClockCheck = 64;

std::int32_t ClockCheckInterval(const EquationSet& equations) {
    std::size_t longest = 1;
    for (int k = 1; k <= equations.EquationCount; ++k)
        longest = std::max(longest, equations.Lists[static_cast<std::size_t>(k)].Size());
    std::int32_t interval = kMaxClockCheckInterval;
    while (interval > 1 && static_cast<std::size_t>(interval) * longest > kTokensPerClockCheck) interval /= 2;
    return interval;
}

// A pruned search's unit of work may run every equation once (their tokens
// all count, not the longest line's) and bound it over intervals; most units
// do far less (a plain tail's unit is one leaf), and a tick reads the clock,
// so the work between two looks may be a few times a plain search's.
std::int32_t PrunedCheckInterval(const EquationSet& equations) {
    std::size_t tokens = 1;
    for (int k = 1; k <= equations.EquationCount; ++k) tokens += equations.Lists[static_cast<std::size_t>(k)].Size();
    std::int32_t interval = kMaxClockCheckInterval;
    while (interval > 1 && static_cast<std::size_t>(interval) * tokens > kTokensPerClockCheck) interval /= 2;
    return interval;
}

}  // namespace

RunControl::RunControl(const CompiledProblem& problem, const SearchSettings& search, bool counting,
                       RunSignals& signals, RunObserver& observer, const std::optional<PartRequest>& part)
    : problem_(problem),
      search_(search),
      signals_(signals),
      observer_(observer),
      counting_(counting),
      part_(part),
      recorder_(counting),
      progress_(observer) {}

void RunControl::NoteDivision(int depth, std::uint64_t subtrees, std::uint64_t partSubtrees) {
    division_.Depth = depth;
    division_.Subtrees = subtrees;
    division_.PartSubtrees = partSubtrees;
}

// The searches read the options from the signals at their ticks.
void RunControl::ReadRunOptions(bool atStart) {
    options_.ExactDivision = observer_.OptionChecked(SolveOption::ExactDivision);
    options_.RepeatsAllowed = observer_.OptionChecked(SolveOption::RepeatsAllowed);
    if (atStart) signals_.StartOptions(options_.ExactDivision, options_.RepeatsAllowed);
    else signals_.SetOptions(options_.ExactDivision, options_.RepeatsAllowed);
}

void RunControl::Pump() {
    progress_.PumpEvents();
    ReadRunOptions();
    progress_.NotePumped();
}

void RunControl::PumpIfDue(double now) {
    if (progress_.PumpDue(now)) Pump();
}

double RunControl::Now() const { return observer_.Now(); }

void RunControl::EnableSaveCsv() {
    if (saveCsvEnabled_) return;
    saveCsvEnabled_ = true;
    observer_.SetSaveCsvEnabled(true);
}

bool ConfigureSelections(ComboSet& set, int variables, int values, bool repeats) {
    const std::uint8_t kind = repeats ? kindOrderedRepeat : kindOrderedDistinct;
    return set.Configure(static_cast<std::uint16_t>(variables), static_cast<std::uint16_t>(values), kind);
}

void RunControl::Start() {
    // An assignment has 50 variable slots; the compiler refuses more variables.
    variables_ = std::min(problem_.Compiled.Equations.Variables.Count(), kMaxValues);
    recorder_.Start(problem_.Compiled.Equations.Variables, variables_, Values());
    ReadRunOptions(true);
    // The exhaustive engine's: R = V positions over the values, distinct or
    // with repeats as the option says now.
    if (!ConfigureSelections(selections_, variables_, Values().Count, options_.RepeatsAllowed))
        observer_.ShowMessage(kMsgSelectionLimit);
    const double now = observer_.Now();
    stopwatch_.Start(now);
    progress_.Start(now);
    checkIntervals_ = {ClockCheckInterval(Equations()), PrunedCheckInterval(Equations())};
    signals_.ClearStop();
    observer_.SetSolvingState(true);
    observer_.SetFirstSolutionText("");
    observer_.PostfixListingChanged(problem_.Compiled.Equations.Listing, problem_.WrapNotices);
}

RunResult RunControl::Finish(std::uint64_t work, bool searchedAll) {
    RunResult result;
    result.Started = true;
    result.Outcome = recorder_.LimitReached()                                ? RunOutcome::Limit
                     : searchedAll                                ? RunOutcome::Exhausted
                     : signals_.Reason() == StopReason::Interrupt ? RunOutcome::Interrupted
                                                                  : RunOutcome::Stopped;
    const SolutionCounter& counter = recorder_.Counter();
    if (counting_) result.Count = {counter.Started(), counter.Distinct(), counter.Started() && !searchedAll};
    result.Work = work;
    result.RunSeconds = stopwatch_.RunSeconds();
    result.FirstSolutionSeconds = stopwatch_.FirstSolutionSeconds();
    if (part_) {
        result.Part = division_;
        result.Part.Ran = true;
        result.Part.Request = *part_;
        result.Part.SolutionSubtrees = recorder_.Subtrees();
    }
    signals_.ClearStop();
    // The summary holds the run time; an estimate would outlive its run.
    progress_.Finish();
    observer_.SetSolvingState(false);
    result.Table = std::move(recorder_.Table());
    return result;
}

RunResult RunControl::FinishOutOfMemory() {
    observer_.ShowMessage(kMsgOutOfMemory);
    RunResult result = Finish(0, false);
    result.Outcome = RunOutcome::OutOfMemory;
    return result;
}

// The time spent recording is kept out of the run time: the clock stops as
// a solution comes and starts again once its events have run. A count goes
// on past the full table without a word: the solution is only counted, and
// events are pumped as between two progress updates, not at every solution,
// so a puzzle with millions of them counts at search speed; nothing is
// recorded then, so the run's clock runs on: that time is search time.
RecordOutcome RunControl::RecordSolution(const ValueArray& assignment, bool firstPath, std::uint64_t subtree) {
    const std::span<const std::int64_t> values(assignment.data() + 1, static_cast<std::size_t>(recorder_.Table().Rows()));
    if (recorder_.TableFull()) {
        recorder_.Admit(values, firstPath, subtree);
        if (++countedSinceClockCheck_ >= kCountedPerClockCheck) {
            countedSinceClockCheck_ = 0;
            PumpIfDue(Now());
        }
        return RecordOutcome::GoOn;
    }
    const double sinceStart = stopwatch_.Pause(observer_.Now());
    const SolutionRecorder::Admitted admitted = recorder_.Admit(values, firstPath, subtree);
    if (admitted == SolutionRecorder::Admitted::Limit) {
        observer_.ShowMessage(kMsgSolutionLimit);
        signals_.RequestStop();
        ReadRunOptions();
        return RecordOutcome::Stop;
    }
    if (admitted == SolutionRecorder::Admitted::First) {
        stopwatch_.NoteFirstSolution(sinceStart);
        observer_.SetFirstSolutionText(std::string(kMsgFirstSolutionHead) +
                                       observer_.FormatFixed(stopwatch_.FirstSolutionSeconds(), 2, 0) +
                                       std::string(kMsgSecondsTail));
    }
    if (admitted != SolutionRecorder::Admitted::Duplicate) observer_.SolutionTableChanged(recorder_.Table());
    Pump();
    stopwatch_.Resume(observer_.Now());
    return RecordOutcome::GoOn;
}

std::string RunSummaryText(int solutions, double seconds, const RunObserver& observer) {
    return std::to_string(solutions) + std::string(kMsgSolutionsFound) + '\r' + std::string(kMsgRunTimeWas) +
           observer.FormatFixed(seconds, 2, 6) + std::string(kMsgSecondsTail);
}

void RunControl::ShowRunSummary(bool searchedAll) {
    stopwatch_.Close(observer_.Now());
    SolutionTable& table = recorder_.Table();
    table.SortRowsByLabel(observer_.TextComparison());
    observer_.SolutionTableChanged(table);
    std::string text = RunSummaryText(table.Solutions(), stopwatch_.RunSeconds(), observer_);
    // A count of a cut search is no answer to the puzzle: say so. The
    // solution limit said so in its own message.
    if (!searchedAll && !recorder_.LimitReached()) text += '\r' + std::string(kMsgRunStopped);
    observer_.ShowSummary(text);
}

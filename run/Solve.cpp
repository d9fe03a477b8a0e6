#include "run/Solve.h"

#include <new>

#include "lang/Messages.h"
#include "run/ExhaustiveEngine.h"
#include "run/IncrementalEngine.h"
#include "run/RunControl.h"

namespace {

void ShowMessages(const Diagnostics& messages, RunObserver& observer) {
    for (const std::string& message : messages) observer.ShowMessage(message);
}

CompileOptions OptionsOf(const RunObserver& observer, const RunSignals& signals) {
    CompileOptions options;
    options.SingleLetterVariables = observer.OptionChecked(SolveOption::SingleLetterVariables);
    options.RepeatsAllowed = observer.OptionChecked(SolveOption::RepeatsAllowed);
    options.StopRequested = [&signals] { return signals.StopRequested(); };
    return options;
}

// A command stopped while it compiled: it ends there, with nothing run.
RunResult StoppedBeforeTheRun(const RunSignals& signals) {
    RunResult result;
    result.Outcome = signals.Reason() == StopReason::Interrupt ? RunOutcome::Interrupted : RunOutcome::Stopped;
    return result;
}

RunResult OutOfMemory(RunObserver& observer) {
    observer.ShowMessage(kMsgOutOfMemory);
    RunResult result;
    result.Outcome = RunOutcome::OutOfMemory;
    return result;
}

RunResult CompileAndSolve(const SolveRequest& request, RunSignals& signals, RunObserver& observer) {
    Diagnostics valueMessages;
    CandidateValues values;
    const bool filled = ParseValues(request.ValuesText, values, valueMessages);
    ShowMessages(valueMessages, observer);
    if (!filled) return {};
    const CompiledProblem problem =
        CompileProblem(request.Lines, OptionsOf(observer, signals), request.ValuesText, values);
    if (problem.Compiled.Outcome == CompileOutcome::Stopped) return StoppedBeforeTheRun(signals);
    ShowMessages(problem.Compiled.Messages, observer);
    if (problem.Compiled.Outcome == CompileOutcome::Aborted) return {};
    observer.PostfixListingChanged(problem.Compiled.Equations.Listing, problem.WrapNotices);
    if (problem.Compiled.Outcome != CompileOutcome::Compiled) return {};
    SolutionTable labels;
    labels.SetLabels(problem.Compiled.Equations.Variables);
    observer.SolutionTableChanged(labels);
    observer.SetSaveCsvEnabled(false);
    return Solve(problem, request.Engine, request.Count, request.Search, signals, observer,
                 request.Count ? request.Part : std::nullopt);
}

}  // namespace

// Memory that cannot be had before the run ends the command with a word.
RunResult SolveCommand(const SolveRequest& request, RunSignals& signals, RunObserver& observer) {
    signals.ClearStop();  // a stale request never reaches the command
    try {
        return CompileAndSolve(request, signals, observer);
    } catch (const std::bad_alloc&) {
        return OutOfMemory(observer);
    }
}

RunResult Solve(const CompiledProblem& problem, SolveEngine engine, bool count, const SearchSettings& search,
                RunSignals& signals, RunObserver& observer, const std::optional<PartRequest>& part) {
    RunControl run(problem, search, count, signals, observer, count ? part : std::nullopt);
    // A split run that cannot have its memory goes on on one thread; one that
    // cannot go on at all ends here, its threads joined on the way.
    try {
        run.Start();
        const SearchEnd end =
            engine == SolveEngine::Exhaustive ? ExhaustiveEngine(run).Run() : IncrementalEngine(run).Run();
        return run.Finish(end.Work, end.SearchedAll);
    } catch (const std::bad_alloc&) {
        return run.FinishOutOfMemory();
    }
}

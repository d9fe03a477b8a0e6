#include "run/Solve.h"

#include "run/ExhaustiveEngine.h"
#include "run/IncrementalEngine.h"
#include "run/RunControl.h"

namespace {

void ShowMessages(const Diagnostics& messages, RunObserver& observer) {
    for (const std::string& message : messages) observer.ShowMessage(message);
}

CompileOptions OptionsOf(const RunObserver& observer) {
    CompileOptions options;
    options.SingleLetterVariables = observer.OptionChecked(SolveOption::SingleLetterVariables);
    options.RepeatsAllowed = observer.OptionChecked(SolveOption::RepeatsAllowed);
    return options;
}

}  // namespace

RunResult SolveCommand(const SolveRequest& request, RunSignals& signals, RunObserver& observer) {
    Diagnostics valueMessages;
    CandidateValues values;
    const bool filled = ParseValues(request.ValuesText, values, valueMessages);
    ShowMessages(valueMessages, observer);
    if (!filled) return {};
    const CompiledProblem problem = CompileProblem(request.Lines, OptionsOf(observer), request.ValuesText, values);
    ShowMessages(problem.Compiled.Messages, observer);
    if (problem.Compiled.Outcome == CompileOutcome::Aborted) return {};
    observer.PostfixListingChanged(problem.Compiled.Equations.Listing, problem.WrapNotices);
    if (problem.Compiled.Outcome != CompileOutcome::Compiled) return {};
    SolutionTable labels;
    labels.SetLabels(problem.Compiled.Equations.Variables);
    observer.SolutionTableChanged(labels);
    observer.SetSaveCsvEnabled(false);
    return Solve(problem, request.Engine, request.Count, request.Search, signals, observer);
}

RunResult Solve(const CompiledProblem& problem, SolveEngine engine, bool count, const SearchSettings& search,
                RunSignals& signals, RunObserver& observer) {
    RunControl run(problem, search, count, signals, observer);
    run.Start();
    const SearchEnd end = engine == SolveEngine::Exhaustive ? ExhaustiveEngine(run).Run() : IncrementalEngine(run).Run();
    return run.Finish(end.Work, end.SearchedAll);
}

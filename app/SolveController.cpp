/*
 * Carries a solve or a compile from the window to the engines and puts what comes back into the
 * displays. Both give way to a run in progress, because the engines read what they would replace.
 * A finished solve replaces the table, while a clean compile or a clearing resets it through
 * TableMadeAnew.
 */
#include "app/SolveController.h"

#include <utility>

#include <QApplication>

#include "run/CompiledProblem.h"

SolveController::SolveController(QWidget& window, const MainWindowControls& controls, Dialogs& dialogs,
                                 const ObserverMaker& makeObserver)
    : displays_(controls, search_, signals_), observer_(makeObserver(window, controls, dialogs, displays_)) {}

bool RefuseDuringRun(const SolveController& controller) {
    if (!controller.Running()) return false;
    QApplication::beep();
    return true;
}

RunResult SolveController::Solve(SolveEngine engine, bool count, std::string_view valuesText, LineList lines) {
    if (Running()) return {};  // a run never starts under another
    SolveRequest request;
    request.ValuesText = valuesText;
    request.Lines = std::move(lines);
    request.Engine = engine;
    request.Count = count;
    request.Search = search_;
    displays_.Progress.Start(engine);
    RunResult result = SolveCommand(request, signals_, *observer_);
    displays_.Progress.End(result.Outcome);
    // A run that never started leaves the old table and board alone, though its progress is still
    // ended above.
    if (result.Started) {
        displays_.Solutions.Replace(result.Table);
        ShowOnBoard(Table().Solutions() > 0 ? 1 : 0);
    }
    return result;
}

void SolveController::CompileOnLeave(const LineList& lines, std::string_view valuesText) {
    // The engines read what a compile replaces: never under a run.
    if (Running()) return;
    CompileOptions options;
    options.SingleLetterVariables = observer_->OptionChecked(SolveOption::SingleLetterVariables);
    options.RepeatsAllowed = observer_->OptionChecked(SolveOption::RepeatsAllowed);
    const CompiledProblem problem = CompileProblem(lines, options, valuesText);
    for (const std::string& message : problem.Compiled.Messages) observer_->ShowMessage(message);
    // An aborted compile leaves only its messages; one that fails otherwise still updates the
    // listing, but the table keeps its labels and solutions.
    if (problem.Compiled.Outcome == CompileOutcome::Aborted) return;
    observer_->PostfixListingChanged(problem.Compiled.Equations.Listing, problem.WrapNotices);
    if (problem.Compiled.Outcome != CompileOutcome::Compiled) return;
    displays_.Solutions.SetLabels(problem.Compiled.Equations.Variables);
    TableMadeAnew();
}

void SolveController::ClearLabels() {
    displays_.Solutions.ClearLabels();
    TableMadeAnew();
}

void SolveController::ClearSolutions() {
    displays_.Solutions.ClearSolutions();
    TableMadeAnew();
}

void SolveController::TableMadeAnew() {
    // The solutions that the progress texts and the export referred to are gone by now.
    displays_.Progress.Clear();
    observer_->SetSaveCsvEnabled(false);
}

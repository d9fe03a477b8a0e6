/*
 * Connects the window's solving controls to the solve controller and decides when equations need
 * compiling. Each solve command first refuses to run under another, then notes the equations as
 * compiled, runs, and ends in AfterRun. The run stays on the stack until it returns, so a close
 * asked for meanwhile waits in closeAfterRun_. StopSolving and ShowPostfix have no such refusal
 * and work during a run.
 */
#include "app/SolveHandlers.h"

#include <algorithm>
#include <string>

#include <QAction>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSettings>
#include <QThread>

#include "run/SolutionCounter.h"
#include "app/Dialogs.h"
#include "app/DocumentCommands.h"
#include "app/EquationEditor.h"
#include "app/MainWindowControls.h"
#include "app/PostfixWindow.h"
#include "app/SolveController.h"
#include "app/WindowDocumentView.h"
#include "app/WindowSettings.h"

SolveHandlers::SolveHandlers(QMainWindow& window, const MainWindowControls& controls, SolveController& controller,
                             WindowDocumentView& view, DocumentCommands& documents, Dialogs& dialogs)
    : window_(window), controls_(controls), controller_(controller), view_(view), documents_(documents),
      dialogs_(dialogs) {
    ConnectControls();
    ConnectSearchSwitch();
}

void SolveHandlers::ConnectControls() {
    // The inner lambda takes no arguments, so the checked flag of clicked and triggered is
    // dropped. The connection ends with window_, but the lambda holds this, so the handlers must
    // live as long as the controls can signal.
    const auto handle = [this](auto* sender, auto signal, void (SolveHandlers::*handler)()) {
        QObject::connect(sender, signal, &window_, [this, handler] { (this->*handler)(); });
    };
    handle(controls_.Solving.exhaustiveButton, &QPushButton::clicked, &SolveHandlers::SolveExhaustive);
    handle(controls_.Solving.incrementalButton, &QPushButton::clicked, &SolveHandlers::SolveIncremental);
    handle(controls_.Solving.stopButton, &QPushButton::clicked, &SolveHandlers::StopSolving);
    handle(controls_.Menus.showPostfixAction, &QAction::triggered, &SolveHandlers::ShowPostfix);
    // The popup's item only shows a window: it works during a run too.
    handle(controls_.Popup.showPostfixItem, &QAction::triggered, &SolveHandlers::ShowPostfix);
    handle(controls_.Menus.countAllAction, &QAction::triggered, &SolveHandlers::CountAllSolutions);
    QObject::connect(controls_.Page.singleLetterVariablesBox, &QCheckBox::toggled,
                     controls_.Menus.forbidLeadingZerosAction, &QAction::setEnabled);
    handle(controls_.Menus.forbidLeadingZerosAction, &QAction::triggered, &SolveHandlers::ForbidLeadingZeros);
    // The selection model comes with the table's model, so the view must have its model before
    // this runs. Column 0 holds the labels, so column 3 is solution 3.
    QObject::connect(controls_.Page.solutionTable->selectionModel(), &QItemSelectionModel::currentChanged, &window_,
                     [this](const QModelIndex& current) {
                         if (current.isValid() && current.column() > 0) controller_.ShowOnBoard(current.column());
                     });
}

// The search switch, kept in the user's settings under the program's name;
// a search uses every core.
void SolveHandlers::ConnectSearchSwitch() {
    SearchSettings& search = controller_.Search();
    QAction* prune = controls_.Menus.pruneSearchAction;
    // Set before the connection below, so that reading the setting does not write it back; with
    // nothing stored, pruning is on.
    prune->setChecked(ProgramSettings().value(QStringLiteral("Search/Prune"), true).toBool());
    search.Prune = prune->isChecked();
    search.Threads = std::max(1, QThread::idealThreadCount());
    // The capture refers to the controller's own settings, not to a copy, so a toggle reaches them
    // directly; the controller must outlive the connection.
    QObject::connect(prune, &QAction::toggled, &window_, [&search](bool on) {
        search.Prune = on;
        ProgramSettings().setValue(QStringLiteral("Search/Prune"), on);
    });
}

void SolveHandlers::SolveExhaustive() {
    if (RefuseDuringRun(controller_)) return;
    Solve(SolveEngine::Exhaustive, false);
    AfterRun();
}

void SolveHandlers::SolveIncremental() {
    if (RefuseDuringRun(controller_)) return;
    Solve(SolveEngine::Incremental, false);
    AfterRun();
}

void SolveHandlers::CountAllSolutions() {
    if (RefuseDuringRun(controller_)) return;
    // The count goes through the same solve as the buttons, so the table and the board are updated
    // by it too.
    const CountResult count = Solve(SolveEngine::Incremental, true).Count;
    // A window closed during the count goes without it.
    if (count.Ran && !closeAfterRun_) {
        const std::string line = CountLine(count);
        dialogs_.Message(&window_, QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    }
    AfterRun();
}

RunResult SolveHandlers::Solve(SolveEngine engine, bool count) {
    // Noted before the run, with the very text handed to it: equations edited while the run goes
    // on then differ from the note and are compiled at the next leave.
    view_.NoteCompiled();
    return controller_.Solve(engine, count, controls_.Page.valuesEdit->text().toStdString(),
                             EquationLinesForCompile(*controls_.Page.equationsEdit));
}

void SolveHandlers::AfterRun() {
    if (!closeAfterRun_) return;
    // Cleared before the close, which the window may refuse; a flag left standing would close it
    // after some later run.
    closeAfterRun_ = false;
    window_.close();
}

void SolveHandlers::StopSolving() {
    // This only asks. The command that started the run goes on once the engine returns, and its
    // AfterRun follows then.
    controller_.RequestStop();
}

void SolveHandlers::ShowPostfix() {
    PostfixWindow* postfix = controller_.Postfix();
    if (postfix == nullptr) return;
    postfix->show();
    postfix->raise();
    postfix->activateWindow();
}

// A visit to the editor changes nothing: the equations are compiled (which
// resets the solution table) only when they changed since the last compile,
// and the problem counts as modified only when they were edited. A compile
// during a run would replace the equations the engine is reading; the edits
// still count.
void SolveHandlers::LeaveEquationsEditor() {
    const PageControls& page = controls_.Page;
    // With no values nothing is compiled or noted, so the next leave with values tries again.
    if (view_.EquationsChangedSinceCompile() && !controller_.Running() && !page.valuesEdit->text().isEmpty()) {
        controller_.CompileOnLeave(EquationLinesForCompile(*page.equationsEdit), page.valuesEdit->text().toStdString());
        // Noted whatever the outcome, so faulty equations left unchanged do not bring up their
        // messages at each leave.
        view_.NoteCompiled();
    }
    if (view_.EquationsEdited()) documents_.SetModified(true);
}

void SolveHandlers::ForbidLeadingZeros() {
    const PageControls& page = controls_.Page;
    // The lines are appended only if the box is ticked, and the problem counts as modified only if
    // the call reports true.
    if (page.singleLetterVariablesBox->isChecked() && AppendLeadingZeroLines(*page.equationsEdit))
        documents_.SetModified(true);
}

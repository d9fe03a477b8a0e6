#pragma once

#include "run/RunResult.h"
#include "run/Solve.h"

class QMainWindow;
class Dialogs;
class DocumentCommands;
class SolveController;
class WindowDocumentView;
struct MainWindowControls;

// The window's handlers of solving: the solve buttons, Count All and Stop
// go to the solve controller (app/SolveController) with the values field
// and the equations editor's lines; the postfix window, Forbid Leading
// Zeros, the prune switch, the leave of the equations editor (which
// compiles), and the solution picked in the table, which the board shows.
class SolveHandlers {
public:
    // Connects the controls to their handlers; the prune switch starts as
    // the user's settings last left it.
    SolveHandlers(QMainWindow& window, const MainWindowControls& controls, SolveController& controller,
                  WindowDocumentView& view, DocumentCommands& documents, Dialogs& dialogs);

    // Compiles the equations and runs one engine over the values.
    void SolveExhaustive();
    void SolveIncremental();
    // Runs the incremental engine past the table's 100 and shows the number
    // of distinct solutions in a message box.
    void CountAllSolutions();
    void StopSolving();
    void ShowPostfix();
    // The equations editor lost the focus to another control: compiles the
    // equations if they changed since their last compile.
    void LeaveEquationsEditor();
    // Appends an "X<>0" line for the first letter of every word that has
    // none yet (single-letter variables only).
    void ForbidLeadingZeros();
    // The window was asked to close while the engine is still on the stack
    // below: it closes once the run has returned.
    void CloseAfterRun() { closeAfterRun_ = true; }

private:
    void ConnectControls();
    void ConnectSearchSwitch();
    // A solve command with the values field and the editor's lines.
    RunResult Solve(SolveEngine engine, bool count);
    void AfterRun();

    QMainWindow& window_;
    const MainWindowControls& controls_;
    SolveController& controller_;
    WindowDocumentView& view_;
    DocumentCommands& documents_;
    Dialogs& dialogs_;
    bool closeAfterRun_ = false;
};

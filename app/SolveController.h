#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "lang/LineList.h"
#include "run/RunResult.h"
#include "run/SolutionTable.h"
#include "run/Solve.h"
#include "search/RunSignals.h"
#include "search/SearchSettings.h"
#include "app/SolutionTableModel.h"
#include "app/WindowRunObserver.h"

class QWidget;
class Dialogs;
class PostfixWindow;
struct MainWindowControls;

// The window's side of solving: it starts the solve commands and the
// equations editor's compile with its observer of runs (app/WindowRunObserver),
// and holds what they leave for the window in its displays: the solution
// table the window shows, the postfix listing, the progress. The Stop button
// and a close ask its run to stop through Signals().
class SolveController {
public:
    // Makes the controller's observer over its displays: a test may make one
    // of its own kind.
    using ObserverMaker = std::function<std::unique_ptr<WindowRunObserver>(QWidget& window, const MainWindowControls&,
                                                                           Dialogs&, SolveDisplays&)>;

    SolveController(QWidget& window, const MainWindowControls& controls, Dialogs& dialogs,
                    const ObserverMaker& makeObserver);

    // ---- Commands
    // A solve button or Count All: the values field's text and the editor's
    // lines through SolveCommand. When the run started, the window's table
    // becomes the table the run returned.
    RunResult Solve(SolveEngine engine, bool count, std::string_view valuesText, LineList lines);
    // The compile of the equations editor's leave, against the values field
    // as it stands (read after the equations): its messages, one box each,
    // the listing unless the compile ended at once, and for a clean compile
    // the table reset to its labels and the CSV export disabled. Nothing
    // while a run is in progress.
    void CompileOnLeave(const LineList& lines, std::string_view valuesText);
    // New: every label empty, no solutions. The other document commands: no
    // solutions, the labels kept. Both disable the CSV export.
    void ClearLabels();
    void ClearSolutions();
    // Asks the run in progress to stop (safe while idle).
    void RequestStop() { signals_.RequestStop(); }

    // ---- What the window holds
    bool Running() const { return observer_->Running(); }
    const RunSignals& Signals() const { return signals_; }
    // How runs search: the prune switch and the threads (tests set their own).
    SearchSettings& Search() { return search_; }
    const SearchSettings& Search() const { return search_; }
    WindowRunObserver& Observer() { return *observer_; }
    const SolutionTable& Table() const { return displays_.Solutions.Table(); }
    const SolutionTableModel& TableModel() const { return displays_.Solutions.Model(); }
    // Shows the table anew, in the colours of the table view's palette now.
    void ShowTable() { displays_.Solutions.Show(); }
    // The board shows solution #column of the table (0: none, the names alone).
    void ShowOnBoard(int column) { displays_.Solutions.ShowOnBoard(column); }
    // The postfix window is created after the main window; it shows the
    // listing from then on.
    void AttachPostfixWindow(PostfixWindow* window) { displays_.Listing.Attach(window); }
    PostfixWindow* Postfix() const { return displays_.Listing.Window(); }
    // Whether the application-wide busy pointer is up (a run is showing).
    bool BusyPointer() const { return displays_.SolvingState.BusyPointer(); }

private:
    // The table was made anew: the progress back at its first texts, and
    // nothing to export.
    void TableMadeAnew();

    RunSignals signals_;
    SearchSettings search_;
    SolveDisplays displays_;  // after signals_ and search_, which it reads
    std::unique_ptr<WindowRunObserver> observer_;
};

// A run reads the problem: commands that would change it wait until it ends.
// True (with a beep) while a run is in progress.
bool RefuseDuringRun(const SolveController& controller);

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lang/LineList.h"
#include "run/RunObserver.h"
#include "run/RunResult.h"
#include "run/SolutionTable.h"
#include "run/Solve.h"
#include "search/RunSignals.h"
#include "search/SearchSettings.h"
#include "app/SettledEstimate.h"
#include "app/SolutionTableModel.h"

class QWidget;
class Dialogs;
class PostfixWindow;
struct MainWindowControls;

// The window's side of solving: it starts the solve commands and the
// equations editor's compile, holds what they leave for the window (the
// solution table the window shows, the postfix listing and its notices), and
// as the observer of a run shows what the run reports in the window's
// controls (progress, messages, the table as it grows), runs the event pump,
// reads the option boxes and switches the window into and out of the solving
// state. The Stop button and a close ask its run to stop through Signals().
class SolveController : public RunObserver {
public:
    SolveController(QWidget& window, const MainWindowControls& controls, Dialogs& dialogs);
    ~SolveController() override;
    SolveController(const SolveController&) = delete;
    SolveController& operator=(const SolveController&) = delete;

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
    bool Running() const { return running_; }
    const RunSignals& Signals() const { return signals_; }
    // How runs search: the prune switch and the threads (tests set their own).
    SearchSettings& Search() { return search_; }
    const SearchSettings& Search() const { return search_; }
    const SolutionTable& Table() const { return table_; }
    const SolutionTableModel& TableModel() const { return model_; }
    const std::vector<std::string>& Listing() const { return listing_; }
    const std::vector<std::string>& WrapNotices() const { return wrapNotices_; }
    // Shows the table anew, in the colours of the table view's palette now.
    void ShowTable();
    // The board shows solution #column of the table (0: none, the names alone).
    void ShowOnBoard(int column);

    // The postfix window is created after the main window; it shows the
    // listing from then on.
    void AttachPostfixWindow(PostfixWindow* window);
    PostfixWindow* Postfix() const { return postfix_; }
    // Whether the application-wide busy pointer is up (a run is showing).
    bool BusyPointer() const { return busyPointer_; }

    // ---- RunObserver
    void ShowMessage(std::string_view text) override;
    void ShowSummary(std::string_view text) override;
    void SetProgressText(std::string_view text) override;
    void SetProgressMaximum(std::int32_t maximum) override;
    void SetProgressPosition(std::int32_t position) override;
    void SetFirstSolutionText(std::string_view text) override;
    void SetProgressTime(std::string_view text) override;
    void PumpEvents() override;
    bool OptionChecked(SolveOption which) const override;
    void SetSolvingState(bool solving) override;
    void SetBusyPointer(bool busy) override;
    void PostfixListingChanged(const std::vector<std::string>& listing,
                               const std::vector<std::string>& wrapNotices) override;
    void SolutionTableChanged(const SolutionTable& table) override;
    void SetSaveCsvEnabled(bool enabled) override;

private:
    void ShowListing();
    void ForgetSelection();
    // The progress controls at a run's start and end, and back at their
    // first texts when the table is made anew.
    void StartProgress(SolveEngine engine);
    void EndProgress(RunOutcome outcome);
    void ClearProgress();
    QString PrunedRunTime();

    static constexpr int kProgressPixels = 15;  // the progress text's size where it fits

    QWidget& window_;
    const MainWindowControls& controls_;
    Dialogs& dialogs_;
    RunSignals signals_;
    SearchSettings search_;
    SolutionTable table_;
    SolutionTableModel model_{table_};  // after table_, which it reads
    std::vector<std::string> listing_;
    std::vector<std::string> wrapNotices_;
    PostfixWindow* postfix_ = nullptr;
    bool running_ = false;
    bool busyPointer_ = false;
    bool solvingShown_ = false;
    bool showSetupBeforeRun_ = false;  // showSetupButton's state when the run began
    SolveEngine engine_ = SolveEngine::Exhaustive;  // the engine of the run in progress, or the last
    double runStart_ = 0;               // Now() at the start of the run
    int boardSolution_ = 0;             // the solution the board shows
    SettledEstimate estimate_;
};

// A run reads the problem: commands that would change it wait until it ends.
// True (with a beep) while a run is in progress.
bool RefuseDuringRun(const SolveController& controller);

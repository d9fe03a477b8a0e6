#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "run/SolveHost.h"
#include "app/SolutionTableView.h"

class QWidget;
class Dialogs;
class PostfixWindow;
class SolveSession;
struct MainWindowControls;

// The window's side of a run: it owns the window's solver session and shows
// what the session reports in the window's controls (progress, messages, the
// solution table, the postfix listing), runs the event pump, reads the option
// boxes, and switches the window into and out of the solving state.
class WindowSolveHost : public SolveHost {
public:
    WindowSolveHost(QWidget& window, const MainWindowControls& controls, Dialogs& dialogs);
    ~WindowSolveHost() override;
    WindowSolveHost(const WindowSolveHost&) = delete;
    WindowSolveHost& operator=(const WindowSolveHost&) = delete;

    SolveSession& Session() { return *session_; }
    const SolveSession& Session() const { return *session_; }

    // The postfix window is created after the main window; it receives every
    // listing from then on.
    void AttachPostFixForm(PostfixWindow* form);
    PostfixWindow* PostFixForm() const { return postFixForm_; }

    // Whether the application-wide busy pointer is up (a run is showing).
    bool BusyPointer() const { return busyPointer_; }
    const SolutionTableView& SolutionTable() const { return solutionTable_; }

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
    void PostfixListingChanged() override;
    void SolutionTableChanged() override;
    void SetSaveCsvEnabled(bool enabled) override;

private:
    QWidget& window_;
    const MainWindowControls& controls_;
    Dialogs& dialogs_;
    std::unique_ptr<SolveSession> session_;
    SolutionTableView solutionTable_;
    PostfixWindow* postFixForm_ = nullptr;
    bool busyPointer_ = false;
    bool solvingShown_ = false;
    bool showSetupBeforeRun_ = false;  // showSetupButton's state when the run began
};

// A run reads the problem: commands that would change it wait until it ends.
// True (with a beep) while a run is in progress.
bool RefuseDuringRun(const SolveSession& session);

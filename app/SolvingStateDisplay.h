#pragma once

struct MainWindowControls;

// How the window looks while a run goes on: the Stop button over the solve
// buttons, the application-wide busy pointer, the commands that would change
// the problem disabled, and the saved-setup button held until the run ends.
class SolvingStateDisplay {
public:
    explicit SolvingStateDisplay(const MainWindowControls& controls) : controls_(controls) {}
    // The busy pointer goes with it.
    ~SolvingStateDisplay();
    SolvingStateDisplay(const SolvingStateDisplay&) = delete;
    SolvingStateDisplay& operator=(const SolvingStateDisplay&) = delete;

    // The solving state on or off.
    void Show(bool solving);
    // The busy pointer alone.
    void SetBusyPointer(bool busy);
    // Whether the busy pointer is up (a run is showing).
    bool BusyPointer() const { return busyPointer_; }

private:
    const MainWindowControls& controls_;
    bool busyPointer_ = false;
    bool solvingShown_ = false;
    bool showSetupBeforeRun_ = false;  // showSetupButton's state when the run began
};

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "run/RunObserver.h"
#include "app/PostfixListing.h"
#include "app/ProgressDisplay.h"
#include "app/SolutionDisplay.h"
#include "app/SolvingStateDisplay.h"

class QWidget;
class Dialogs;
class RunSignals;
struct MainWindowControls;
struct SearchSettings;

// What the window shows of solving, each part over its own controls: the
// progress, the solutions, the postfix listing and the solving state. The
// solve controller holds them; its observer of a run shows the run in them.
struct SolveDisplays {
    SolveDisplays(const MainWindowControls& controls, const SearchSettings& search, const RunSignals& signals);

    ProgressDisplay Progress;
    SolutionDisplay Solutions;
    PostfixListing Listing;
    SolvingStateDisplay SolvingState;
};

// The window as the observer of a run: it shows what the run reports
// (messages and the summary in boxes, the progress, the table as it grows,
// the listing), runs the event pump, reads the option boxes and switches the
// window into and out of the solving state. A test may derive one of its
// own kind (a clock it sets, a look at each pump).
class WindowRunObserver : public RunObserver {
public:
    WindowRunObserver(QWidget& window, const MainWindowControls& controls, Dialogs& dialogs, SolveDisplays& displays);

    // Whether a run is in progress: from its solving state's start to its end.
    bool Running() const { return running_; }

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
    QWidget& window_;
    const MainWindowControls& controls_;
    Dialogs& dialogs_;
    SolveDisplays& displays_;
    bool running_ = false;
};

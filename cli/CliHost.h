#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "run/SolveHost.h"

class SolveSession;

// Set by the SIGINT handler; the host's pump turns it into a stop request.
extern volatile std::sig_atomic_t gInterruptRequested;

// Asks for the first Ctrl-C to stop the run; a second one ends the program
// at once, in case a run never reaches a pump. A Ctrl-C ignored at start
// stays ignored.
void InstallInterruptHandler();

// The host of zentrix-solve: every message on standard error, one per
// message, its carriage returns as line breaks and a NUL as a blank, so no
// message is cut short or runs into the next; progress on standard error
// only when it is a terminal, redrawn on one line: the progress text, the
// bar, and the run's time.
class CliHost final : public SolveHost {
public:
    CliHost(std::FILE* err, bool showProgress);

    void Attach(SolveSession& session) { session_ = &session; }
    void SetOption(SolveOption which, bool on) { options_[static_cast<int>(which)] = on; }
    // Whether a run started (ParseDigits and CompileEquations both passed).
    bool RunStarted() const { return runStarted_; }
    // Whether the run ended at the limit of recorded solutions.
    bool SolutionLimitReached() const { return solutionLimitReached_; }
    // Removes the progress line, if one is drawn.
    void ClearProgress();

    void ShowMessage(std::string_view text) override;
    void ShowSummary(std::string_view text) override { ShowMessage(text); }
    void SetProgressText(std::string_view text) override;
    void SetProgressMaximum(std::int32_t maximum) override;
    void SetProgressPosition(std::int32_t position) override;
    void SetFirstSolutionText(std::string_view) override {}
    void SetProgressTime(std::string_view text) override;
    void PumpEvents() override;
    bool OptionChecked(SolveOption which) const override { return options_[static_cast<int>(which)]; }
    void SetSolvingState(bool solving) override;
    void SetBusyPointer(bool) override {}
    void PostfixListingChanged() override {}
    void SolutionTableChanged() override {}
    void SetSaveCsvEnabled(bool) override {}

private:
    void DrawProgress();
    std::size_t TerminalWidth() const;

    std::FILE* err_;
    bool showProgress_;
    SolveSession* session_ = nullptr;
    bool options_[3] = {true, false, true};  // VarSingle, RepeatBox, DivideBox
    bool runStarted_ = false;
    bool solutionLimitReached_ = false;
    std::string progressText_;
    std::string timeText_;  // the elapsed time and the time left, after the bar
    std::int32_t maximum_ = 0;
    std::int32_t position_ = 0;
    std::size_t drawnWidth_ = 0;  // characters of the progress line on screen
};

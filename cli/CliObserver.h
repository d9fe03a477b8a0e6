#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "run/RunObserver.h"
#include "search/RunSignals.h"

// Set by the SIGINT handler; every Ctrl-C so far shows in the command's
// status and output.
extern volatile std::sig_atomic_t gInterruptRequested;

// Asks for the first Ctrl-C to stop the run through signals (and notes it
// in gInterruptRequested); a second one ends the program at once, in case a
// run never reaches a look at its signals. A Ctrl-C ignored at start stays
// ignored.
void InstallInterruptHandler(RunSignals& signals);

// What zentrix-solve shows of a run: every message on standard error, one
// per message, its carriage returns as line breaks and a NUL as a blank, so
// no message is cut short or runs into the next; progress on standard error
// only when it is a terminal, redrawn on one line: the progress text, the
// bar, and the run's time.
class CliObserver final : public RunObserver {
public:
    CliObserver(std::FILE* err, bool showProgress);

    void SetOption(SolveOption which, bool on) { options_[static_cast<int>(which)] = on; }
    // Removes the progress line, if one is drawn.
    void ClearProgress();

    void ShowMessage(std::string_view text) override;
    void ShowSummary(std::string_view text) override { Print(text); }
    // Every message shown so far, in order, summaries left out.
    const std::vector<std::string>& Shown() const { return shown_; }
    void SetProgressText(std::string_view text) override;
    void SetProgressMaximum(std::int32_t maximum) override;
    void SetProgressPosition(std::int32_t position) override;
    void SetFirstSolutionText(std::string_view) override {}
    void SetProgressTime(std::string_view text) override;
    // A Ctrl-C that came before the run began (its start clears a stale
    // stop) still stops it.
    void PumpEvents() override;
    bool OptionChecked(SolveOption which) const override { return options_[static_cast<int>(which)]; }
    // Set before a run, never during one.
    bool OptionsFixed() const override { return true; }
    void SetSolvingState(bool) override {}
    void SetBusyPointer(bool) override {}
    void PostfixListingChanged(const std::vector<std::string>&, const std::vector<std::string>&) override {}
    void SolutionTableChanged(const SolutionTable&) override {}
    void SetSaveCsvEnabled(bool) override {}

private:
    void Print(std::string_view text);
    void DrawProgress();
    std::size_t TerminalWidth() const;

    std::FILE* err_;
    bool showProgress_;
    bool options_[3] = {true, false, true};  // single-letter variables, repeats allowed, exact division
    std::string progressText_;
    std::string timeText_;  // the elapsed time and the time left, after the bar
    std::int32_t maximum_ = 0;
    std::int32_t position_ = 0;
    std::size_t drawnWidth_ = 0;  // characters of the progress line on screen
    std::vector<std::string> shown_;
};

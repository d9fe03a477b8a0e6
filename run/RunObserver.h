#pragma once

#include <cstdint>
#include <functional>
#include <locale>
#include <string>
#include <string_view>
#include <vector>

#include "run/LocaleFormat.h"

class SolutionTable;

// The three per-problem options, read at their points of use.
enum class SolveOption {
    SingleLetterVariables,  // ABC is a 3-digit number
    RepeatsAllowed,         // several variables may take the same value
    ExactDivision,          // divisions must leave no remainder
};

// Whoever shows a run: the window, zentrix-solve, or a test recorder. Only
// the run calls it, on the caller's thread: every 2^20 steps, at each
// recorded solution and, to read the clock, every few thousand steps, so
// virtual dispatch costs nothing.
class RunObserver {
public:
    virtual ~RunObserver() = default;

    // A plain modal message box (a compile's messages, the solution limit, ...).
    virtual void ShowMessage(std::string_view text) = 0;
    // The end-of-run summary, a confirmation-kind box with only OK.
    virtual void ShowSummary(std::string_view text) = 0;

    virtual void SetProgressText(std::string_view text) = 0;
    virtual void SetProgressMaximum(std::int32_t maximum) = 0;
    virtual void SetProgressPosition(std::int32_t position) = 0;
    virtual void SetFirstSolutionText(std::string_view text) = 0;
    // Beside the progress: the run's elapsed time with the time left or the
    // rate, as "2m10s elapsed, about 5m left"; once the run is past its first
    // second, and empty again when it ends. Never part of a result; an
    // observer that shows no such line may leave this as it is.
    virtual void SetProgressTime(std::string_view /*text*/) {}

    // Runs pending user interface events; a stop asked for meanwhile goes to
    // the run's RunSignals. Called at each progress update and recorded
    // solution, and in between whenever about a tenth of a second has passed
    // since the last call.
    virtual void PumpEvents() = 0;

    virtual bool OptionChecked(SolveOption which) const = 0;
    // Whether the options it answers stay as they are from a run's start to
    // its end (zentrix-solve's, set once from the problem and the command
    // line): the run's searches may then rely on them. The window's menu
    // may change them at any pump; the default says they may change.
    virtual bool OptionsFixed() const { return false; }

    // Solving state on: Stop button shown, busy pointer, the problem's
    // commands disabled. Off: the reverse.
    virtual void SetSolvingState(bool solving) = 0;
    // The application-wide busy pointer alone (the exhaustive run drops it
    // before its summary).
    virtual void SetBusyPointer(bool busy) = 0;

    // The postfix listing of the equations just compiled, one line per
    // equation, and the notices of those that may wrap around.
    virtual void PostfixListingChanged(const std::vector<std::string>& listing,
                                       const std::vector<std::string>& wrapNotices) = 0;
    // The run's solution table changed (reset to its labels, a new column,
    // sorted); it is the run's until the run returns it.
    virtual void SolutionTableChanged(const SolutionTable& table) = 0;
    virtual void SetSaveCsvEnabled(bool enabled) = 0;

    // The locale the defaults below format and sort by: the user's unless a
    // caller sets another. Both front ends keep the defaults, so a table
    // groups and sorts alike in the window and in zentrix-solve.
    void SetLocale(const std::locale& locale) { locale_ = locale; }
    const std::locale& Locale() const { return locale_; }

    // Number texts by Locale() (see run/LocaleFormat.h).
    virtual std::string FormatGrouped(std::int64_t value) const;                   // "%.0n"
    virtual std::string FormatFixed(double value, int decimals, int width) const;  // "%W.Df"

    // Local clock in days (fractions of a day); the default reads the system
    // clock. Read often during a run: keep it cheap.
    virtual double Now() const;

    // How the solution rows are put in label order at the end of a run: a
    // case-insensitive comparison by Locale(), <0, 0 or >0.
    virtual std::function<int(std::string_view, std::string_view)> TextComparison() const {
        return LocaleTextCompare(locale_);
    }

private:
    std::locale locale_ = UserLocale();
};

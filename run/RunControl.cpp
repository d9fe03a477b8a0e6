#include "run/RunControl.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "run/GridSort.h"
#include "lang/Messages.h"
#include "run/SolveSession.h"

namespace {

constexpr double kSecondsPerDay = 86400.0;

// Longest stretch between two event pumps that a look at the clock lets pass.
constexpr double kPumpSpacing = 0.1 / kSecondsPerDay;
// Longest a progress text stands while the run goes on.
constexpr double kProgressTextSpacing = 0.5 / kSecondsPerDay;
// Equation tokens run between two looks at the clock, about; and the most
// evaluations or passes between two looks (a power of two, so it divides the
// progress interval).
constexpr std::size_t kTokensPerClockCheck = 1 << 16;
constexpr std::int32_t kMaxClockCheckInterval = 1 << 12;
// Solutions a count past the full table notes between two looks at the
// clock. Each was found within one clock check interval of work (or the
// search looked itself), so the stretch between two looks stays short.
constexpr std::int32_t kCountedPerClockCheck = 64;

std::int32_t ClockCheckInterval(const EquationSet& equations) {
    std::size_t longest = 1;
    for (int k = 1; k <= equations.EquationCount; ++k)
        longest = std::max(longest, equations.Lists[static_cast<std::size_t>(k)].Size());
    std::int32_t interval = kMaxClockCheckInterval;
    while (interval > 1 && static_cast<std::size_t>(interval) * longest > kTokensPerClockCheck) interval /= 2;
    return interval;
}

// A pruned search's unit of work may run every equation once (their tokens
// all count, not the longest line's) and bound it over intervals; most units
// do far less (a plain tail's unit is one leaf), and a tick reads the clock,
// so the work between two looks may be a few times a plain search's.
std::int32_t PrunedCheckInterval(const EquationSet& equations) {
    std::size_t tokens = 1;
    for (int k = 1; k <= equations.EquationCount; ++k) tokens += equations.Lists[static_cast<std::size_t>(k)].Size();
    std::int32_t interval = kMaxClockCheckInterval;
    while (interval > 1 && static_cast<std::size_t>(interval) * tokens > kTokensPerClockCheck) interval /= 2;
    return interval;
}

// Decimal text of a value, without separators: what a solution cell holds.
struct Decimal {
    char Text[24];
    std::size_t Length;
    explicit Decimal(std::int64_t value) {
        const auto end = std::to_chars(Text, Text + sizeof Text, value).ptr;
        Length = static_cast<std::size_t>(end - Text);
    }
    std::string_view View() const { return {Text, Length}; }
};

}  // namespace

void RunControl::ReadRunOptions() {
    session_.exactDivision_ = session_.host_.OptionChecked(SolveOption::DivideBox);
    session_.repeatValues_ = session_.host_.OptionChecked(SolveOption::RepeatBox);
}

// The time beside the progress, when its text changed (it counts in whole seconds).
void RunControl::ShowRunTime() {
    SolveSession& s = session_;
    std::string text = s.runClock_.Text(s.host_.Now() * kSecondsPerDay, s.host_.Locale());
    if (text == s.runTimeShown_) return;
    s.runTimeShown_ = std::move(text);
    s.host_.SetProgressTime(s.runTimeShown_);
}

void RunControl::ShowTries(std::uint64_t tries, int level) {
    SetProgressText(std::string(kMsgTryingSolution) + std::to_string(tries) + '\r' + std::string(kMsgCurrentEquation) +
                    std::to_string(level));
    NoteWork(tries, 0);
}

void RunControl::NoteWork(std::uint64_t done, std::uint64_t total) {
    session_.runClock_.NoteWork(session_.host_.Now() * kSecondsPerDay, done, total);
}

void RunControl::Pump() {
    ShowRunTime();
    session_.host_.PumpEvents();
    ReadRunOptions();
    session_.lastPumpTime_ = session_.host_.Now();
}

void RunControl::PumpIfDue() { PumpIfDue(Now()); }

void RunControl::PumpIfDue(double now) {
    if (now - session_.lastPumpTime_ >= kPumpSpacing) Pump();
}

double RunControl::Now() const { return session_.host_.Now(); }

void RunControl::SetProgressText(std::string_view text) {
    session_.host_.SetProgressText(text);
    session_.lastTextTime_ = session_.host_.Now();
}

bool RunControl::ProgressTextDue(double now) const { return now - session_.lastTextTime_ >= kProgressTextSpacing; }

bool RunControl::TableFull() const {
    return session_.counting_ && session_.SolutionGrid.ColCount() > kMaxSolutions;
}

void RunControl::EnableSaveCsv() {
    if (session_.saveCsvEnabled_) return;
    session_.saveCsvEnabled_ = true;
    session_.host_.SetSaveCsvEnabled(true);
}

bool RunControl::StartRun(std::string_view digitsText, const LineList& lines) {
    if (session_.Running()) return false;  // a run never starts under another
    if (!session_.ParseDigits(digitsText) || !session_.CompileEquations(lines, digitsText)) return false;
    SetSolving(true);
    return true;
}

void RunControl::ConfigureSelectionSet(ComboSet& set, std::int64_t variables, std::int64_t values) {
    const std::uint8_t kind = session_.repeatValues_ ? kindOrderedRepeat : kindOrderedDistinct;
    if (!set.Configure(static_cast<std::uint16_t>(variables), static_cast<std::uint16_t>(values), kind))
        session_.host_.ShowMessage(kMsgSelectionLimit);
}

void RunControl::SetSolving(bool on) {
    SolveSession& s = session_;
    if (!on) {
        if (s.counting_ && s.StopIsRequested()) s.countStopped_ = true;
        s.StopRequested = 0;
        s.running_ = false;
        // The summary holds the run time; an estimate would outlive its run.
        if (!s.runTimeShown_.empty()) s.host_.SetProgressTime("");
        s.runTimeShown_.clear();
        s.host_.SetSolvingState(false);
        return;
    }
    s.running_ = true;
    // Assignment has 50 variable slots; the compiler refuses more variables.
    s.runVariables_ = std::min(s.VariableTable.Count(), kMaxValues);
    ReadRunOptions();
    ConfigureSelectionSet(s.MainSet, s.runVariables_, s.DigitCount);
    s.StartTime = s.host_.Now();
    s.RunTime = 0;
    s.lastPumpTime_ = s.StartTime;
    s.lastTextTime_ = s.StartTime;
    s.runClock_.Start(s.StartTime * kSecondsPerDay);
    s.runTimeShown_.clear();
    s.clockCheckInterval_ = ClockCheckInterval(s.EquationSet);
    s.prunedCheckInterval_ = PrunedCheckInterval(s.EquationSet);
    s.StopRequested = 0;
    s.host_.SetSolvingState(true);
    s.host_.SetFirstSolutionText("");
    s.ListPostfix();
    for (int k = 1; k <= s.EquationSet.EquationCount; ++k)
        s.prepared_[static_cast<std::size_t>(k)].Prepare(s.EquationSet.Lists[static_cast<std::size_t>(k)]);
    s.saveCsvEnabled_ = false;
    s.limitReached_ = false;
    s.countedSinceClockCheck_ = 0;
    if (s.counting_) s.counter_.Start(s);
}

RecordResult RunControl::RecordSolution(bool firstPath) {
    SolveSession& s = session_;
    SolveHost& host = s.host_;
    StringGrid& grid = s.SolutionGrid;
    const int columns = grid.ColCount();
    if (s.counting_ && columns > kMaxSolutions) return RecordPastFullTable(firstPath);
    const double entered = host.Now();
    s.RunTime += entered - s.StartTime;
    if (s.counting_) s.counter_.Note(firstPath);
    if (columns > kMaxSolutions) {
        host.ShowMessage(kMsgSolutionLimit);
        s.RequestStop();
        s.limitReached_ = true;
        ReadRunOptions();
        return RecordStop;
    }
    const int variables = std::min(s.runVariables_, grid.RowCount() - 1);
    bool add = true;
    if (columns == 1) {
        s.FirstSolutionTime = entered - s.StartTime;
        host.SetFirstSolutionText(std::string(kMsgFirstSolutionHead) +
                                  host.FormatFixed(s.FirstSolutionTime * kSecondsPerDay, 2, 0) +
                                  std::string(kMsgSecondsTail));
    } else {
        for (int c = 1; c < columns && add; ++c) {
            bool same = true;
            for (int r = 1; r <= variables && same; ++r)
                same = grid.Cell(c, r) == Decimal(s.Assignment[static_cast<std::size_t>(r)]).View();
            add = !same;
        }
    }
    if (add) {
        grid.SetColCount(columns + 1);
        grid.FixedCols = 1;
        grid.SetCell(columns, 0, "#" + std::to_string(columns));
        for (int r = 1; r <= variables; ++r)
            grid.SetCell(columns, r, std::string(Decimal(s.Assignment[static_cast<std::size_t>(r)]).View()));
        host.SolutionTableChanged();
    }
    Pump();
    s.StartTime = host.Now();
    return RecordGoOn;
}

// A count goes on past the full table without a word: the solution is only
// counted, and events are pumped as between two progress updates, not at
// every solution, so a puzzle with millions of them counts at search speed.
// Nothing is recorded, so the run's clock runs on: that time is search time.
RecordResult RunControl::RecordPastFullTable(bool firstPath) {
    SolveSession& s = session_;
    s.counter_.Note(firstPath);
    if (++s.countedSinceClockCheck_ >= kCountedPerClockCheck) {
        s.countedSinceClockCheck_ = 0;
        PumpIfDue();
    }
    return RecordGoOn;
}

void RunControl::ShowRunSummary(bool searchedAll) {
    SolveSession& s = session_;
    SolveHost& host = s.host_;
    s.RunTime += host.Now() - s.StartTime;
    SortGridAscending(s.SolutionGrid, 0, host.TextComparison());
    host.SolutionTableChanged();
    std::string text = std::to_string(s.SolutionGrid.ColCount() - 1) + std::string(kMsgSolutionsFound) + '\r' +
                       std::string(kMsgRunTimeWas) + host.FormatFixed(s.RunTime * kSecondsPerDay, 2, 6) +
                       std::string(kMsgSecondsTail);
    // A count of a cut search is no answer to the puzzle: say so. The
    // solution limit said so in its own message.
    if (!searchedAll && !s.limitReached_) text += '\r' + std::string(kMsgRunStopped);
    host.ShowSummary(text);
}

void RunControl::ClearSolutionTable() {
    StringGrid& grid = session_.SolutionGrid;
    grid.SetColCount(1);
    grid.FixedCols = 0;
    for (int r = 0; r < grid.RowCount(); ++r) grid.SetCell(0, r, "");
    session_.host_.SolutionTableChanged();
    session_.host_.SetSaveCsvEnabled(false);
}

void RunControl::CutSolutionTableToLabels() {
    StringGrid& grid = session_.SolutionGrid;
    grid.SetColCount(1);
    grid.FixedCols = 0;
    session_.host_.SolutionTableChanged();
    session_.host_.SetSaveCsvEnabled(false);
}

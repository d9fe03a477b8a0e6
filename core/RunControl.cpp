/*
 * Carries a solving run's state from start to summary: options, timing, event pumping and the
 * table of solutions. SetSolving(true) prepares the run, RecordSolution enters each new solution,
 * and ShowRunSummary sorts the table and reports. RunTime gathers the stretches since StartTime;
 * when the run goes on, RecordSolution restarts StartTime after its own work, so that work is not
 * counted. Column 0 of the table holds the labels and row 0 the solution numbers.
 */
#include <algorithm>
#include <charconv>
#include <string>

#include "core/GridSort.h"
#include "core/Messages.h"
#include "core/SolveSession.h"

namespace {

// The host's clock counts in days, so spans are multiplied by this for display and limits in
// seconds are divided by it.
constexpr double kSecondsPerDay = 86400.0;

// Longest stretch between two event pumps that a look at the clock lets pass.
constexpr double kPumpSpacing = 0.1 / kSecondsPerDay;
// Equation tokens run between two looks at the clock, about; and the most
// evaluations or passes between two looks (a power of two, so it divides the
// progress interval).
constexpr std::size_t kTokensPerClockCheck = 1 << 16;
constexpr std::int32_t kMaxClockCheckInterval = 1 << 12;

// Halves the interval until a stretch of the longest equation fits the token budget. With 100
// tokens, 4096 drops to 512, as 512 * 100 = 51200 is within 65536 while 1024 * 100 is not; up to
// 16 tokens keep 4096.
std::int32_t ClockCheckInterval(const TEquationSet& equations) {
    std::size_t longest = 1;
    for (int k = 1; k <= equations.EquationCount; ++k)
        longest = std::max(longest, equations.Lists[static_cast<std::size_t>(k)].Size());
    std::int32_t interval = kMaxClockCheckInterval;
    while (interval > 1 && static_cast<std::size_t>(interval) * longest > kTokensPerClockCheck) interval /= 2;
    return interval;
}

// Decimal text of a value, without separators: what a solution cell holds.
struct TDecimal {
    // The longest value, INT64_MIN, takes 20 characters, so the conversion cannot run out of room.
    // No terminating zero is written; Length marks the end.
    char Text[24];
    std::size_t Length;
    explicit TDecimal(std::int64_t value) {
        const auto end = std::to_chars(Text, Text + sizeof Text, value).ptr;
        Length = static_cast<std::size_t>(end - Text);
    }
    // The view points into this object, so it must not outlive it; the callers use or copy it
    // within one expression.
    std::string_view View() const { return {Text, Length}; }
};

}  // namespace

void TSolveSession::ReadRunOptions() {
    exactDivision_ = host_.OptionChecked(TSolveOption::DivideBox);
    repeatValues_ = host_.OptionChecked(TSolveOption::RepeatBox);
}

// Handling events may change the option boxes, so they are read again afterwards. The time is
// taken last, so the spacing counts from the end of the pump.
void TSolveSession::Pump() {
    host_.PumpEvents();
    ReadRunOptions();
    lastPumpTime_ = host_.Now();
}

void TSolveSession::PumpIfDue() {
    if (host_.Now() - lastPumpTime_ >= kPumpSpacing) Pump();
}

void TSolveSession::EnableSaveCsv() {
    if (saveCsvEnabled_) return;
    saveCsvEnabled_ = true;
    host_.SetSaveCsvEnabled(true);
}

void TSolveSession::SetSolving(bool on) {
    if (!on) {
        StopRequested = 0;
        running_ = false;
        host_.SetSolvingState(false);
        return;
    }
    running_ = true;
    // Assignment has 50 variable slots; the compiler refuses more variables.
    runVariables_ = std::min(VariableTable.Count(), kMaxValues);
    // Must come before Configure, which picks the kind of selection from repeatValues_.
    ReadRunOptions();
    MainSet.Configure(static_cast<std::uint16_t>(runVariables_), static_cast<std::uint16_t>(DigitCount),
                      repeatValues_ ? kindOrderedRepeat : kindOrderedDistinct);
    StartTime = host_.Now();
    RunTime = 0;
    lastPumpTime_ = StartTime;
    // Depends on the compiled equations, so EquationSet must be filled before a run starts.
    clockCheckInterval_ = ClockCheckInterval(EquationSet);
    StopRequested = 0;
    host_.SetSolvingState(true);
    host_.SetFirstSolutionText("");
    ListPostfix();
    for (int k = 1; k <= EquationSet.EquationCount; ++k)
        prepared_[static_cast<std::size_t>(k)].Prepare(EquationSet.Lists[static_cast<std::size_t>(k)]);
    // Lets EnableSaveCsv reach the host once more in this run.
    saveCsvEnabled_ = false;
}

int TSolveSession::RecordSolution() {
    const double entered = host_.Now();
    RunTime += entered - StartTime;
    const int columns = SolutionGrid.ColCount();
    // The count includes the label column, so this is met when kMaxSolutions solutions are already
    // in the table and another arrives.
    if (columns > kMaxSolutions) {
        host_.ShowMessage(kMsgSolutionLimit);
        StopRequested = 1;
        ReadRunOptions();
        return RecordStop;
    }
    // Row 0 is the heading, so a table with fewer rows than variables limits both the comparison
    // and the entry.
    const int variables = std::min(runVariables_, SolutionGrid.RowCount() - 1);
    bool add = true;
    if (columns == 1) {
        FirstSolutionTime = entered - StartTime;
        host_.SetFirstSolutionText(std::string(kMsgFirstSolutionHead) +
                                   host_.FormatFixed(FirstSolutionTime * kSecondsPerDay, 2, 0) +
                                   std::string(kMsgSecondsTail));
    } else {
        // A solution already in the table is not entered again but the run goes on. Cells are
        // compared as text, and each column is left at its first difference.
        for (int c = 1; c < columns && add; ++c) {
            bool same = true;
            for (int r = 1; r <= variables && same; ++r)
                same = SolutionGrid.Cell(c, r) == TDecimal(Assignment[static_cast<std::size_t>(r)]).View();
            add = !same;
        }
    }
    if (add) {
        // The old column count is both the new column's index and its solution number: with only
        // the labels there, columns is 1 and the solution becomes \"#1\" in column 1.
        SolutionGrid.SetColCount(columns + 1);
        SolutionGrid.FixedCols = 1;
        SolutionGrid.SetCell(columns, 0, "#" + std::to_string(columns));
        for (int r = 1; r <= variables; ++r)
            SolutionGrid.SetCell(columns, r, std::string(TDecimal(Assignment[static_cast<std::size_t>(r)]).View()));
        host_.SolutionTableChanged();
    }
    Pump();
    StartTime = host_.Now();
    return RecordGoOn;
}

void TSolveSession::ShowRunSummary() {
    // Added before the sort, so sorting does not count as run time.
    RunTime += host_.Now() - StartTime;
    SortGridAscending(SolutionGrid, 0, host_.TextComparison());
    host_.SolutionTableChanged();
    const std::string text = std::to_string(SolutionGrid.ColCount() - 1) + std::string(kMsgSolutionsFound) + '\r' +
                             std::string(kMsgRunTimeWas) + host_.FormatFixed(RunTime * kSecondsPerDay, 2, 6) +
                             std::string(kMsgSecondsTail);
    host_.ShowSummary(text);
}

// Blanks the labels as well, unlike CutSolutionTableToLabels, which leaves the text of column 0 in
// place.
void TSolveSession::ClearSolutionTable() {
    SolutionGrid.SetColCount(1);
    SolutionGrid.FixedCols = 0;
    for (int r = 0; r < SolutionGrid.RowCount(); ++r) SolutionGrid.SetCell(0, r, "");
    host_.SolutionTableChanged();
    host_.SetSaveCsvEnabled(false);
}

void TSolveSession::CutSolutionTableToLabels() {
    SolutionGrid.SetColCount(1);
    SolutionGrid.FixedCols = 0;
    host_.SolutionTableChanged();
    host_.SetSaveCsvEnabled(false);
}

#pragma once

#include <cstdint>
#include <string_view>

#include "lang/LineList.h"

class ComboSet;
class SolveSession;

// RecordSolution's answers: the run goes on, or it ends.
enum RecordResult : int {
    RecordGoOn = 6,
    RecordStop = 7,
};

// Brackets every solve run of a session and keeps its solution table: the
// solving state, the recording of satisfying assignments (duplicates dropped,
// at most 100, the time spent recording kept out of the run time), the
// summary, and the event pumps the engines ask for between their steps. In a
// count run it hands every satisfying assignment to the session's counter
// and lets the run go on past the full table.
class RunControl {
public:
    explicit RunControl(SolveSession& session) : session_(session) {}

    // How each solve command begins: unless a run is in progress, parses the
    // values and compiles the lines, and when both succeed enters the solving
    // state (SetSolving(true)). False when no run started.
    bool StartRun(std::string_view digitsText, const LineList& lines);

    // On: configures MainSet, starts the clock, fixes what the run reads
    // (variables, options, the equations' quick form) and shows the solving
    // state. Off: clears the stop flag and shows the idle state.
    void SetSolving(bool on);
    // Records the session's Assignment (slots 1..V); RecordGoOn or RecordStop.
    // firstPath: whether a count run counts it (see SolutionCounter).
    RecordResult RecordSolution(bool firstPath = true);
    // A count run whose table holds its 100 solutions: the rest are only counted.
    bool TableFull() const;
    // Sorts the rows by label and shows the count and the run time; when a
    // stop request ended the search before it had searched all
    // (searchedAll false), a line more says so, unless the solution limit
    // made the stop.
    void ShowRunSummary(bool searchedAll);

    void ClearSolutionTable();        // one column, every cell of it empty
    void CutSolutionTableToLabels();  // first column only, its cells kept

    // ---- For the engines' checkpoints
    // Runs the host's event pump and re-reads the options it may have changed.
    void Pump();
    // Pump, when a while has passed since the last one (now: the clock read).
    void PumpIfDue();
    void PumpIfDue(double now);
    double Now() const;
    // Shows a progress text, and notes when.
    void SetProgressText(std::string_view text);
    // Whether the progress text has stood unchanged for a while: the engines
    // then show where they are between their updates, so that it moves at
    // least once a second however long an update takes to come.
    bool ProgressTextDue(double now) const;
    // The incremental engine's progress text: the tries so far and the
    // level the search is at; the tries give the rate beside it.
    void ShowTries(std::uint64_t tries, int level);
    // done of total units of the run's work, for the time left (total 0:
    // not known in advance, the rate is shown instead).
    void NoteWork(std::uint64_t done, std::uint64_t total);
    // Enables the CSV export once per run, at the first solution found.
    void EnableSaveCsv();
    // Configures a selection set of the run over `values` values for
    // `variables` variables, repeats as the run's option says; shows the
    // message when the set's limits do not hold (it then yields nothing).
    void ConfigureSelectionSet(ComboSet& set, std::int64_t variables, std::int64_t values);

private:
    void ReadRunOptions();
    void ShowRunTime();
    RecordResult RecordPastFullTable(bool firstPath);

    SolveSession& session_;
};

#pragma once

#include <cstdint>

class TSolveSession;

// Brackets every solve run of a session and keeps its solution table: the
// solving state, the recording of satisfying assignments (duplicates dropped,
// at most 100, the time spent recording kept out of the run time), the
// summary, and the event pumps the engines ask for between their steps.
class TRunControl {
public:
    explicit TRunControl(TSolveSession& session) : session_(session) {}

    // On: configures MainSet, starts the clock, fixes what the run reads
    // (variables, options, the equations' quick form) and shows the solving
    // state. Off: clears the stop flag and shows the idle state.
    void SetSolving(bool on);
    // Records the session's Assignment (slots 1..V); RecordGoOn or RecordStop.
    int RecordSolution();
    // Sorts the rows by label and shows the count and the run time.
    void ShowRunSummary();

    void ClearSolutionTable();        // one column, every cell of it empty
    void CutSolutionTableToLabels();  // first column only, its cells kept

    // ---- For the engines' checkpoints
    // Runs the host's event pump and re-reads the options it may have changed.
    void Pump();
    // Pump, when a while has passed since the last one.
    void PumpIfDue();
    // Enables the CSV export once per run, at the first solution found.
    void EnableSaveCsv();

private:
    void ReadRunOptions();

    TSolveSession& session_;
};

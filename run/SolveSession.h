#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "combo/ComboSet.h"
#include "analysis/Evaluator.h"
#include "lang/LineList.h"
#include "lang/Postfix.h"
#include "analysis/PreparedEquation.h"
#include "run/RunClock.h"
#include "run/SolutionCounter.h"
#include "run/SolveHost.h"
#include "run/StringGrid.h"
#include "search/ThreadStarter.h"
#include "lang/Tokens.h"
#include "lang/ValueArray.h"

inline constexpr int kMaxSolutions = 100;

// How the engines search; set by the host before a run. Whatever these say,
// a run records the same solutions in the same order with the same messages.
struct SearchSettings {
    // Leave every branch that some equation shows cannot hold a solution;
    // off, every selection is visited and tested.
    bool Prune = true;
    // Threads one search may use (at least 1).
    int Threads = 1;
    // Split a search over the threads even when it is too small to gain (tests).
    bool ForceSplit = false;
    // Starts each thread of a split search; empty: the system's (see ThreadStarter).
    ThreadStarter StartThread;
};

// The one owner of a problem's working state and of its runs: candidate
// values, variables, compiled equations, selection sets, the solution table,
// the run fields, the options a run caches and the stop flag. The window and
// zentrix-solve each own one; a test builds a fresh one per case. Large (the
// selection sets hold fixed tables): create it on the heap.
//
// The work is done by parts that act on a session, each in its own file
// pair: CandidateValues, Compiler, RunControl, ExhaustiveEngine and
// IncrementalEngine. The entry points below hand over to them.
class SolveSession {
public:
    explicit SolveSession(SolveHost& host);
    SolveSession(const SolveSession&) = delete;
    SolveSession& operator=(const SolveSession&) = delete;

    // ---- Candidate values
    ValueArray Digits{};
    std::int32_t DigitCount = 0;

    // ---- Equations
    ::VariableTable VariableTable;
    ::EquationSet EquationSet;
    ::OperandStack OperandStack;
    std::string LastError;
    // The postfix listing: one line per equation, each token preceded by one blank.
    std::vector<std::string> PostfixListing;
    // Under the listing: one line for each equation that may wrap around for
    // some assignment of the values (see WrapAnalysis), set with the listing.
    std::vector<std::string> WrapNotices;

    // ---- The selection set (its count shows the exhaustive progress) and the assignment under test
    ComboSet MainSet;
    ValueArray Assignment{};

    // ---- Solution table: label column, one column per solution, "#n" headers
    StringGrid SolutionGrid;

    // ---- Run fields
    // 0 while a run may go on, 1 once it is asked to end. Set through
    // RequestStop, cleared by run control at the start and end of each run;
    // the engines test it through StopIsRequested.
    std::int32_t StopRequested = 0;
    // Asks the run in progress to end at its next test of the flag (the Stop
    // command, a close of the window, the solution limit, an interrupt). Safe
    // while idle: the next run clears a stale request before it searches.
    void RequestStop() { StopRequested = 1; }
    bool StopIsRequested() const { return StopRequested != 0; }
    double StartTime = 0;  // days
    double RunTime = 0;    // days
    double FirstSolutionTime = 0;
    std::int64_t SelectionsTried = 0;
    std::int32_t TriesSinceUpdate = 0;
    std::int64_t TotalTries = 0;  // wide, so the progress count never wraps
    bool Running() const { return running_; }
    SearchSettings Search;

    // ---- Entry points
    // Stores the text in LastError and shows it through the host.
    void ShowError(std::string_view text);
    // The values field into Digits (CandidateValues).
    bool ParseDigits(std::string_view text);
    // lines: the equations editor's lines; digitsText: the values field, read
    // only when DigitCount is 0 (Compiler).
    bool CompileEquations(const LineList& lines, std::string_view digitsText);
    // The compile of the equations editor's leave: as CompileEquations, with
    // the values read anew from digitsText, so the variables are weighed
    // against the values the field holds now, not those of the last run.
    bool CompileWithValues(const LineList& lines, std::string_view digitsText);
    // Tells the host that PostfixListing holds the listing of the compiled
    // equations.
    void ListPostfix();
    // The two solve commands: parse, compile and run (ExhaustiveEngine,
    // IncrementalEngine). Nothing happens while a run is in progress.
    void RunExhaustive(std::string_view digitsText, const LineList& lines);
    void RunIncremental(std::string_view digitsText, const LineList& lines);
    // The same run with the chosen engine, gone on to the end past the
    // table's 100 solutions: the table holds the first 100 as usual, and
    // every distinct solution is counted (SolutionCounter).
    CountResult CountSolutions(SolveEngine engine, std::string_view digitsText, const LineList& lines);
    // The solution table edits of the document commands (RunControl).
    void ClearSolutionTable();        // one column, every cell of it empty
    void CutSolutionTableToLabels();  // first column only, its cells kept

private:
    friend class Compiler;
    friend class RunControl;
    friend class ExhaustiveEngine;
    friend class IncrementalEngine;
    friend class SolutionCounter;

    SolveHost& host_;
    bool running_ = false;

    // ---- What a run fixes at its start (SetSolving(true))
    // The equations of the run in their quick form, slots 1..EquationCount.
    std::array<PreparedEquation, kMaxEquations + 1> prepared_;
    int runVariables_ = 0;  // V, fixed for the run
    // The options as the engines read them. They can change only while the
    // host pumps events, so they are read at run start and after every pump.
    bool exactDivision_ = true;
    bool repeatValues_ = false;
    bool saveCsvEnabled_ = false;  // already enabled in this run
    bool limitReached_ = false;    // the run ended at the solution limit
    // A count run: no stop at the table's limit, every solution noted.
    bool counting_ = false;
    bool countStopped_ = false;  // the count run ended on a stop request
    std::int32_t countedSinceClockCheck_ = 0;  // solutions noted past the full table since a look
    SolutionCounter counter_;
    // Between progress updates the engines look at the clock every
    // clockCheckInterval_ evaluations or passes (a power of two, smaller for
    // longer equations, so the work between two looks stays about the same),
    // and pump events when a while has passed since the last pump: a stop is
    // then noticed quickly however long one evaluation takes.
    std::int32_t clockCheckInterval_ = 1;
    // The same for a pruned search, whose unit is a position placed, at
    // which any of the equations may be tested or bounded.
    std::int32_t prunedCheckInterval_ = 1;
    double lastPumpTime_ = 0;  // days
    double lastTextTime_ = 0;  // days: the progress text was last set
    // The run's time as the progress shows it, and the text last shown.
    RunClock runClock_;
    std::string runTimeShown_;
};

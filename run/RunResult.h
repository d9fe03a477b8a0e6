#pragma once

#include <cstdint>

#include "run/RunPart.h"
#include "run/SolutionTable.h"

// How a run ended.
enum class RunOutcome : std::uint8_t {
    NotStarted,   // the values or the equations stopped the command (their messages said why)
    Exhausted,    // the search ran to its end
    Stopped,      // a stop request cut it short
    Interrupted,  // an interrupt (Ctrl-C) cut it short
    Limit,        // it ended at the table's limit of 100 solutions
    OutOfMemory,  // the memory it needed could not be had (it said so)
};

// What a count run found past the table: the number of distinct solutions
// and whether the run was stopped before its end (the number is then only a
// lower bound).
struct CountResult {
    bool Ran = false;
    std::uint64_t Distinct = 0;
    bool Stopped = false;
};

// What a run returns: its outcome, the solution table as the run left it
// (rows in label order, solutions as integers), its counts and its times.
struct RunResult {
    RunOutcome Outcome = RunOutcome::NotStarted;
    // Whether the run began its search (the values and the equations passed);
    // a stop asked for during the compile ends the command before, with
    // Outcome Stopped or Interrupted.
    bool Started = false;
    SolutionTable Table;
    // Selections passed (the exhaustive engine: tried or in branches left
    // out, as a plain run counts them) or tried (the incremental engine).
    std::uint64_t Work = 0;
    // A count run's count; Ran false for any other.
    CountResult Count;
    // A part's run's division and the subtrees of its solutions; Ran false for any other.
    PartResult Part;
    double RunSeconds = 0;            // as the summary shows it: recording left out
    double FirstSolutionSeconds = 0;  // 0 without a solution
};

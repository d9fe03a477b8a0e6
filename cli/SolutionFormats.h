#pragma once

#include <optional>
#include <string>

#include "lang/LineList.h"
#include "run/RunResult.h"
#include "run/SolutionTable.h"
#include "problem/ProblemSetup.h"

// How a run ended, for the JSON output.
struct RunSummary {
    double Seconds = 0;     // the run time, as the summary shows it
    std::string StoppedBy;  // empty when the search ran to its end
    std::optional<CountResult> Count;  // a count's result, when the run counted
};

// One line per solution of the table, in its order: the equations with the
// solution's values put in (see SolutionAsEquations), each line ended by a
// line feed.
std::string EquationsText(const SolutionTable& table, const LineList& equations, bool varSingle);

// One JSON object on one line, ended by a line feed: "problem" (title,
// values text, equation lines as solved, comments included, the three
// options), "variables" (names in
// table order), "solutions" (one object per column of the table, mapping
// each name to its value as an integer, in table order) and "summary"
// (count, run time in seconds, whether the search was complete and what
// stopped it; after a count also the distinct solutions counted and whether
// the solution is unique, null when a stopped count cannot tell). Text that is not valid UTF-8 is read as Windows-1252, as an
// old problem file is, so every byte still shows.
std::string JsonText(const ProblemSetup& problem, const SolutionTable& table, const RunSummary& summary);

#pragma once

#include <string>

#include "core/LineList.h"
#include "core/StringGrid.h"

// The problem a run solved, as the JSON output describes it.
struct TSolvedProblem {
    std::string Title;
    std::string ValuesText;
    const TLineList& Equations;  // every line, comments included, as solved
    bool Single = true;
    bool Repeat = false;
    bool Exact = true;
};

// How a run ended, for the JSON output.
struct TRunSummary {
    double Seconds = 0;     // the run time, as the summary shows it
    std::string StoppedBy;  // empty when the search ran to its end
};

// One line per solution of the table, in its order: the equations with the
// solution's values put in (see SolutionAsEquations), each line ended by a
// line feed.
std::string EquationsText(const TStringGrid& table, const TLineList& equations, bool varSingle);

// One JSON object on one line, ended by a line feed: "problem" (title,
// values text, equation lines, the three options), "variables" (names in
// table order), "solutions" (one object per column of the table, mapping
// each name to its value as an integer, in table order) and "summary"
// (count, run time in seconds, whether the search was complete and what
// stopped it). Text that is not valid UTF-8 is read as Windows-1252, as an
// old problem file is, so every byte still shows.
std::string JsonText(const TSolvedProblem& problem, const TStringGrid& table, const TRunSummary& summary);

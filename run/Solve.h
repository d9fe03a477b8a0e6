#pragma once

// The run stage: a problem's texts (or its compilation), the search settings
// and an observer in; a RunResult out (outcome, the solution table as
// integers, counts and times). Everything a run shows on its way (messages,
// progress, the table as it grows, the summary) goes to the observer, on the
// caller's thread; whoever started the run asks it to stop through the
// RunSignals it handed in.

#include <optional>
#include <string_view>

#include "lang/LineList.h"
#include "run/CompiledProblem.h"
#include "run/RunObserver.h"
#include "run/RunResult.h"
#include "run/SolutionCounter.h"
#include "search/RunSignals.h"
#include "search/SearchSettings.h"

enum class SolveEngine { Exhaustive, Incremental };

// One solve command: the values field, the equations editor's lines, the
// engine, and whether to go on past the table's 100 solutions, counting
// every distinct one (the table still holds the first 100).
struct SolveRequest {
    std::string_view ValuesText;
    LineList Lines;
    SolveEngine Engine = SolveEngine::Incremental;
    bool Count = false;
    // With Count: only this part of the search (see PartRequest).
    std::optional<PartRequest> Part;
    SearchSettings Search;
};

// The road of a solve command: reads the values (an empty field ends it),
// compiles the lines with the options the observer holds now, shows their
// messages in order, the postfix listing and the table reset to its labels,
// and when both passed, runs the engine to its end. NotStarted when the
// values or the equations stopped it; a stop asked for during the compile
// ends the command there (Started false, nothing shown of the compile).
RunResult SolveCommand(const SolveRequest& request, RunSignals& signals, RunObserver& observer);

// A run of a compiled problem (Outcome Compiled) with the chosen engine; a
// count may be of one part of the search.
RunResult Solve(const CompiledProblem& problem, SolveEngine engine, bool count, const SearchSettings& search,
                RunSignals& signals, RunObserver& observer, const std::optional<PartRequest>& part = std::nullopt);

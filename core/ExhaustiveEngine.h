#pragma once

#include <cstdint>
#include <string_view>

#include "core/LineList.h"
#include "core/RunControl.h"

class TSolveSession;

// The exhaustive search: every selection of values for all variables at once,
// from the session's MainSet, tested against the equations in order. One
// engine serves one run.
class TExhaustiveEngine {
public:
    explicit TExhaustiveEngine(TSolveSession& session) : session_(session), run_(session) {}

    // Parses the values, compiles the equations and, when both succeed, runs
    // the search to its end: exhausted, stopped or at the solution limit.
    void Run(std::string_view digitsText, const TLineList& lines);

private:
    // Runs selections from where the last call stopped until one satisfies
    // every equation (true, Assignment holds it) or none is left or a stop
    // was asked for after a rejected selection (false).
    bool SearchNextSolution();
    bool MainSetUsable() const;
    std::int32_t SearchCheckpoint();
    void ShowSearchProgress();

    TSolveSession& session_;
    TRunControl run_;
};

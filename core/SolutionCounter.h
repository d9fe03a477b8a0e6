#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/Postfix.h"
#include "core/ValueArray.h"

class TSolveSession;

// Which engine a count runs.
enum class TSolveEngine { Exhaustive, Incremental };

// What a count found: whether the run started at all (the values and the
// equations passed), the number of distinct solutions and whether the run was
// stopped before its end (the number is then only a lower bound).
struct TCountResult {
    bool Ran = false;
    std::uint64_t Distinct = 0;
    bool Stopped = false;
};

// "Distinct solutions: N (unique)", "(none)", "(not unique)", or for a
// stopped run "Distinct solutions: at least N (stopped)".
std::string CountLine(const TCountResult& result);

// Counts the distinct solutions of a run that goes on past the table's 100,
// by the table's duplicate rule (two solutions are the same when every
// variable has the same value), without keeping the solutions.
//
// The engines reach one value tuple more than once only through candidate
// entries holding equal values. Each tuple is counted at one path of the
// search: the one where every position takes the first entry holding its
// value that no earlier position of the same selection holds (any earlier
// position, with repeats: the first entry holding the value). That path is
// also the first of them the search reaches, so up to 100 the count agrees
// with the table. The path is read from the selection sets as they stand when
// the solution is recorded: MainSet, or LevelSet of every level, the values
// each level chose from rebuilt as the incremental engine builds them.
class TSolutionCounter {
public:
    explicit TSolutionCounter(TSolveEngine engine = TSolveEngine::Incremental) : engine_(engine) {}

    // At the start of a run, once the equations are compiled.
    void Start(const TSolveSession& session);
    bool Started() const { return started_; }
    // For each satisfying assignment the engine records (Assignment holds it).
    void Note(const TSolveSession& session);
    std::uint64_t Distinct() const { return distinct_; }

private:
    bool ExhaustivePathFirst(const TSolveSession& session) const;
    bool IncrementalPathFirst(const TSolveSession& session) const;

    TSolveEngine engine_;
    bool started_ = false;
    int variables_ = 0;
    int levels_ = 0;
    // Every candidate value is listed once: each path is its own tuple.
    bool valuesDistinct_ = true;
    // Variables each incremental level is the first to use, slots 1..levels_.
    std::array<int, kMaxEquations + 1> own_{};
    std::uint64_t distinct_ = 0;
};

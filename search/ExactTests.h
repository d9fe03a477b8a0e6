#pragma once

#include <cstdint>

#include "analysis/Evaluator.h"
#include "lang/ValueArray.h"
#include "search/SearchHeuristics.h"
#include "search/SearchPlan.h"
#include "search/SearchSums.h"

// The exact tests of the equations fully bound at a depth: a linear one
// from its accumulators, any other by its prepared form (as
// EvaluateEquation gives it).
class ExactTests {
public:
    // Whether every equation tested at depth d holds. An extra one (a later
    // level's) only cuts early what that level would cut, so one that keeps
    // holding is tested only now and then (see SearchHeuristics).
    bool Pass(const SearchPlan& plan, int d, const SearchSums& sums, const ValueArray& assignment, bool exact,
              SearchHeuristics& heuristics);
    // Whether the equation holds with the sums and the assignment as they stand.
    bool Holds(const SearchPlan::Equation& equation, const SearchSums& sums, const ValueArray& assignment, bool exact);
    // Whether the equation's prepared form holds for the assignment.
    bool Evaluate(const SearchPlan::Equation& equation, const ValueArray& assignment, bool exact) {
        return equation.Source->Exact.Evaluate(assignment, exact, stack_);
    }
    // Whether every required equation with a division holds (a find after
    // the division option changed).
    bool DivisionsHold(const SearchPlan& plan, const ValueArray& assignment, bool exact);

private:
    OperandStack stack_;
};

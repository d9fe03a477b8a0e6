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

// Inline: run at every node.
inline bool ExactTests::Pass(const SearchPlan& plan, int d, const SearchSums& sums, const ValueArray& assignment,
                             bool exact, SearchHeuristics& heuristics) {
    const SearchPlan::CheckPlan& checks = plan.Checks();
    const auto at = static_cast<std::size_t>(d);
    for (std::uint32_t t = checks.TestStart[at]; t < checks.TestStart[at + 1]; ++t) {
        const bool later = checks.Tests[t] >= plan.RequiredCount();
        if (later && heuristics.TestIdle(t).Skip()) continue;
        const bool holds = Holds(plan.EquationAt(checks.Tests[t]), sums, assignment, exact);
        if (later) heuristics.TestIdle(t).Note(!holds);
        if (!holds) return false;
    }
    return true;
}

inline bool ExactTests::Holds(const SearchPlan::Equation& equation, const SearchSums& sums,
                              const ValueArray& assignment, bool exact) {
    using Test = SearchPlan::TestKind;
    if (equation.Kind == Test::Exact) return Evaluate(equation, assignment, exact);
    if (equation.Kind == Test::Never) return false;
    const auto first = static_cast<std::uint64_t>(sums.Exact(equation.Accumulator));
    const auto second = [&] { return SignedOf(static_cast<std::uint64_t>(sums.Exact(equation.Accumulator + 1u))); };
    switch (equation.Kind) {
        case Test::Zero: return first == 0;
        case Test::NonZero: return first != 0;
        case Test::Lt: return SignedOf(first) < second();
        case Test::Gt: return SignedOf(first) > second();
        case Test::Le: return SignedOf(first) <= second();
        case Test::Ge: return SignedOf(first) >= second();
        default: return false;
    }
}

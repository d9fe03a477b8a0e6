#include "search/ExactTests.h"

bool ExactTests::Pass(const SearchPlan& plan, int d, const SearchSums& sums, const ValueArray& assignment, bool exact,
                      SearchHeuristics& heuristics) {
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

bool ExactTests::Holds(const SearchPlan::Equation& equation, const SearchSums& sums, const ValueArray& assignment,
                       bool exact) {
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

bool ExactTests::DivisionsHold(const SearchPlan& plan, const ValueArray& assignment, bool exact) {
    for (int e = 0; e < plan.RequiredCount(); ++e) {
        const SearchPlan::Equation& equation = plan.EquationAt(static_cast<std::size_t>(e));
        if (equation.Source->Divides && !Evaluate(equation, assignment, exact)) return false;
    }
    return true;
}

/*
 * Evaluates the plan's required equations that are flagged as dividing against one assignment, and
 * stops at the first that fails.
 */
#include "search/ExactTests.h"

bool ExactTests::DivisionsHold(const SearchPlan& plan, const ValueArray& assignment, bool exact) {
    for (int e = 0; e < plan.RequiredCount(); ++e) {
        const SearchPlan::Equation& equation = plan.EquationAt(static_cast<std::size_t>(e));
        if (equation.Source->Divides && !Evaluate(equation, assignment, exact)) return false;
    }
    return true;
}

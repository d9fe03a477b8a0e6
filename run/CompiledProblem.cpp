/*
 * Runs the compiler, then derives the wrap-around notices from the equations and values it
 * returned.
 */
#include "run/CompiledProblem.h"

#include "analysis/WrapAnalysis.h"

CompiledProblem CompileProblem(const LineList& lines, const CompileOptions& options, std::string_view valuesText,
                               const CandidateValues& values) {
    CompiledProblem problem{Compile(lines, options, valuesText, values), {}};
    // A refused compile gets its notices too; after any other outcome but Compiled the list stays
    // empty.
    const CompileOutcome outcome = problem.Compiled.Outcome;
    if (outcome == CompileOutcome::Compiled || outcome == CompileOutcome::Refused)
        problem.WrapNotices = WrapNotices(problem.Compiled.Equations, problem.Compiled.Values);
    return problem;
}

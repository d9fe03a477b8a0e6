#pragma once

#include <string>
#include <vector>

#include "analysis/Evaluator.h"
#include "lang/Compiler.h"

// Equations compiled by the compiler over the variables A..F, whole names,
// numbered 1..6 (assignment slots 1..6) whatever the lines use: the first
// equation of the set names them all, so the lines are equations 2, 3, ...
struct CompiledLines {
    Compilation compiled;
    OperandStack stack;

    bool Compile(const std::vector<std::string>& lines) {
        CompileOptions options;
        options.SingleLetterVariables = false;
        options.RepeatsAllowed = true;
        std::vector<std::string> all = {"A+B+C+D+E+F=0"};
        all.insert(all.end(), lines.begin(), lines.end());
        compiled = ::Compile(all, options, "1");
        return compiled.Outcome == CompileOutcome::Compiled;
    }
    const EquationSet& Set() const { return compiled.Equations.Equations; }
    const PostfixList& List(int line) const { return Set().Lists[static_cast<std::size_t>(line) + 2]; }
    OperandStack& Stack() { return stack; }
};

#pragma once

#include <string>
#include <vector>

#include "tests/support/SolveBench.h"

// Equations compiled by the session's compiler over the variables A..F, whole
// names, numbered 1..6 (Assignment slots 1..6) whatever the lines use: the
// first equation of the set names them all, so the lines are equations 2, 3, ...
struct CompiledLines {
    SolveBench bench;

    bool Compile(const std::vector<std::string>& lines) {
        bench.host.SetOption(SolveOption::VarSingle, false);
        bench.host.SetOption(SolveOption::RepeatBox, true);
        SolveSession& s = *bench.session;
        s.ParseDigits("1");
        std::vector<std::string> all = {"A+B+C+D+E+F=0"};
        all.insert(all.end(), lines.begin(), lines.end());
        return s.CompileEquations(all, "1");
    }
    const EquationSet& Set() const { return bench.session->EquationSet; }
    const PostfixList& List(int line) const { return Set().Lists[static_cast<std::size_t>(line) + 2]; }
    OperandStack& Stack() { return bench.session->OperandStack; }
};

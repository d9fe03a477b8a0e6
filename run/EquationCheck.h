#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lang/LineList.h"

class SolveSession;

// A line of the equations editor that would not compile, and why: the
// compiler's own first message for it, worded as the compile would show it.
struct LineFault {
    int Line = 0;  // 0-based, in the lines checked
    std::string Message;
};

// The check of the equations as the user types them: each equation line on
// its own, by the compiler's own rules (comment and blank lines are no
// equations and pass; past the 50th equation every line fails, as a compile
// would). It compiles in a session of its own, so a check changes nothing of
// the problem, its postfix listing or its solution table, and shows nothing.
// What needs the whole problem (the count of variables against the values)
// is left to the compile of a solve.
class EquationCheck {
public:
    EquationCheck();
    ~EquationCheck();
    EquationCheck(const EquationCheck&) = delete;
    EquationCheck& operator=(const EquationCheck&) = delete;

    // The lines that fail, in order.
    std::vector<LineFault> Check(const LineList& lines, bool singleLetterVariables);

private:
    class Host;

    std::unique_ptr<Host> host_;
    std::unique_ptr<SolveSession> session_;
};

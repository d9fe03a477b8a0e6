#pragma once

#include <string>
#include <vector>

#include "lang/LineList.h"

// A line of the equations editor that would not compile, and why: the
// compiler's own first message for it, worded as the compile would show it.
struct LineFault {
    int Line = 0;  // 0-based, in the lines checked
    std::string Message;
};

// The check of the equations as the user types them: each equation line on
// its own, by the compiler's own rules (comment and blank lines are no
// equations and pass; past the 50th equation every line fails, as a compile
// would). Each line is compiled apart, with repeats allowed, so only what one
// line can break is reported; what needs the whole problem (the count of
// variables against the values) is left to the compile of a solve. Returns
// the lines that fail, in order.
std::vector<LineFault> CheckEquationLines(const LineList& lines, bool singleLetterVariables);

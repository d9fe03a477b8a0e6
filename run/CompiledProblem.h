#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lang/Compiler.h"

// A problem ready to run: its compilation and the notices of the equations
// that may wrap around for some assignment of its values.
struct CompiledProblem {
    Compilation Compiled;
    std::vector<std::string> WrapNotices;
};

// Compiles the lines (see Compile) and, when the compile listed them, finds
// the wrap-around notices over the values it used.
CompiledProblem CompileProblem(const LineList& lines, const CompileOptions& options, std::string_view valuesText,
                               const CandidateValues& values = {});

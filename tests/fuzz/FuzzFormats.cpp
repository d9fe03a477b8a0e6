#include <vector>

#include "fixtures/SilentObserver.h"
#include "lang/Compiler.h"
#include "lang/LeadingZeros.h"
#include "lang/SolutionEquations.h"
#include "run/SolutionTable.h"
#include "tests/fuzz/FuzzInput.h"

// Equation lines, the single-letter option from bit 0 of the first byte: the
// leading-zero lines (a second pass over the lines with them added must add
// nothing), and on a clean compile one solution made of the input's bytes
// read back as equations.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    SilentObserver options;  // the option bits as a run would read them
    options.SetOptionsFromBits(data[0]);
    const bool single = options.SingleLetterVariables;
    const std::vector<std::string> lines = SplitLines(AsText(data + 1, size - 1));

    LineList withLines(lines);
    for (const std::string& line : LeadingZeroLines(LineList(lines), single)) withLines.Append(line);
    if (!LeadingZeroLines(withLines, single).empty()) __builtin_trap();

    CandidateValues values;
    Diagnostics messages;
    ParseValues("0-9", values, messages);
    const Compilation compiled = Compile(LineList(lines), {single, options.RepeatsAllowed}, "0-9", values);
    if (compiled.Outcome != CompileOutcome::Compiled) return 0;
    SolutionTable table;
    table.SetLabels(compiled.Equations.Variables);
    std::vector<std::int64_t> solution;
    for (int row = 1; row <= table.Rows(); ++row)
        solution.push_back(static_cast<std::int8_t>(data[static_cast<std::size_t>(row) % size]));
    table.Add(solution);
    const std::string text = SolutionAsEquations(LineList(lines), single, table.ValuesByName(0));
    if (text.find('\n') != std::string::npos) __builtin_trap();  // one solution, one line
    return 0;
}

#include "analysis/Evaluator.h"
#include "fixtures/SilentObserver.h"
#include "run/CompiledProblem.h"
#include "tests/fuzz/FuzzInput.h"

// Equation lines through the compiler and the wrap-around analysis, the three
// options from the first byte; on a clean compile every equation is evaluated
// on assignments taken from the input bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    SilentObserver options;  // the option bits as a run would read them
    options.SetOptionsFromBits(data[0]);
    const std::string_view text = AsText(data + 1, size - 1);
    CandidateValues values;
    Diagnostics messages;
    ParseValues("0-9", values, messages);
    const CompiledProblem problem =
        CompileProblem(SplitLines(text), {options.SingleLetterVariables, options.RepeatsAllowed}, "0-9", values);
    if (problem.Compiled.Outcome != CompileOutcome::Compiled) return 0;
    const CompiledEquations& compiled = problem.Compiled.Equations;
    if (compiled.Variables.Count() > kMaxValues) __builtin_trap();

    OperandStack stack;
    ValueArray assignment{};
    for (std::size_t round = 0; round < 4; ++round) {
        for (int v = 1; v <= kMaxValues; ++v) {
            const std::size_t at = (round * 7 + static_cast<std::size_t>(v)) % size;
            // The last round spreads the byte over all 64 bits to reach the wrap-around paths.
            const std::uint64_t small = static_cast<std::uint64_t>(static_cast<std::int8_t>(data[at]));
            const std::uint64_t wide = small * (round == 3 ? UINT64_C(0x0123456789ABCDEF) : 1);
            assignment[static_cast<std::size_t>(v)] = static_cast<std::int64_t>(wide);
        }
        for (int e = 1; e <= compiled.Equations.EquationCount; ++e)
            EvaluateEquation(compiled.Equations.Lists[static_cast<std::size_t>(e)], assignment, options.ExactDivision,
                             stack);
    }
    return 0;
}

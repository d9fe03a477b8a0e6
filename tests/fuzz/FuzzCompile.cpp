#include <memory>

#include "tests/fuzz/FuzzInput.h"
#include "fixtures/SilentObserver.h"
#include "run/SolveSession.h"

// Equation lines through the compiler, the three options from the first byte;
// on a clean compile every equation is evaluated on assignments taken from the
// input bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static SilentHost host;
    static auto session = std::make_unique<SolveSession>(host);
    host.SetOptionsFromBits(data[0]);
    const std::string_view text = AsText(data + 1, size - 1);
    session->ParseDigits("0-9");
    if (!session->CompileEquations(SplitLines(text), "0-9")) return 0;
    if (session->VariableTable.Count() > kMaxValues) __builtin_trap();

    ValueArray assignment{};
    for (std::size_t round = 0; round < 4; ++round) {
        for (int v = 1; v <= kMaxValues; ++v) {
            const std::size_t at = (round * 7 + static_cast<std::size_t>(v)) % size;
            // The last round spreads the byte over all 64 bits to reach the wrap-around paths.
            const std::uint64_t small = static_cast<std::uint64_t>(static_cast<std::int8_t>(data[at]));
            const std::uint64_t wide = small * (round == 3 ? UINT64_C(0x0123456789ABCDEF) : 1);
            assignment[static_cast<std::size_t>(v)] = static_cast<std::int64_t>(wide);
        }
        for (int e = 1; e <= session->EquationSet.EquationCount; ++e)
            EvaluateEquation(session->EquationSet.Lists[static_cast<std::size_t>(e)], assignment, host.DivideBox,
                             session->OperandStack);
    }
    return 0;
}

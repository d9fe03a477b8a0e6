#include <memory>

#include "tests/fuzz/FuzzInput.h"
#include "fixtures/SilentObserver.h"
#include "lang/LeadingZeros.h"
#include "lang/SolutionEquations.h"
#include "run/SolveSession.h"

// Equation lines, the single-letter option from bit 0 of the first byte: the
// leading-zero lines (a second pass over the lines with them added must add
// nothing), and on a clean compile one solution made of the input's bytes
// read back as equations.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static SilentHost host;
    static auto session = std::make_unique<SolveSession>(host);
    host.SetOptionsFromBits(data[0]);
    const std::vector<std::string> lines = SplitLines(AsText(data + 1, size - 1));

    LineList withLines(lines);
    for (const std::string& line : LeadingZeroLines(LineList(lines), host.VarSingle)) withLines.Append(line);
    if (!LeadingZeroLines(withLines, host.VarSingle).empty()) __builtin_trap();

    session->ParseDigits("0-9");
    if (!session->CompileEquations(LineList(lines), "0-9")) return 0;
    StringGrid table = session->SolutionGrid;
    table.SetColCount(2);
    for (int row = 1; row < table.RowCount(); ++row) {
        const auto value = static_cast<std::int8_t>(data[static_cast<std::size_t>(row) % size]);
        table.SetCell(1, row, std::to_string(value));
    }
    const std::string text = SolutionAsEquations(LineList(lines), host.VarSingle, SolutionValues(table, 1));
    if (text.find('\n') != std::string::npos) __builtin_trap();  // one solution, one line
    return 0;
}

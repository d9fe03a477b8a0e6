#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "SilentHost.h"
#include "SolveSession.h"

namespace {

// Largest number of selections a fuzz run may visit, so each input stays quick.
constexpr double kMaxSelections = 20000;

double SelectionBound(int values, int variables, bool repeat) {
    double count = 1;
    for (int i = 0; i < variables; ++i) {
        count *= repeat ? values : values - i;
        if (count > kMaxSelections) break;
    }
    return count;
}

using TSolutionSet = std::set<std::vector<std::string>>;

TSolutionSet Solutions(const TStringGrid& grid) {
    TSolutionSet solutions;
    for (int c = 1; c < grid.ColCount(); ++c) {
        std::vector<std::string> column;
        for (int r = 1; r < grid.RowCount(); ++r) column.push_back(grid.Cell(0, r) + grid.Cell(c, r));
        solutions.insert(column);
    }
    return solutions;
}

}  // namespace

// A whole small solve with both engines: they must find the same solutions.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static TSilentHost host;
    static auto session = std::make_unique<TSolveSession>(host);
    host.SetOptionsFromBits(data[0]);
    std::vector<std::string> lines = SplitLines(AsText(data + 1, size - 1));
    const std::string values = lines.front();
    lines.erase(lines.begin());

    if (!session->ParseDigits(values) || !session->CompileEquations(lines, values)) return 0;
    if (SelectionBound(session->DigitCount, session->VariableTable.Count(), host.RepeatBox) > kMaxSelections)
        return 0;

    session->ZentrixSolveBtnClick(values, lines);
    const TSolutionSet exhaustive = Solutions(session->SolutionGrid);
    session->IncSolveBtnClick(values, lines);
    const TSolutionSet incremental = Solutions(session->SolutionGrid);
    const bool limitReached = exhaustive.size() >= kMaxSolutions || incremental.size() >= kMaxSolutions;
    if (!limitReached && exhaustive != incremental) __builtin_trap();
    return 0;
}

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzInput.h"
#include "fixtures/SilentObserver.h"
#include "run/SolveSession.h"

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

// One solution as its "name=value" texts in name order, so the order of the
// table's rows does not matter.
using Column = std::vector<std::string>;
using Columns = std::vector<Column>;

Columns Columns(const StringGrid& grid) {
    Columns columns;
    for (int c = 1; c < grid.ColCount(); ++c) {
        Column column;
        for (int r = 1; r < grid.RowCount(); ++r) column.push_back(grid.Cell(0, r) + grid.Cell(c, r));
        std::sort(column.begin(), column.end());
        columns.push_back(column);
    }
    return columns;
}

// What a run must record, found the plainest way: every assignment of
// entries of the values to the variables (distinct entries unless repeats
// are allowed), in increasing order of entry numbers, variable 1 first; the
// compiled equations evaluated in turn; new solutions kept until the
// hundred-and-first satisfying assignment.
class ReferenceSearch {
public:
    ReferenceSearch(SolveSession& session, bool repeat, bool exact)
        : s_(session), repeat_(repeat), exact_(exact), variables_(session.VariableTable.Count()) {}

    // The table's solutions; every assignment is visited, so the distinct
    // solutions past the limit are known too.
    Columns Run() {
        Choose(1);
        return columns_;
    }
    bool LimitReached() const { return limitReached_; }
    std::uint64_t DistinctCount() const { return distinct_.size(); }

private:
    void Choose(int v) {
        if (v > variables_) {
            Test();
            return;
        }
        for (int i = 1; i <= s_.DigitCount; ++i) {
            const auto slot = static_cast<std::size_t>(i);
            if (!repeat_ && used_[slot]) continue;
            used_[slot] = true;
            assignment_[static_cast<std::size_t>(v)] = s_.Digits[slot];
            Choose(v + 1);
            used_[slot] = false;
        }
    }

    void Test() {
        for (int e = 1; e <= s_.EquationSet.EquationCount; ++e)
            if (!EvaluateEquation(s_.EquationSet.Lists[static_cast<std::size_t>(e)], assignment_, exact_, s_.OperandStack))
                return;
        Column column;
        for (int v = 1; v <= variables_; ++v)
            column.push_back(std::string(s_.VariableTable.Name(v - 1)) + "=" + std::to_string(assignment_[static_cast<std::size_t>(v)]));
        std::sort(column.begin(), column.end());
        distinct_.insert(column);
        if (limitReached_) return;
        if (columns_.size() == static_cast<std::size_t>(kMaxSolutions)) {
            limitReached_ = true;
            return;
        }
        if (std::find(columns_.begin(), columns_.end(), column) == columns_.end()) columns_.push_back(column);
    }

    SolveSession& s_;
    bool repeat_;
    bool exact_;
    int variables_;
    ValueArray assignment_{};
    std::array<bool, kMaxValues + 1> used_{};
    Columns columns_;
    std::set<Column> distinct_;
    bool limitReached_ = false;
};

// Whether some value is listed twice. The incremental engine then hands the
// later levels the values left in another order, so it may meet the
// solutions in another order.
bool ValueListedTwice(const SolveSession& s) {
    std::vector<std::int64_t> values(s.Digits.begin() + 1, s.Digits.begin() + 1 + s.DigitCount);
    std::sort(values.begin(), values.end());
    return std::adjacent_find(values.begin(), values.end()) != values.end();
}

// Every cell of the table, in its final order.
std::vector<std::string> Cells(const StringGrid& grid) {
    std::vector<std::string> cells;
    for (int r = 0; r < grid.RowCount(); ++r)
        for (int c = 0; c < grid.ColCount(); ++c) cells.push_back(grid.Cell(c, r));
    return cells;
}

// A run with the search as the settings say: the table and the number of messages.
struct RunSeen {
    std::vector<std::string> Cells;
    int Messages = 0;
    bool operator==(const RunSeen&) const = default;
};

template <typename RunFunction>
RunSeen RunWith(SolveSession& session, SilentHost& host, const SearchSettings& settings, RunFunction run) {
    session.Search = settings;
    const int before = host.Messages;
    run();
    return {Cells(session.SolutionGrid), host.Messages - before};
}

bool AllDistinct(Columns columns) {
    std::sort(columns.begin(), columns.end());
    return std::adjacent_find(columns.begin(), columns.end()) == columns.end();
}

}  // namespace

// A whole small solve with both engines against a plain search, and each
// engine pruned, and split over threads, against itself plain on one thread
// (the whole table, cell by cell). The
// exhaustive engine must record exactly its solutions, in its order. So must
// the incremental engine, except when a value is listed twice without
// repeats: then the same solutions, each once, in any order (100 distinct
// ones when the limit was reached).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static SilentHost host;
    static auto session = std::make_unique<SolveSession>(host);
    host.SetOptionsFromBits(data[0]);
    std::vector<std::string> lines = SplitLines(AsText(data + 1, size - 1));
    const std::string values = lines.front();
    lines.erase(lines.begin());

    if (!session->ParseDigits(values) || !session->CompileEquations(lines, values)) return 0;
    if (SelectionBound(session->DigitCount, session->VariableTable.Count(), host.RepeatBox) > kMaxSelections)
        return 0;
    ReferenceSearch reference(*session, host.RepeatBox, host.DivideBox);
    const Columns expected = reference.Run();
    const bool sameOrder = host.RepeatBox || !ValueListedTwice(*session);

    SearchSettings plain;
    plain.Prune = false;
    const SearchSettings pruned;
    const auto exhaustive = [&] { session->RunExhaustive(values, lines); };
    const auto incrementalRun = [&] { session->RunIncremental(values, lines); };

    SearchSettings split = pruned;
    split.Threads = 3;
    split.ForceSplit = true;
    SearchSettings splitPlain = split;
    splitPlain.Prune = false;
    const RunSeen plainExhaustive = RunWith(*session, host, plain, exhaustive);
    if (RunWith(*session, host, split, exhaustive) != plainExhaustive) __builtin_trap();
    if (RunWith(*session, host, pruned, exhaustive) != plainExhaustive) __builtin_trap();
    if (Columns(session->SolutionGrid) != expected) __builtin_trap();

    const RunSeen plainIncremental = RunWith(*session, host, plain, incrementalRun);
    for (const SearchSettings& settings : {split, splitPlain, pruned})
        if (RunWith(*session, host, settings, incrementalRun) != plainIncremental) __builtin_trap();
    const Columns incrementalTable = Columns(session->SolutionGrid);
    Columns incremental = incrementalTable;
    if (sameOrder) {
        if (incremental != expected) __builtin_trap();
    } else if (reference.LimitReached()) {
        if (incremental.size() != static_cast<std::size_t>(kMaxSolutions) || !AllDistinct(incremental))
            __builtin_trap();
    } else {
        Columns sortedExpected = expected;
        std::sort(sortedExpected.begin(), sortedExpected.end());
        std::sort(incremental.begin(), incremental.end());
        if (incremental != sortedExpected) __builtin_trap();
    }

    // A count run keeps the plain run's table and counts every distinct
    // solution, on one thread and split.
    for (const SearchSettings& settings : {pruned, split}) {
        session->Search = settings;
        for (const SolveEngine engine : {SolveEngine::Exhaustive, SolveEngine::Incremental}) {
            const CountResult count = session->CountSolutions(engine, values, lines);
            if (!count.Ran || count.Stopped || count.Distinct != reference.DistinctCount()) __builtin_trap();
            const Columns table = Columns(session->SolutionGrid);
            if (table != (engine == SolveEngine::Exhaustive ? expected : incrementalTable)) __builtin_trap();
        }
    }
    return 0;
}

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "analysis/Evaluator.h"
#include "fixtures/SilentObserver.h"
#include "run/Solve.h"
#include "tests/fuzz/FuzzInput.h"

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

Columns ColumnsOf(const SolutionTable& table) {
    Columns columns;
    for (int s = 0; s < table.Solutions(); ++s) {
        Column column;
        for (int r = 0; r < table.Rows(); ++r) column.push_back(table.Label(r) + std::to_string(table.Value(s, r)));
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
    ReferenceSearch(const Compilation& compiled, bool repeat, bool exact)
        : compiled_(compiled), repeat_(repeat), exact_(exact), variables_(compiled.Equations.Variables.Count()) {}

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
        const CandidateValues& values = compiled_.Values;
        for (int i = 1; i <= values.Count; ++i) {
            const auto slot = static_cast<std::size_t>(i);
            if (!repeat_ && used_[slot]) continue;
            used_[slot] = true;
            assignment_[static_cast<std::size_t>(v)] = values.Values[slot];
            Choose(v + 1);
            used_[slot] = false;
        }
    }

    void Test() {
        const EquationSet& equations = compiled_.Equations.Equations;
        for (int e = 1; e <= equations.EquationCount; ++e)
            if (!EvaluateEquation(equations.Lists[static_cast<std::size_t>(e)], assignment_, exact_, stack_)) return;
        Column column;
        for (int v = 1; v <= variables_; ++v)
            column.push_back(std::string(compiled_.Equations.Variables.Name(v - 1)) + "=" +
                             std::to_string(assignment_[static_cast<std::size_t>(v)]));
        std::sort(column.begin(), column.end());
        distinct_.insert(column);
        if (limitReached_) return;
        if (columns_.size() == static_cast<std::size_t>(kMaxSolutions)) {
            limitReached_ = true;
            return;
        }
        if (std::find(columns_.begin(), columns_.end(), column) == columns_.end()) columns_.push_back(column);
    }

    const Compilation& compiled_;
    OperandStack stack_;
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
bool ValueListedTwice(const CandidateValues& listed) {
    std::vector<std::int64_t> values(listed.Values.begin() + 1, listed.Values.begin() + 1 + listed.Count);
    std::sort(values.begin(), values.end());
    return std::adjacent_find(values.begin(), values.end()) != values.end();
}

// A run with the search as the settings say: the whole table (labels and
// values, in their final order) and the number of messages.
struct RunSeen {
    SolutionTable Table;
    int Messages = 0;
    bool operator==(const RunSeen&) const = default;
};

// Solve commands of one problem, each with its own engine and settings.
class ProblemRuns {
public:
    ProblemRuns(std::string_view values, const std::vector<std::string>& lines, SilentObserver& observer)
        : observer_(observer) {
        request_.ValuesText = values;
        request_.Lines = lines;
    }

    RunResult Run(SolveEngine engine, const SearchSettings& settings, bool count = false) {
        request_.Engine = engine;
        request_.Search = settings;
        request_.Count = count;
        return SolveCommand(request_, signals_, observer_);
    }
    RunSeen Seen(SolveEngine engine, const SearchSettings& settings) {
        const int before = observer_.Messages;
        RunResult result = Run(engine, settings);
        return {std::move(result.Table), observer_.Messages - before};
    }

private:
    SilentObserver& observer_;
    RunSignals signals_;
    SolveRequest request_;
};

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
    SilentObserver observer;
    observer.SetOptionsFromBits(data[0]);
    std::vector<std::string> lines = SplitLines(AsText(data + 1, size - 1));
    const std::string values = lines.front();
    lines.erase(lines.begin());

    CandidateValues listed;
    Diagnostics messages;
    if (!ParseValues(values, listed, messages)) return 0;
    const Compilation compiled =
        Compile(lines, {observer.SingleLetterVariables, observer.RepeatsAllowed}, values, listed);
    if (compiled.Outcome != CompileOutcome::Compiled) return 0;
    const bool repeat = observer.RepeatsAllowed;
    if (SelectionBound(compiled.Values.Count, compiled.Equations.Variables.Count(), repeat) > kMaxSelections) return 0;
    ReferenceSearch reference(compiled, repeat, observer.ExactDivision);
    const Columns expected = reference.Run();
    const bool sameOrder = repeat || !ValueListedTwice(compiled.Values);

    SearchSettings plain;
    plain.Prune = false;
    const SearchSettings pruned;
    constexpr SolveEngine kExhaustive = SolveEngine::Exhaustive;
    constexpr SolveEngine kIncremental = SolveEngine::Incremental;

    SearchSettings split = pruned;
    split.Threads = 3;
    split.ForceSplit = true;
    SearchSettings splitPlain = split;
    splitPlain.Prune = false;
    ProblemRuns runs(values, lines, observer);
    const RunSeen plainExhaustive = runs.Seen(kExhaustive, plain);
    if (runs.Seen(kExhaustive, split) != plainExhaustive) __builtin_trap();
    const RunSeen prunedExhaustive = runs.Seen(kExhaustive, pruned);
    if (prunedExhaustive != plainExhaustive) __builtin_trap();
    if (ColumnsOf(prunedExhaustive.Table) != expected) __builtin_trap();

    const RunSeen plainIncremental = runs.Seen(kIncremental, plain);
    for (const SearchSettings& settings : {split, splitPlain, pruned})
        if (runs.Seen(kIncremental, settings) != plainIncremental) __builtin_trap();
    const Columns incrementalTable = ColumnsOf(plainIncremental.Table);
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
        for (const SolveEngine engine : {kExhaustive, kIncremental}) {
            const RunResult run = runs.Run(engine, settings, true);
            const CountResult& count = run.Count;
            if (!count.Ran || count.Stopped || count.Distinct != reference.DistinctCount()) __builtin_trap();
            if (ColumnsOf(run.Table) != (engine == kExhaustive ? expected : incrementalTable)) __builtin_trap();
        }
    }
    return 0;
}

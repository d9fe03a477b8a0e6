#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "lang/CandidateValues.h"
#include "run/SolutionCounter.h"
#include "run/SolutionTable.h"

class VariableTable;

// Where a run's satisfying assignments land: the solution table (duplicates
// dropped, at most 100 solutions, the 101st ends the run), and in a count
// run the counter, which goes on past the full table. The clock, the
// messages and the pumps around a recording are run control's.
class SolutionRecorder {
public:
    // What became of an assignment.
    enum class Admitted : std::uint8_t {
        First,       // the table's first solution
        Added,       // a new solution in the table
        Duplicate,   // one the table holds already: left out
        Counted,     // past a count's full table: only counted
        Limit,       // the table is full: the run ends
    };

    explicit SolutionRecorder(bool counting) : counting_(counting) {}

    // A run's empty table, one row per variable; the counter over the values.
    void Start(const VariableTable& variables, int variableCount, const CandidateValues& values);
    // values: one a row. firstPath: whether a count counts it (see
    // SolutionCounter). subtree: where a part's run found it (see Subtrees).
    Admitted Admit(std::span<const std::int64_t> values, bool firstPath, std::uint64_t subtree = 0);

    SolutionTable& Table() { return table_; }
    const SolutionTable& Table() const { return table_; }
    const SolutionCounter& Counter() const { return counter_; }
    // The subtree of each solution of the table, in the table's order.
    const std::vector<std::uint64_t>& Subtrees() const { return subtrees_; }
    // Solutions on their first paths counted by a split run's threads.
    void AddCounted(std::uint64_t count) { counter_.AddFirstPaths(count); }
    // A count run whose table holds its 100 solutions: the rest are only counted.
    bool TableFull() const { return counting_ && table_.Solutions() >= kMaxSolutions; }
    bool LimitReached() const { return limitReached_; }

private:
    const bool counting_;
    SolutionTable table_;
    SolutionCounter counter_;
    std::vector<std::uint64_t> subtrees_;
    bool limitReached_ = false;
};

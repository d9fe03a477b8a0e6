#include "run/SolutionRecorder.h"

void SolutionRecorder::Start(const VariableTable& variables, int variableCount, const CandidateValues& values) {
    table_.SetLabels(variables);
    subtrees_.clear();
    limitReached_ = false;
    if (counting_) counter_.Start(variableCount, values);
}

// The first solution is taken as it is; any later one only when no column of
// the table holds the same values. The limit is checked before any
// comparison, so a duplicate ends a full table's run too.
SolutionRecorder::Admitted SolutionRecorder::Admit(std::span<const std::int64_t> values, bool firstPath,
                                                   std::uint64_t subtree) {
    if (TableFull()) {
        counter_.Note(firstPath);
        return Admitted::Counted;
    }
    if (counting_) counter_.Note(firstPath);
    if (table_.Solutions() >= kMaxSolutions) {
        limitReached_ = true;
        return Admitted::Limit;
    }
    const bool first = table_.Solutions() == 0;
    if (!first && table_.Holds(values)) return Admitted::Duplicate;
    table_.Add(values);
    subtrees_.push_back(subtree);
    return first ? Admitted::First : Admitted::Added;
}

#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lang/SolutionEquations.h"

class VariableTable;

// The most solutions a table holds.
inline constexpr int kMaxSolutions = 100;

// The solution table: a label for each variable ("A="), and one column of
// integer values per recorded solution, in the order the run recorded them.
// Rows are the variables in the compile's order until the run sorts them by
// label. Rows and solutions count from 0; texts are made where the table is
// shown or written.
class SolutionTable {
public:
    // One row per variable, labelled "NAME=", and no solutions (a compile's
    // reset of the table).
    void SetLabels(const VariableTable& variables);
    // One row per name, in the order given, labelled "NAME=", and no
    // solutions (a table written out and read back).
    void SetLabels(std::span<const std::string> names);
    // Every label empty, the rows kept, no solutions (a new problem).
    void ClearLabels();
    // No solutions, the labels kept.
    void ClearSolutions() { values_.clear(); solutions_ = 0; }

    int Rows() const { return static_cast<int>(labels_.size()); }
    int Solutions() const { return solutions_; }
    // "A=", or empty once cleared.
    const std::string& Label(int row) const { return labels_[static_cast<std::size_t>(row)]; }
    // The label without its "=".
    std::string_view Name(int row) const;
    std::int64_t Value(int solution, int row) const {
        return values_[static_cast<std::size_t>(solution) * labels_.size() + static_cast<std::size_t>(row)];
    }
    std::span<const std::string> Labels() const { return labels_; }
    // Every solution's values, solution after solution, a value a row.
    std::span<const std::int64_t> Values() const { return values_; }
    // One solution's values, by row.
    std::span<const std::int64_t> Solution(int solution) const {
        return {values_.data() + static_cast<std::size_t>(solution) * labels_.size(), labels_.size()};
    }

    // One solution's values by variable name.
    SolutionValues ValuesByName(int solution) const;

    // Whether a solution with these values (one a row) is in the table.
    bool Holds(std::span<const std::int64_t> values) const;
    // Appends a solution, one value a row.
    void Add(std::span<const std::int64_t> values);
    // Exchange sort of the rows by label: for each row i and each later row
    // j, the two are exchanged when their labels are out of order; rows whose
    // labels compare equal never change places; every value moves with its
    // row. compare(a, b) returns <0, 0 or >0.
    void SortRowsByLabel(const std::function<int(std::string_view, std::string_view)>& compare);

    bool operator==(const SolutionTable&) const = default;

private:
    void ExchangeRows(int i, int j);

    std::vector<std::string> labels_;
    std::vector<std::int64_t> values_;  // solution after solution, a value per row
    int solutions_ = 0;
};

/*
 * Keeps the recorded solutions in one flat array, one block of Rows() values after another, next
 * to the row labels. The number of labels is the length of a block, so relabelling also drops the
 * solutions. A run sets the labels, asks Holds before each Add to leave out duplicates, and may
 * then sort the rows.
 */
#include "run/SolutionTable.h"

#include <algorithm>
#include <utility>

#include "lang/Tokens.h"

void SolutionTable::SetLabels(const VariableTable& variables) {
    labels_.clear();
    for (int v = 0; v < variables.Count(); ++v) labels_.push_back(std::string(variables.Name(v)) + "=");
    ClearSolutions();
}

void SolutionTable::SetLabels(std::span<const std::string> names) {
    labels_.clear();
    for (const std::string& name : names) labels_.push_back(name + "=");
    ClearSolutions();
}

void SolutionTable::ClearLabels() {
    // The strings are emptied but stay in place, so Rows() is unchanged.
    for (std::string& label : labels_) label.clear();
    ClearSolutions();
}

std::string_view SolutionTable::Name(int row) const {
    std::string_view label = Label(row);
    if (!label.empty() && label.back() == '=') label.remove_suffix(1);
    return label;
}

SolutionValues SolutionTable::ValuesByName(int solution) const {
    SolutionValues values;
    for (int row = 0; row < Rows(); ++row) values.Set(Name(row), Value(solution, row));
    return values;
}

bool SolutionTable::Holds(std::span<const std::int64_t> values) const {
    for (int s = 0; s < solutions_; ++s) {
        const std::span<const std::int64_t> held = Solution(s);
        // Comparing both ranges by their ends makes a different length a mismatch, not a read past
        // the end.
        if (std::equal(held.begin(), held.end(), values.begin(), values.end())) return true;
    }
    return false;
}

void SolutionTable::Add(std::span<const std::int64_t> values) {
    // values must have exactly Rows() entries; one too many or too few would shift every later
    // solution against its labels.
    values_.insert(values_.end(), values.begin(), values.end());
    ++solutions_;
}

void SolutionTable::SortRowsByLabel(const std::function<int(std::string_view, std::string_view)>& compare) {
    for (int i = 0; i + 1 < Rows(); ++i)
        for (int j = i + 1; j < Rows(); ++j)
            if (compare(Label(i), Label(j)) > 0) ExchangeRows(i, j);
}

void SolutionTable::ExchangeRows(int i, int j) {
    std::swap(labels_[static_cast<std::size_t>(i)], labels_[static_cast<std::size_t>(j)]);
    const std::size_t rows = labels_.size();
    // Steps from solution to solution. With 3 rows, i = 0 and j = 2, it swaps entries 0 and 2,
    // then 3 and 5.
    for (std::size_t at = 0; at < values_.size(); at += rows)
        std::swap(values_[at + static_cast<std::size_t>(i)], values_[at + static_cast<std::size_t>(j)]);
}

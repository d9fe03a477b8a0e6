#pragma once

#include <locale>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "run/LocaleFormat.h"

// Row sorting for any grid of text cells. The window sorts its widget grid,
// the core and zentrix-solve sort a StringGrid; both go through one exchange
// sort so rows end up in the same order whoever shows them.
//
// A grid type is reached through GridRowAccess. The default fits grids that
// offer RowCount(), a FixedRows field, Cell(col, row), Row(row) and
// SetRow(row, cells) (StringGrid does); other grids specialise it.
template <class Grid>
struct GridRowAccess {
    static int RowCount(const Grid& grid) { return grid.RowCount(); }
    static int FixedRowCount(const Grid& grid) { return grid.FixedRows; }
    static decltype(auto) Text(const Grid& grid, int col, int row) { return grid.Cell(col, row); }
    // Moves rows i and j whole, every column (fixed ones too).
    static void ExchangeRows(Grid& grid, int i, int j) {
        auto saved = grid.Row(j);
        grid.SetRow(j, grid.Row(i));
        grid.SetRow(i, saved);
    }
};

// Case-insensitive comparison by the user's locale (the environment's), or by
// the classic locale when the environment names none that exists. Returns a
// negative number, 0 or a positive number.
class LocaleTextCompare {
public:
    LocaleTextCompare() : locale_(UserLocale()) {}
    explicit LocaleTextCompare(std::locale locale) : locale_(std::move(locale)) {}

    int operator()(std::string_view a, std::string_view b) const {
        const std::string foldedA = Fold(a);
        const std::string foldedB = Fold(b);
        const auto& collate = std::use_facet<std::collate<char>>(locale_);
        return collate.compare(foldedA.data(), foldedA.data() + foldedA.size(), foldedB.data(),
                               foldedB.data() + foldedB.size());
    }

private:
    std::string Fold(std::string_view text) const {
        std::string folded(text);
        const auto& ctype = std::use_facet<std::ctype<char>>(locale_);
        ctype.tolower(folded.data(), folded.data() + folded.size());
        return folded;
    }

    std::locale locale_;
};

// Exchange sort of the rows below the fixed rows by the text of one column:
// for each row i and each later row j, rows i and j are exchanged when their
// keys are out of order. Two rows whose keys compare equal are never exchanged
// with each other; fixed rows stay put; every column moves with its row.
// compare(a, b) returns <0, 0 or >0.
template <class Grid, class Compare, class Access = GridRowAccess<Grid>>
void SortGridRows(Grid& grid, int column, bool ascending, Compare compare) {
    const int rowCount = Access::RowCount(grid);
    for (int i = Access::FixedRowCount(grid); i <= rowCount - 2; ++i) {
        for (int j = i + 1; j <= rowCount - 1; ++j) {
            const int order = compare(Access::Text(grid, column, i), Access::Text(grid, column, j));
            if ((ascending && order > 0) || (!ascending && order < 0)) Access::ExchangeRows(grid, i, j);
        }
    }
}

template <class Grid>
void SortGridRows(Grid& grid, int column, bool ascending) {
    SortGridRows(grid, column, ascending, LocaleTextCompare());
}

template <class Grid>
void SortGridAscending(Grid& grid, int column) {
    SortGridRows(grid, column, true, LocaleTextCompare());
}

template <class Grid, class Compare>
void SortGridAscending(Grid& grid, int column, Compare compare) {
    SortGridRows(grid, column, true, std::move(compare));
}

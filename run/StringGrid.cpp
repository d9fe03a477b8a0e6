/*
 * Stores the cells row after row in one vector, so a cell's place depends on the column count and
 * a resize has to move the cells.
 */
#include "run/StringGrid.h"

#include <algorithm>

void StringGrid::SetSize(int colCount, int rowCount) {
    colCount = std::max(colCount, 0);
    rowCount = std::max(rowCount, 0);
    std::vector<std::string> cells(static_cast<std::size_t>(colCount) * static_cast<std::size_t>(rowCount));
    const int keepCols = std::min(colCount, colCount_);
    const int keepRows = std::min(rowCount, rowCount_);
    // Index still works with the old column count here, so the new sizes are set after the move.
    // Going from 2 to 3 columns, cell (1, 1) moves from place 3 to 4.
    for (int r = 0; r < keepRows; ++r)
        for (int c = 0; c < keepCols; ++c)
            cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(colCount) + static_cast<std::size_t>(c)] =
                std::move(cells_[Index(c, r)]);
    cells_ = std::move(cells);
    colCount_ = colCount;
    rowCount_ = rowCount;
}

std::vector<std::string> StringGrid::Row(int row) const {
    std::vector<std::string> cells;
    cells.reserve(static_cast<std::size_t>(colCount_));
    for (int c = 0; c < colCount_; ++c) cells.push_back(Cell(c, row));
    return cells;
}

void StringGrid::SetRow(int row, const std::vector<std::string>& cells) {
    // Surplus cells are ignored, and a short list leaves the rest of the row as it was.
    for (int c = 0; c < colCount_ && c < static_cast<int>(cells.size()); ++c) SetCell(c, row, cells[static_cast<std::size_t>(c)]);
}

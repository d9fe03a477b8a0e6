#pragma once

#include <string>
#include <vector>

// A widget-free grid of text cells, column index first, row index second, as
// the solution table is laid out. Row 0 is the fixed header row.
class StringGrid {
public:
    StringGrid() = default;
    StringGrid(int colCount, int rowCount) { SetSize(colCount, rowCount); }

    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    int FixedCols = 0;
    int FixedRows = 1;

    // Resizing keeps the cells that stay inside; new cells are empty.
    void SetSize(int colCount, int rowCount);
    void SetColCount(int colCount) { SetSize(colCount, rowCount_); }
    void SetRowCount(int rowCount) { SetSize(colCount_, rowCount); }

    const std::string& Cell(int col, int row) const { return cells_[Index(col, row)]; }
    void SetCell(int col, int row, std::string text) { cells_[Index(col, row)] = std::move(text); }

    // A whole row, every column, for moving rows as a unit.
    std::vector<std::string> Row(int row) const;
    void SetRow(int row, const std::vector<std::string>& cells);

private:
    std::size_t Index(int col, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(colCount_) + static_cast<std::size_t>(col);
    }
    int colCount_ = 1;
    int rowCount_ = 1;
    std::vector<std::string> cells_ = std::vector<std::string>(1);
};

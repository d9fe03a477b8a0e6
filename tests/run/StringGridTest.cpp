/*
 * Checks that resizing a grid keeps the cells still inside and adds empty ones.
 */
#include <gtest/gtest.h>

#include "run/StringGrid.h"

TEST(StringGrid, ResizeKeepsCellsInside) {
    StringGrid grid(2, 3);
    grid.SetCell(1, 2, "x");
    grid.SetCell(0, 1, "A=");
    grid.SetSize(3, 3);
    EXPECT_EQ(grid.Cell(1, 2), "x");
    EXPECT_EQ(grid.Cell(0, 1), "A=");
    EXPECT_EQ(grid.Cell(2, 2), "");
    // Cells are addressed column first, so column 0 survives.
    grid.SetColCount(1);
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.Cell(0, 1), "A=");
}

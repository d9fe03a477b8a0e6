#pragma once

class QTableView;
class SolutionTableModel;

// The solution table's view: a plain grid whose first row and column are
// the model's own headers.

// Lays the view out as the window shows the table: no header sections of
// the view's own, cells 32 by 22 pixels, nothing editable, and Tab leaving
// the grid at once instead of walking its cells.
void SetUpSolutionTableView(QTableView& view);

// Shows the model's table as it now stands, in the colours of the view's
// palette, with the label column 38 pixels wide.
void ShowSolutionTable(QTableView& view, SolutionTableModel& model);

#pragma once

#include <QList>
#include <QString>

class QAction;
class QTableView;

// The selected cells of a grid as tab-separated lines of the texts its model
// shows, one line per grid row, each ended by a line feed, so a spreadsheet
// or an editor takes them as a table. Each value keeps its labels: the header row is added for a selection
// that holds a solution column but not the header row, the label column for
// one that holds a variable row but not the label column. A selection that is
// not a rectangle is copied as the rows and columns it touches, with blanks
// for the cells it leaves out. Empty text for an empty selection.
QString SelectionAsTabText(const QTableView& grid);

// Gives the grid its own popup menu: "Copy" (Ctrl+C, also while the grid has
// the focus) and then the window's popup items, the same commands as before.
// Copy only reads the grid, so it works during a run as well; with nothing
// selected it leaves the clipboard alone.
void InstallGridCopy(QTableView& grid, const QList<QAction*>& windowItems);

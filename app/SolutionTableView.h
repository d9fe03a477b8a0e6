#pragma once

#include <QString>

#include "lang/LineList.h"

class QTableWidget;
class QTableWidgetItem;
class StringGrid;

// The solution table on screen: the session's table shown in the window's
// grid, fixed cells shaded, and each solution's header telling, as its
// tooltip, the equations of the run with that solution's values put in.
class SolutionTableView {
public:
    SolutionTableView(QTableWidget& grid, const StringGrid& table) : grid_(grid), table_(table) {}

    // Shows the table as it now stands.
    void Show();
    // The equations and the single-letter option the solutions of the coming
    // run satisfy.
    void KeepSolvedEquations(LineList lines, bool singleLetters);
    // A solution of the table as its equations read with the values put in;
    // empty for a column that holds none.
    QString SolutionTooltip(int column) const;

private:
    QTableWidgetItem* NewItem(int row);

    QTableWidget& grid_;
    const StringGrid& table_;
    LineList solvedLines_;
    bool solvedSingle_ = true;
};

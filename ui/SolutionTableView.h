#pragma once

#include <QString>

#include "core/LineList.h"

class QTableWidget;
class QTableWidgetItem;
class TStringGrid;

// The solution table on screen: the session's table shown in the window's
// grid, fixed cells shaded, and each solution's header telling, as its
// tooltip, the equations of the run with that solution's values put in.
class TSolutionTableView {
public:
    TSolutionTableView(QTableWidget& grid, const TStringGrid& table) : grid_(grid), table_(table) {}

    // Shows the table as it now stands.
    void Show();
    // The equations and the single-letter option the solutions of the coming
    // run satisfy.
    void KeepSolvedEquations(TLineList lines, bool singleLetters);
    // A solution of the table as its equations read with the values put in;
    // empty for a column that holds none.
    QString SolutionTooltip(int column) const;

private:
    QTableWidgetItem* NewItem(int row);

    QTableWidget& grid_;
    const TStringGrid& table_;
    TLineList solvedLines_;
    bool solvedSingle_ = true;
};

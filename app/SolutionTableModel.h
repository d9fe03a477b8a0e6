#pragma once

#include <QAbstractTableModel>
#include <QBrush>
#include <QString>

#include "lang/LineList.h"

class QPalette;
class SolutionTable;

// The solution table as the window shows it, over a SolutionTable it reads
// and never changes: an empty corner, a "#n" header over each solution, the
// variables' labels down the first column and the values in the cells. The
// header row is fixed, and so is the label column once a solution is
// recorded; fixed cells take the palette's Button colours, the rest its Base
// and Text. A solution's header tells, as its tooltip, the equations of its
// run with the solution's values put in, worked out only when it is shown.
// Texts are made from the integers when a view asks for them.
class SolutionTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SolutionTableModel(const SolutionTable& table, QObject* parent = nullptr);

    // The table as it now stands, in the palette's colours: rows and columns
    // the table gained or lost are inserted or removed (so a view keeps its
    // selection and scroll position, as a grid resized in place does), and
    // every cell is shown anew.
    void Refresh(const QPalette& palette);
    // The equations and the single-letter option the solutions of the coming
    // run satisfy.
    void KeepSolvedEquations(LineList lines, bool singleLetters);
    // A solution of the table (column 1 on) as its equations read with the
    // values put in; empty for a column that holds none.
    QString SolutionTooltip(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString CellText(int row, int column) const;
    bool IsFixed(int row, int column) const;
    void FollowRows(int rows);
    void FollowColumns(int columns);

    const SolutionTable& table_;
    // The shape views were last told of: the table may have changed since.
    int rows_ = 1;
    int columns_ = 1;
    QBrush fixed_;
    QBrush fixedText_;
    QBrush plain_;
    QBrush plainText_;
    LineList solvedLines_;
    bool solvedSingle_ = true;
};

/*
 * Presents the table to Qt's views with one extra row and column for headers and labels. The table
 * changes without telling the model, so rows_ and columns_ hold the shape last announced, and
 * Refresh must be called after a change to announce the difference and have the cells redrawn.
 * Until then, cells and tooltips the table no longer covers come out empty.
 */
#include "app/SolutionTableModel.h"

#include <utility>

#include <QPalette>

#include "lang/SolutionEquations.h"
#include "run/SolutionTable.h"

// Holds a reference to the table, which must outlive the model. Starting from the table's present
// shape means nothing needs announcing yet.
SolutionTableModel::SolutionTableModel(const SolutionTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table), rows_(table.Rows() + 1), columns_(table.Solutions() + 1) {}

void SolutionTableModel::Refresh(const QPalette& palette) {
    // Each background with the text colour made for it, so the cells read
    // under any palette.
    fixed_ = palette.brush(QPalette::Button);
    fixedText_ = palette.brush(QPalette::ButtonText);
    plain_ = palette.brush(QPalette::Base);
    plainText_ = palette.brush(QPalette::Text);
    FollowColumns(table_.Solutions() + 1);
    FollowRows(table_.Rows() + 1);
    // Both counts include the header line and so are at least 1, which keeps the two corners valid
    // even for an empty table.
    Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
}

// Views hear of each change of shape while rows_ and columns_ still say
// what they were told before it.
void SolutionTableModel::FollowRows(int rows) {
    if (rows > rows_) {
        // Qt wants the first and last new row, both included, before the count changes: going from
        // 4 rows to 6 announces rows 4 and 5. Rows are added and removed at the end, so those
        // before them keep their indexes.
        beginInsertRows(QModelIndex(), rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows(QModelIndex(), rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
}

void SolutionTableModel::FollowColumns(int columns) {
    if (columns > columns_) {
        beginInsertColumns(QModelIndex(), columns_, columns - 1);
        columns_ = columns;
        endInsertColumns();
    } else if (columns < columns_) {
        beginRemoveColumns(QModelIndex(), columns, columns_ - 1);
        columns_ = columns;
        endRemoveColumns();
    }
}

// Tells the views nothing: a tooltip is worked out when asked for, so the next one already uses
// these equations.
void SolutionTableModel::KeepSolvedEquations(LineList lines, bool singleLetters) {
    solvedLines_ = std::move(lines);
    solvedSingle_ = singleLetters;
}

QString SolutionTableModel::SolutionTooltip(int column) const {
    if (column < 1 || column > table_.Solutions()) return {};
    return QString::fromStdString(SolutionAsEquations(solvedLines_, solvedSingle_, table_.ValuesByName(column - 1)));
}

int SolutionTableModel::rowCount(const QModelIndex& parent) const {
    // A table has no rows beneath a cell, so a valid parent gets 0, as Qt expects of models that
    // are not trees.
    return parent.isValid() ? 0 : rows_;
}

int SolutionTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

// Row 0 holds the headers, column 0 the labels; solution s is column s + 1
// and variable r row r + 1.
QString SolutionTableModel::CellText(int row, int column) const {
    if (row == 0) return column == 0 ? QString() : QStringLiteral("#") + QString::number(column);
    // A view may still ask for cells of the old shape after the table has shrunk; they are blank
    // rather than read past its end.
    if (row > table_.Rows() || column > table_.Solutions()) return {};
    if (column == 0) return QString::fromStdString(table_.Label(row - 1));
    return QString::number(table_.Value(column - 1, row - 1));
}

bool SolutionTableModel::IsFixed(int row, int column) const {
    // With no solutions the labels take the plain colours. The first solution changes them, one
    // reason Refresh redraws all cells and not just new ones.
    return row == 0 || (column == 0 && table_.Solutions() > 0);
}

QVariant SolutionTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return CellText(row, column);
    case Qt::BackgroundRole: return IsFixed(row, column) ? fixed_ : plain_;
    case Qt::ForegroundRole: return IsFixed(row, column) ? fixedText_ : plainText_;
    // Numbers line up at their last digit, the "#n" above them.
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                                             : Qt::AlignRight | Qt::AlignVCenter));
    case Qt::ToolTipRole: {
        const QString tooltip = row == 0 ? SolutionTooltip(column) : QString();
        // An invalid value tells Qt there is no tooltip, as for the corner and for cells below the
        // header.
        return tooltip.isEmpty() ? QVariant() : QVariant(tooltip);
    }
    default: return {};
    }
}

Qt::ItemFlags SolutionTableModel::flags(const QModelIndex& index) const {
    // Cells can be selected and copied from but not edited, although data answers the edit role.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

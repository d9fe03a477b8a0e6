/*
 * Fits the solution table's columns to the text of their cells, and handles tooltips and column
 * resizing in the viewport itself, since both headers are hidden. ShowTable refreshes the model
 * and measures only the label column and the columns that fitted_ does not yet count. A drag lives
 * in dragged_ from press to release, and its press, moves and release do not reach the base class.
 */
#include "app/SolutionTableView.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

#include "app/SolutionTableModel.h"

namespace {

constexpr int kLabelColumnWidth = 38;  // the narrowest the label column gets
constexpr int kValueColumnWidth = 32;  // and a solution's
constexpr int kWidestLabelColumn = 220;
constexpr int kCellPadding = 8;        // room beside a cell's text
constexpr int kEdgeGrip = 3;           // how near a column's edge a drag takes it

}  // namespace

SolutionTableView::SolutionTableView(QWidget* parent) : QTableView(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(kValueColumnWidth);
    verticalHeader()->setDefaultSectionSize(22);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Without tracking, moves arrive only while a button is held, and the pointer could not change
    // over an edge.
    setMouseTracking(true);
}

int SolutionTableView::FittingWidth(int column) const {
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int row = 0; row < model()->rowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(model()->index(row, column).data().toString()));
    const int least = column == 0 ? kLabelColumnWidth : kValueColumnWidth;
    // A label text 300 wide asks for 308 and is held to 220; a solution column with empty cells
    // gets 32, not 8.
    const int fitting = std::max(least, widest + kCellPadding);
    return column == 0 ? std::min(fitting, kWidestLabelColumn) : fitting;
}

void SolutionTableView::ShowTable(SolutionTableModel& model) {
    // FittingWidth reads the view's own model(), so the model passed here has to be the one set on
    // the view.
    model.Refresh(palette());
    const int columns = model.columnCount();
    // After a table shrinks from 6 columns to 3, columns 3 to 5 count as new when they come back.
    fitted_ = std::min(fitted_, columns);
    // The label column's names change with each compile; the values of a
    // solution never change once it is shown.
    for (int column = 0; column < columns; ++column) {
        if (column > 0 && column < fitted_) continue;
        const int needed = FittingWidth(column);
        // An old label column is only widened, so a width set by hand survives; a new column takes
        // its fitted width outright.
        if (columnWidth(column) < needed || column >= fitted_) setColumnWidth(column, needed);
    }
    fitted_ = columns;
}

void SolutionTableView::FitAllColumns() {
    for (int column = 0; column < model()->columnCount(); ++column) setColumnWidth(column, FittingWidth(column));
    fitted_ = model()->columnCount();
}

bool SolutionTableView::Clipped(const QModelIndex& index) const {
    const QString text = index.data().toString();
    // Half the padding counts as needed: a text 30 wide is cut short in a cell of 32 (34 > 32),
    // but not at its fitted 38.
    return !text.isEmpty() && QFontMetrics(font()).horizontalAdvance(text) + kCellPadding / 2 > visualRect(index).width();
}

// A header's tooltip (its solution's equations) leads; a cell cut short adds
// its whole text.
bool SolutionTableView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QTableView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    QStringList parts;
    if (index.isValid() && Clipped(index)) parts << index.data().toString();
    if (index.isValid()) {
        const QString own = index.data(Qt::ToolTipRole).toString();
        if (!own.isEmpty()) parts << own;
    }
    if (parts.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), parts.join(QLatin1Char('\n')), viewport(), visualRect(index));
    // Handled here in either case, so the base class does not put up a tooltip of its own.
    return true;
}

int SolutionTableView::EdgeAt(QPoint point) const {
    if (model() == nullptr || rowAt(point.y()) != 0) return -1;
    for (int column = 0; column < model()->columnCount(); ++column) {
        const int edge = columnViewportPosition(column) + columnWidth(column);
        if (std::abs(point.x() - edge) <= kEdgeGrip) return column;
    }
    return -1;
}

void SolutionTableView::mousePressEvent(QMouseEvent* event) {
    const int column = event->button() == Qt::LeftButton ? EdgeAt(event->position().toPoint()) : -1;
    if (column < 0) {
        // Only a press away from the edges selects a cell; taking an edge leaves the current
        // solution as it is.
        QTableView::mousePressEvent(event);
        return;
    }
    dragged_ = column;
    dragFromX_ = event->position().toPoint().x();
    dragFromWidth_ = columnWidth(column);
}

void SolutionTableView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (dragged_ >= 0) {
        // Measured from the press, not from the last move: a column 40 wide taken at x 150 is 60
        // at x 170, and at x 100 it stops at 8 instead of -10.
        setColumnWidth(dragged_, std::max(kCellPadding, dragFromWidth_ + at.x() - dragFromX_));
        return;
    }
    viewport()->setCursor(EdgeAt(at) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    QTableView::mouseMoveEvent(event);
}

void SolutionTableView::mouseReleaseEvent(QMouseEvent* event) {
    if (dragged_ < 0) {
        QTableView::mouseReleaseEvent(event);
        return;
    }
    dragged_ = -1;
}

void SolutionTableView::mouseDoubleClickEvent(QMouseEvent* event) {
    const int column = EdgeAt(event->position().toPoint());
    if (column < 0) {
        QTableView::mouseDoubleClickEvent(event);
        return;
    }
    setColumnWidth(column, FittingWidth(column));
}

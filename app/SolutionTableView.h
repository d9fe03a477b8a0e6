#pragma once

#include <QTableView>

class SolutionTableModel;

// The solution table's view: a plain grid whose first row and column are
// the model's own headers. Nothing is editable, Tab leaves the grid at once
// instead of walking its cells, and it scrolls by pixels, not by whole cells.
// Each column is as wide as its widest text (the label column, full variable
// names, up to a limit), and the user widens or narrows one by dragging the
// line at its right in the header row (a double click there fits it to its
// texts again); a cell whose text is cut short tells it whole as its tooltip.
class SolutionTableView final : public QTableView {
public:
    explicit SolutionTableView(QWidget* parent = nullptr);

    // Shows the model's table as it now stands, in the colours of the
    // view's palette: a column whose texts grew wider than it grows with
    // them; one the user made wider stays so.
    void ShowTable(SolutionTableModel& model);
    // A table made anew: every column fitted to its texts again.
    void FitAllColumns();
    // The width that shows every text of the column.
    int FittingWidth(int column) const;

protected:
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The column whose right edge lies under the point in the header row, or -1.
    int EdgeAt(QPoint point) const;
    bool Clipped(const QModelIndex& index) const;

    int fitted_ = 0;          // the columns fitted so far; later ones are new
    int dragged_ = -1;        // the column being resized by hand
    int dragFromX_ = 0;
    int dragFromWidth_ = 0;
};

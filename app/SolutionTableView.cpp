// The solution table on screen.
#include "app/SolutionTableView.h"

#include <functional>

#include <QTableWidget>
#include <QTableWidgetItem>

#include "lang/SolutionEquations.h"
#include "run/StringGrid.h"

namespace {

// A header cell of the solution table that works out its tooltip only when
// it is shown, so recording a solution formats nothing.
class SolutionHeaderItem final : public QTableWidgetItem {
public:
    explicit SolutionHeaderItem(std::function<QString(int)> tooltip) : tooltip_(std::move(tooltip)) {}
    QVariant data(int role) const override {
        if (role == Qt::ToolTipRole) {
            const QString text = tooltip_(column());
            return text.isEmpty() ? QVariant() : QVariant(text);
        }
        return QTableWidgetItem::data(role);
    }

private:
    std::function<QString(int)> tooltip_;
};

}  // namespace

void SolutionTableView::Show() {
    const StringGrid& table = table_;
    grid_.setColumnCount(table.ColCount());
    grid_.setRowCount(table.RowCount());
    // Each background with the text colour made for it, so the cells read
    // under any palette (and are painted anew when the palette changes).
    const QPalette& palette = grid_.palette();
    const QBrush fixed = palette.brush(QPalette::Button);
    const QBrush fixedText = palette.brush(QPalette::ButtonText);
    const QBrush plain = palette.brush(QPalette::Base);
    const QBrush plainText = palette.brush(QPalette::Text);
    for (int col = 0; col < table.ColCount(); ++col) {
        for (int row = 0; row < table.RowCount(); ++row) {
            QTableWidgetItem* item = grid_.item(row, col);
            if (item == nullptr) {
                item = NewItem(row);
                grid_.setItem(row, col, item);
            }
            item->setText(QString::fromStdString(table.Cell(col, row)));
            const bool isFixed = row < table.FixedRows || col < table.FixedCols;
            item->setBackground(isFixed ? fixed : plain);
            item->setForeground(isFixed ? fixedText : plainText);
        }
    }
    grid_.setColumnWidth(0, 38);
}

QTableWidgetItem* SolutionTableView::NewItem(int row) {
    if (row != 0) return new QTableWidgetItem;
    return new SolutionHeaderItem([this](int column) { return SolutionTooltip(column); });
}

void SolutionTableView::KeepSolvedEquations(LineList lines, bool singleLetters) {
    solvedLines_ = std::move(lines);
    solvedSingle_ = singleLetters;
}

QString SolutionTableView::SolutionTooltip(int column) const {
    if (column < 1 || column >= table_.ColCount()) return {};
    return QString::fromStdString(SolutionAsEquations(solvedLines_, solvedSingle_, SolutionValues(table_, column)));
}

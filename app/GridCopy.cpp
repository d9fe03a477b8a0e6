/*
 * Turns a table's selection into tab-separated text and puts it on the clipboard, from a popup
 * menu or from Ctrl+C. Both ways meet in CopySelection, which gets its text from
 * SelectionAsTabText. The menu and the key filter are children of the grid and are deleted with
 * it.
 */
#include "app/GridCopy.h"

#include <set>
#include <utility>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>

namespace {

QString CellText(const QTableView& grid, int row, int col) {
    return grid.model()->index(row, col).data(Qt::DisplayRole).toString();
}

void CopySelection(const QTableView& grid) {
    const QString text = SelectionAsTabText(grid);
    // Setting an empty text would wipe out what the clipboard already holds.
    if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

// Ctrl+C in the grid copies the selection, not only the current cell as the
// item view would by itself.
class CopyKey final : public QObject {
public:
    explicit CopyKey(QTableView& grid) : QObject(&grid), grid_(grid) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt sends ShortcutOverride ahead of the key press, and accepting it makes the key arrive
        // as an ordinary press instead of setting off a shortcut. Both types come as a QKeyEvent,
        // so the cast below is valid once this test has passed.
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
        if (watched != &grid_ || !key || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
            return QObject::eventFilter(watched, event);
        // Claim the key ahead of any window shortcut; copy on the press itself.
        event->accept();
        if (event->type() == QEvent::KeyPress) CopySelection(grid_);
        return true;
    }

private:
    QTableView& grid_;
};

}  // namespace

QString SelectionAsTabText(const QTableView& grid) {
    const QModelIndexList selected = grid.selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return {};
    // The sets drop repeats and sort, so the text follows the grid's order and not the order in
    // which cells were selected.
    std::set<int> rows;
    std::set<int> cols;
    std::set<std::pair<int, int>> cells;
    for (const QModelIndex& index : selected) {
        rows.insert(index.row());
        cols.insert(index.column());
        cells.insert({index.row(), index.column()});
    }
    // Row 0 holds the solutions' headers and column 0 the variables' labels.
    const bool addHeader = rows.count(0) == 0 && *cols.rbegin() > 0;
    // With only cell (2,3) selected both flags are true: rows become {0,2} and columns {0,3}, and
    // the text is two lines, corner and header, then label and value. A selection within column 0
    // alone gets no header, as its highest column is 0.
    const bool addLabels = cols.count(0) == 0 && *rows.rbegin() > 0;
    if (addHeader) rows.insert(0);
    if (addLabels) cols.insert(0);

    QString text;
    for (const int row : rows) {
        QStringList line;
        for (const int col : cols) {
            // With (1,1) and (2,2) selected, cells (1,2) and (2,1) become empty texts. Their tabs
            // remain, so the columns stay aligned.
            const bool shown = cells.count({row, col}) != 0 || (addHeader && row == 0) || (addLabels && col == 0);
            line << (shown ? CellText(grid, row, col) : QString());
        }
        text += line.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

void InstallGridCopy(QTableView& grid, const QList<QAction*>& windowItems) {
    auto* menu = new QMenu(&grid);
    menu->setObjectName(QStringLiteral("SolutionGridMenu"));
    QAction* copy = menu->addAction(QStringLiteral("Copy"));
    copy->setObjectName(QStringLiteral("Copy1"));
    // Shown in the menu; the grid's own key goes through the filter below.
    copy->setShortcut(QKeySequence::Copy);
    // The narrow context keeps this entry from claiming Ctrl+C for the whole window.
    copy->setShortcutContext(Qt::WidgetShortcut);
    menu->addSeparator();
    // These are the window's own action objects, not copies, so their enabled states and
    // connections hold here too. The menu does not own them.
    menu->addActions(windowItems);
    QObject::connect(copy, &QAction::triggered, &grid, [&grid] { CopySelection(grid); });
    // The selection is looked at when the menu opens, so the entry needs no update as the
    // selection changes.
    QObject::connect(menu, &QMenu::aboutToShow, &grid,
                     [&grid, copy] { copy->setEnabled(grid.selectionModel()->hasSelection()); });

    grid.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&grid, &QWidget::customContextMenuRequested, menu,
                     [&grid, menu](const QPoint& pos) { menu->popup(grid.viewport()->mapToGlobal(pos)); });
    grid.installEventFilter(new CopyKey(grid));
}

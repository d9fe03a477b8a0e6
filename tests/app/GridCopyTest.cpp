/*
 * Tests how selected cells of the solution table become tab-separated text, and how that text
 * reaches the clipboard. The text rules are checked on a bare table view over a hand-built model;
 * the window tests solve a small problem, or interrupt a long one, and copy from the real grid by
 * key or menu item. Both kinds choose cells through Select. The click that starts a run returns
 * after the run's closing dialog, so that dialog has to be expected beforehand.
 */
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include "tests/app/UiTests.h"
#include "tests/app/WindowFixture.h"
#include "app/GridCopy.h"
#include "app/SolutionTableModel.h"
#include "app/TextUtilities.h"

namespace {

// Each rectangle is (column, row, width, height) of a selected block.
void Select(QTableView& grid, const QList<QRect>& blocks) {
    // QRect's bottom() and right() are inclusive, as the corners of a selection must be: {2, 1, 2,
    // 2} selects columns 2 to 3 and rows 1 to 2.
    QItemSelection selection;
    for (const QRect& block : blocks)
        selection.select(grid.model()->index(block.top(), block.left()),
                         grid.model()->index(block.bottom(), block.right()));
    // An empty list of blocks clears what was selected and selects nothing.
    grid.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

const QString kUntouched = QStringLiteral("clipboard before the copy");

}  // namespace

class GridCopyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void selectionAsTabText_data() {
        QTest::addColumn<QList<QRect>>("blocks");
        QTest::addColumn<QString>("text");
        // Column 2, row 2 is B in the second solution, -3. Its header and label come along
        // unselected, and the empty corner is why the text begins with a tab.
        QTest::newRow("one value: its header and label") << QList<QRect>{{2, 2, 1, 1}} << "\t#2\nB=\t-3\n";
        QTest::newRow("a block of values") << QList<QRect>{{2, 1, 2, 2}} << "\t#2\t#3\nA=\t4\t7\nB=\t-3\t8\n";
        QTest::newRow("whole table, as it stands")
            << QList<QRect>{{0, 0, 4, 4}} << "\t#1\t#2\t#3\nA=\t1\t4\t7\nB=\t2\t-3\t8\nC=\t3\t6\t9\n";
        QTest::newRow("one solution with its header row selected")
            << QList<QRect>{{1, 0, 1, 4}} << "\t#1\nA=\t1\nB=\t2\nC=\t3\n";
        QTest::newRow("one variable with its label selected")
            << QList<QRect>{{0, 3, 4, 1}} << "\t#1\t#2\t#3\nC=\t3\t6\t9\n";
        // Without a value among the cells, labels get no header line and headers get no labels.
        QTest::newRow("labels alone") << QList<QRect>{{0, 1, 1, 3}} << "A=\nB=\nC=\n";
        QTest::newRow("headers alone") << QList<QRect>{{1, 0, 2, 1}} << "#1\t#2\n";
        // The text spans the rows and columns touched, not the whole rectangle between them: row B
        // and column #2 drop out, while A under #3 and C under #1 stay as blanks.
        QTest::newRow("not a rectangle: blanks for cells left out")
            << QList<QRect>{{1, 1, 1, 1}, {3, 3, 1, 1}} << "\t#1\t#3\nA=\t1\t\nC=\t\t9\n";
        QTest::newRow("nothing selected") << QList<QRect>{} << "";
    }
    void selectionAsTabText() {
        QFETCH(QList<QRect>, blocks);
        QFETCH(QString, text);
        // As a run leaves it: empty corner, "#n" headers, "X=" labels.
        const SolutionTable table = SolutionTableOf({"A", "B", "C"}, {{1, 2, 3}, {4, -3, 6}, {7, 8, 9}});
        SolutionTableModel model(table);
        QTableView grid;
        grid.setModel(&model);
        Select(grid, blocks);
        QCOMPARE(SelectionAsTabText(grid), text);
    }

    // Ctrl+C and the grid's Copy item put the selection on the clipboard;
    // with nothing selected the clipboard keeps what it had.
    void copyFromTheWindow_data() {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("selected");
        QTest::newRow("Ctrl+C") << true << true;
        QTest::newRow("Copy item") << false << true;
        QTest::newRow("Ctrl+C, nothing selected") << true << false;
    }
    void copyFromTheWindow() {
        QFETCH(bool, byKey);
        QFETCH(bool, selected);
        WindowFixture w;
        MainWindow& f = w.Window;
        f.Controls().Page.pages->setCurrentWidget(f.Controls().Page.problemPage);
        f.Controls().Page.valuesEdit->setText("1-4");
        f.Controls().Page.equationsEdit->setPlainText("A+B=C");
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        QTest::mouseClick(f.Controls().Solving.exhaustiveButton, Qt::LeftButton);
        // With 1-4 and no repeats the sums are 1+2, 1+3, 2+1 and 3+1: four solutions and the label
        // column.
        QCOMPARE(ColumnCount(f.Controls().Page.solutionTable), 5);
        QGuiApplication::clipboard()->setText(kUntouched);
        // A current cell without a selection: the item view alone would copy it.
        QTableView* table = f.Controls().Page.solutionTable;
        table->selectionModel()->setCurrentIndex(table->model()->index(1, 1), QItemSelectionModel::NoUpdate);
        f.Controls().Page.solutionTable->clearSelection();
        if (selected) Select(*f.Controls().Page.solutionTable, {{2, 1, 2, 1}});
        FocusOn(f.Controls().Page.solutionTable);
        if (byKey) {
            QTest::keySequence(f.Controls().Page.solutionTable, QKeySequence::Copy);
        } else {
            auto* menu = f.findChild<QMenu*>("SolutionGridMenu");
            QVERIFY(menu != nullptr);
            // A menu emits this when it opens; sending it by hand lets its handlers update the
            // Copy item without a popup.
            Q_EMIT menu->aboutToShow();
            QVERIFY(f.findChild<QAction*>("Copy1")->isEnabled());
            f.findChild<QAction*>("Copy1")->trigger();
        }
        // Solutions 2 and 3 are 1+3=4 and 2+1=3, so row A reads 1 and 2.
        QCOMPARE(QGuiApplication::clipboard()->text(), selected ? QString("\t#2\t#3\nA=\t1\t2\n") : kUntouched);
    }

    // Right-clicking the grid opens its own menu: Copy, then the window's items.
    void gridPopupMenu() {
        WindowFixture w;
        MainWindow& f = w.Window;
        f.Controls().Page.pages->setCurrentWidget(f.Controls().Page.problemPage);
        auto* menu = f.findChild<QMenu*>("SolutionGridMenu");
        QVERIFY(menu != nullptr);
        // The empty text is the separator between Copy and the window's items.
        QStringList expected({"Copy", ""});
        for (const QAction* action : f.Controls().Popup.contextMenu->actions()) expected << action->text();
        QStringList texts;
        for (const QAction* action : menu->actions()) texts << action->text();
        QCOMPARE(texts, expected);
        QCOMPARE(f.findChild<QAction*>("Copy1")->shortcut(), QKeySequence(QKeySequence::Copy));

        QWidget* viewport = f.Controls().Page.solutionTable->viewport();
        // The event goes to the viewport, where an item view receives its mouse events. The checks
        // below it run while the menu is still open.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), viewport->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(viewport, &click);
        QVERIFY(menu->isVisible());
        QVERIFY(!f.Controls().Popup.contextMenu->isVisible());
        QVERIFY(!f.findChild<QAction*>("Copy1")->isEnabled());  // nothing selected yet
        menu->close();
    }

    // Copying only reads the table, so it works while a run is going on.
    void copyDuringARun() {
        WindowFixture w;
        MainWindow& f = w.Window;
        f.Controls().Menus.pruneSearchAction->setChecked(false);  // a run long enough to copy during
        f.Controller().Search().Threads = 1;
        f.Controls().Page.pages->setCurrentWidget(f.Controls().Page.problemPage);
        f.Controls().Page.valuesEdit->setText("0-9");
        f.Controls().Page.equationsEdit->setPlainText("A+B+C+D+E+F+G+H+I+J=1000");
        QString copied;
        // The zero timer fires when the run first handles events, so this body executes inside the
        // mouseClick below. StopSolving then ends a search that would otherwise go through 10!
        // selections.
        QTimer::singleShot(0, &f, [&] {
            QVERIFY(f.Controller().Running());
            Select(*f.Controls().Page.solutionTable, {{0, 1, 1, 2}});
            FocusOn(f.Controls().Page.solutionTable);
            QTest::keySequence(f.Controls().Page.solutionTable, QKeySequence::Copy);
            copied = QGuiApplication::clipboard()->text();
            f.Solving().StopSolving();
        });
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        QTest::mouseClick(f.Controls().Solving.exhaustiveButton, Qt::LeftButton);
        // The label column is filled when the run starts, before a solution is found; rows 1 and 2
        // hold A and B.
        QCOMPARE(copied, QString("A=\nB=\n"));
    }
};

// The caller owns the object, which has no parent.
QObject* CreateGridCopyTest() {
    return new GridCopyTest;
}

#include "GridCopyTest.moc"

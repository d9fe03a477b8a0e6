// The solution table's model as its view shows it: which cells are fixed,
// and a view that keeps its place while a run grows the table.
#include <QLineEdit>
#include <QPalette>
#include <QCheckBox>
#include <QHelpEvent>
#include <QTabWidget>
#include <QToolTip>
#include <QTableView>

#include "app/SolutionTableModel.h"
#include "app/TextUtilities.h"
#include "tests/app/UiTests.h"
#include "tests/app/WindowFixture.h"

namespace {

// A palette whose four colours of the table tell apart.
QPalette TablePalette() {
    QPalette palette;
    palette.setColor(QPalette::Button, Qt::darkGray);
    palette.setColor(QPalette::ButtonText, Qt::yellow);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::blue);
    return palette;
}

// "F" for a cell in the fixed colours, "." for a plain one, row by row.
QStringList Shading(const SolutionTableModel& model) {
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QString line;
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex cell = model.index(row, column);
            const QColor background = cell.data(Qt::BackgroundRole).value<QBrush>().color();
            const QColor text = cell.data(Qt::ForegroundRole).value<QBrush>().color();
            if (background == Qt::darkGray && text == Qt::yellow)
                line += 'F';
            else if (background == Qt::white && text == Qt::blue)
                line += '.';
            else
                line += '?';
        }
        rows << line;
    }
    return rows;
}

}  // namespace

class SolutionTableModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every text of the table reads without scrolling cell by cell: full
    // variable names, five-digit values, numbers lined up at the right; a
    // column dragged wider by its edge in the header row stays so, a double
    // click there fits it again, and a cell cut short tells its text.
    void tableReadsWhole() {
        WindowFixture w;
        MainWindow& f = w.Window;
        SolutionTableView* table = f.Controls().Page.solutionTable;
        f.Controls().Page.pages->setCurrentWidget(f.Controls().Page.problemPage);
        f.Controls().Page.singleLetterVariablesBox->setChecked(false);
        f.Controls().Page.valuesEdit->setText("99990-99999");
        f.Controls().Page.equationsEdit->setPlainText("PENNY<NICKEL");
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        f.Solving().SolveIncremental();
        QCOMPARE(ColumnTexts(table, 0), QStringList({"", "NICKEL=", "PENNY="}));
        const QFontMetrics metrics(table->font());
        const auto shows = [&](int row, int column) {
            const QModelIndex cell = table->model()->index(row, column);
            return table->visualRect(cell).width() > metrics.horizontalAdvance(cell.data().toString());
        };
        for (int column = 0; column < ColumnCount(table); ++column)
            for (int row = 0; row < RowCount(table); ++row) QVERIFY2(shows(row, column), qPrintable(CellText(table, row, column)));
        QCOMPARE(table->horizontalScrollMode(), QAbstractItemView::ScrollPerPixel);
        const auto alignment = [table](int row, int column) {
            return table->model()->index(row, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                   Qt::AlignHorizontal_Mask;
        };
        QCOMPARE(alignment(1, 1), Qt::AlignRight);
        QCOMPARE(alignment(0, 1), Qt::AlignRight);
        QCOMPARE(alignment(1, 0), Qt::AlignLeft);

        const int fitting = table->columnWidth(1);
        const QPoint edge(table->columnViewportPosition(1) + fitting, table->rowHeight(0) / 2);
        QTest::mousePress(table->viewport(), Qt::LeftButton, {}, edge);
        QTest::mouseMove(table->viewport(), edge + QPoint(40, 0));
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, edge + QPoint(40, 0));
        QCOMPARE(table->columnWidth(1), fitting + 40);
        table->ShowTable(const_cast<SolutionTableModel&>(f.Controller().TableModel()));  // as each new solution does
        QCOMPARE(table->columnWidth(1), fitting + 40);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, edge + QPoint(40, 0));
        QCOMPARE(table->columnWidth(1), fitting);

        table->setColumnWidth(1, 12);
        const QRect cell = table->visualRect(table->model()->index(1, 1));
        QHelpEvent help(QEvent::ToolTip, cell.center(), table->viewport()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(table->viewport(), &help);
        QCOMPARE(QToolTip::text(), CellText(table, 1, 1));
        QToolTip::hideText();
    }

    // A table made anew (New, another problem, a compile, a new run) shows no
    // highlight left from the one before it.
    void aNewTableStartsUnselected_data() {
        QTest::addColumn<QString>("then");
        QTest::newRow("New") << "New";
        QTest::newRow("another run") << "run";
        QTest::newRow("a compile") << "compile";
    }
    void aNewTableStartsUnselected() {
        QFETCH(QString, then);
        WindowFixture w;
        MainWindow& f = w.Window;
        QTableView* table = f.Controls().Page.solutionTable;
        f.Controls().Page.pages->setCurrentWidget(f.Controls().Page.problemPage);
        f.Controls().Page.valuesEdit->setText("1-3");
        f.Controls().Page.equationsEdit->setPlainText("A+B=C");
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        f.Solving().SolveExhaustive();
        table->selectAll();
        table->setCurrentIndex(table->model()->index(1, 1));
        QVERIFY(table->selectionModel()->hasSelection());
        if (then == "New") {
            w.Dialogs.Expect(DialogKind::YesNoCancel, Answer::No);
            f.Documents().NewProblem();
        } else if (then == "run") {
            w.Dialogs.Expect(DialogKind::ConfirmAt);
            f.Solving().SolveIncremental();
        } else {
            FocusOn(f.Controls().Page.equationsEdit);
            f.Controls().Page.equationsEdit->moveCursor(QTextCursor::End);
            QTest::keyClick(f.Controls().Page.equationsEdit, Qt::Key_Return);
            QTest::keyClicks(f.Controls().Page.equationsEdit, "C<4");
            FocusOn(f.Controls().Page.valuesEdit);
        }
        QVERIFY(!table->selectionModel()->hasSelection());
        QVERIFY(!table->currentIndex().isValid());
    }

    // The header row is fixed; the label column only once a solution is
    // recorded, and no longer when the solutions are cleared.
    void fixedCellsTakeTheButtonColours() {
        SolutionTable table = SolutionTableOf({"A", "B"}, {});
        SolutionTableModel model(table);
        model.Refresh(TablePalette());
        QCOMPARE(Shading(model), QStringList({"F", ".", "."}));
        table.Add(std::vector<std::int64_t>{1, 2});
        model.Refresh(TablePalette());
        QCOMPARE(Shading(model), QStringList({"FF", "F.", "F."}));
        table.ClearSolutions();
        model.Refresh(TablePalette());
        QCOMPARE(Shading(model), QStringList({"F", ".", "."}));
    }

    // A solution recorded during a run adds its column: the cell the user
    // selected stays selected and current. A compile's reset to fewer rows
    // takes the rows it removes with their selection.
    void theViewKeepsItsPlaceAsTheTableGrows() {
        SolutionTable table = SolutionTableOf({"A", "B", "C"}, {{1, 2, 3}});
        SolutionTableModel model(table);
        model.Refresh(TablePalette());
        QTableView view;
        view.setModel(&model);
        view.setCurrentIndex(model.index(2, 1));
        table.Add(std::vector<std::int64_t>{4, 5, 6});
        model.Refresh(TablePalette());
        QCOMPARE(RowTexts(&view, 0), QStringList({"", "#1", "#2"}));
        QCOMPARE(RowTexts(&view, 2), QStringList({"B=", "2", "5"}));
        QCOMPARE(view.currentIndex(), model.index(2, 1));
        QVERIFY(view.selectionModel()->isSelected(model.index(2, 1)));

        table = SolutionTableOf({"X"}, {});
        model.Refresh(TablePalette());
        QCOMPARE(ColumnTexts(&view, 0), QStringList({"", "X="}));
        QCOMPARE(ColumnCount(&view), 1);
        QVERIFY(!view.selectionModel()->hasSelection());
    }
};

QObject* CreateSolutionTableModelTest() {
    return new SolutionTableModelTest;
}

#include "SolutionTableModelTest.moc"

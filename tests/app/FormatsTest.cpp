// Options > "Forbid Leading Zeros" and the header tooltips of the solution table.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "tests/app/UiTests.h"
#include "tests/app/WindowFixture.h"
#include "app/TextUtilities.h"

namespace {

// The controls by name, as a user finds them.
struct Controls {
    explicit Controls(MainWindow& form)
        : Equations(form.findChild<PaddedTextEdit*>("EquEdt")),
          Values(form.findChild<QLineEdit*>("Digitsedt")),
          Single(form.findChild<QCheckBox*>("VarSingle")),
          Grid(form.findChild<QTableView*>("SolutionGrid")),
          Incremental(form.findChild<QPushButton*>("IncSolveBtn")),
          Forbid(form.findChild<QAction*>("ForbidLeadingZeros")) {}
    PaddedTextEdit* Equations;
    QLineEdit* Values;
    QCheckBox* Single;
    QTableView* Grid;
    QPushButton* Incremental;
    QAction* Forbid;
};

QStringList HeaderTooltips(const QTableView* grid) {
    QStringList tips;
    for (int col = 0; col < ColumnCount(grid); ++col)
        tips << grid->model()->index(0, col).data(Qt::ToolTipRole).toString();
    return tips;
}

}  // namespace

class FormatsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void forbidLeadingZerosAppendsLines_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::newRow("last line ended") << "SEND+MORE=MONEY" << "SEND+MORE=MONEY\nS<>0\nM<>0";
        QTest::newRow("empty last line") << "SEND+MORE=MONEY\n" << "SEND+MORE=MONEY\nS<>0\nM<>0";
        QTest::newRow("one line there") << "SEND+MORE=MONEY\nm <> 0" << "SEND+MORE=MONEY\nm <> 0\nS<>0";
    }
    void forbidLeadingZerosAppendsLines() {
        QFETCH(QString, typed);
        QFETCH(QString, after);
        WindowFixture w;
        Controls c(w.Window);
        QVERIFY(c.Forbid != nullptr);
        c.Equations->setPlainText(typed);
        c.Values->setText("0-9");
        w.Window.Documents().SetModified(false);

        c.Forbid->trigger();
        QCOMPARE(c.Equations->toPlainText(), after);
        QVERIFY(w.Window.Document().Modified);
        QVERIFY(w.Window.isWindowModified());  // and the caption says so
        QCOMPARE(w.Window.Controller().Table().Rows(), 0);  // nothing compiled
        QVERIFY(w.Dialogs.Calls.empty());

        // Every word has its line now: a second time adds nothing.
        w.Window.Documents().SetModified(false);
        c.Forbid->trigger();
        QCOMPARE(c.Equations->toPlainText(), after);
        QVERIFY(!w.Window.Document().Modified);

        // Added as typing would add them: Undo takes them back.
        c.Equations->undo();
        QCOMPARE(c.Equations->toPlainText(), typed);
    }

    // With whole names no word is a number: the item is unavailable.
    void forbidLeadingZerosNeedsSingleLetters() {
        WindowFixture w;
        Controls c(w.Window);
        QVERIFY(c.Forbid->isEnabled());
        c.Single->setChecked(false);
        QVERIFY(!c.Forbid->isEnabled());
        c.Equations->setPlainText("SEND+MORE=MONEY");
        c.Forbid->trigger();
        QCOMPARE(c.Equations->toPlainText(), QString("SEND+MORE=MONEY"));
        c.Single->setChecked(true);
        QVERIFY(c.Forbid->isEnabled());
    }

    // Each solution's header shows the solved equations with its values; the
    // tooltip keeps to what was solved while the editor changes.
    void headerTooltipsShowTheSolvedEquations() {
        WindowFixture w;
        Controls c(w.Window);
        c.Values->setText("0-9");
        c.Equations->setPlainText("; the sum\nSEND+MORE=MONEY\nM=1");
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        QTest::mouseClick(c.Incremental, Qt::LeftButton);
        QCOMPARE(HeaderTooltips(c.Grid), QStringList({"", "9567+1085=10652; 1=1"}));

        c.Equations->setPlainText("A+B=C");
        QCOMPARE(w.Window.Controller().TableModel().SolutionTooltip(1), QString("9567+1085=10652; 1=1"));
        QCOMPARE(w.Window.Controller().TableModel().SolutionTooltip(2), QString());

        c.Single->setChecked(false);  // read at the next run, not now
        QCOMPARE(w.Window.Controller().TableModel().SolutionTooltip(1), QString("9567+1085=10652; 1=1"));
        c.Values->setText("1-3");
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        QTest::mouseClick(c.Incremental, Qt::LeftButton);
        QCOMPARE(HeaderTooltips(c.Grid), QStringList({"", "1+2=3", "2+1=3"}));
    }
};

QObject* CreateFormatsTest() {
    return new FormatsTest;
}

#include "FormatsTest.moc"

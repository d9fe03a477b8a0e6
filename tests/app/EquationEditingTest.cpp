// The equations editor as the user works in it: a visit keeps the results,
// a compile weighs the variables against the values as they stand, and each
// line is checked as it is typed, without a dialog and without a change to
// the problem.
#include <QAction>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolTip>

#include "tests/app/UiTests.h"
#include "tests/app/WindowFixture.h"
#include "app/EquationLiveCheck.h"
#include "app/NumberedTextEdit.h"
#include "app/TextUtilities.h"

namespace {

const QString kSendMoreMoney = QStringLiteral(ZENTRIX_EXAMPLES "/SendMoreMoney.prb");

QStringList LabelColumn(const QTableView* grid) {
    return ColumnTexts(grid, 0);
}

}  // namespace

class EquationEditingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Open SendMoreMoney, fill it in, solve: a click into the equations
    // editor and on into the values field keeps the solutions, the export and
    // the unmodified caption. An edit then compiles and counts as one.
    void aVisitToTheEditorChangesNothing() {
        WindowFixture w;
        MainWindow& f = w.Window;
        const MainWindowControls& c = f.Controls();
        w.Dialogs.Expect(DialogKind::YesNo, Answer::Yes);
        f.Documents().LoadProblemFile(kSendMoreMoney);
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        QTest::mouseClick(c.Solving.incrementalButton, Qt::LeftButton);
        const int columns = ColumnCount(c.Page.solutionTable);
        QVERIFY(columns > 1);
        QVERIFY(c.Solving.saveCsvButton->isEnabled());
        QVERIFY(!f.isWindowModified());

        FocusOn(c.Page.equationsEdit);
        FocusOn(c.Page.valuesEdit);
        QCOMPARE(ColumnCount(c.Page.solutionTable), columns);
        QVERIFY(c.Solving.saveCsvButton->isEnabled());
        QVERIFY(!f.isWindowModified() && !f.Document().Modified);
        QVERIFY(w.Dialogs.ScriptUsedUp() && w.Dialogs.Calls.size() == 2);

        FocusOn(c.Page.equationsEdit);
        c.Page.equationsEdit->moveCursor(QTextCursor::End);
        QTest::keyClick(c.Page.equationsEdit, Qt::Key_Return);
        QTest::keyClicks(c.Page.equationsEdit, "S>M");
        FocusOn(c.Page.valuesEdit);
        QCOMPARE(ColumnCount(c.Page.solutionTable), 1);
        QVERIFY(!c.Solving.saveCsvButton->isEnabled());
        QVERIFY(f.isWindowModified() && f.Document().Modified);

        // Typed and taken back: nothing to compile, nothing modified since.
        f.Documents().SetModified(false);
        FocusOn(c.Page.equationsEdit);
        QTest::keyClick(c.Page.equationsEdit, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(c.Page.equationsEdit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        FocusOn(c.Page.valuesEdit);
        QVERIFY(!f.Document().Modified);
    }

    // The last compile belongs to the problem it was made for: after New, or
    // with the single-letter option changed, the same text compiles anew on
    // leaving the editor, with its labels and its messages.
    void aNewProblemCompilesWhatTheLastOneCompiled() {
        WindowFixture w;
        MainWindow& f = w.Window;
        const MainWindowControls& c = f.Controls();
        c.Page.pages->setCurrentWidget(c.Page.problemPage);
        const auto typeProblem = [&c] {
            QTest::keyClicks(c.Page.valuesEdit, "1-3");
            FocusOn(c.Page.equationsEdit);
            QTest::keyClicks(c.Page.equationsEdit, "AB+C=AB");
            FocusOn(c.Page.valuesEdit);
        };
        typeProblem();
        const QStringList labels({"", "A=", "B=", "C="});
        QCOMPARE(LabelColumn(c.Page.solutionTable), labels);

        w.Dialogs.Expect(DialogKind::YesNoCancel, Answer::No);
        c.Menus.newAction->trigger();
        typeProblem();
        QCOMPARE(LabelColumn(c.Page.solutionTable), labels);

        c.Page.singleLetterVariablesBox->setChecked(false);
        FocusOn(c.Page.equationsEdit);
        FocusOn(c.Page.valuesEdit);
        QCOMPARE(LabelColumn(c.Page.solutionTable), QStringList({"", "AB=", "C="}));
        QCOMPARE(w.Dialogs.Calls.size(), std::size_t(1));  // "Save new file?" only
    }

    // Solved over 1-5, then File > New, 1-12 and seven variables: the
    // count check of the leave weighs them against the twelve values now in
    // the field, not the five of the last run.
    void theCountCheckReadsTheValuesAsTheFieldHoldsThem() {
        WindowFixture w;
        MainWindow& f = w.Window;
        const MainWindowControls& c = f.Controls();
        c.Page.pages->setCurrentWidget(c.Page.problemPage);
        QTest::keyClicks(c.Page.valuesEdit, "1-5");
        c.Page.equationsEdit->setPlainText("A+B=C");
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        QTest::mouseClick(c.Solving.exhaustiveButton, Qt::LeftButton);
        w.Dialogs.Expect(DialogKind::YesNoCancel, Answer::No);
        c.Menus.newAction->trigger();

        QTest::keyClicks(c.Page.valuesEdit, "1-12");
        FocusOn(c.Page.equationsEdit);
        QTest::keyClicks(c.Page.equationsEdit, "A+B+C+D+E+F+G=7");
        FocusOn(c.Page.valuesEdit);
        QCOMPARE(w.Dialogs.Calls.size(), std::size_t(2));  // the summary and "Save new file?": no message
        QCOMPARE(w.Dialogs.Calls.back().Text, QString("Save new file?"));
        QCOMPARE(LabelColumn(c.Page.solutionTable), QStringList({"", "A=", "B=", "C=", "D=", "E=", "F=", "G="}));

        // Fewer values than variables now: the message names the field's count.
        c.Page.valuesEdit->setText("1-6");
        FocusOn(c.Page.equationsEdit);
        QTest::keyClicks(c.Page.equationsEdit, "+0");
        w.Dialogs.Expect(DialogKind::Message);
        FocusOn(c.Page.valuesEdit);
        QCOMPARE(w.Dialogs.Calls.back().Text,
                 QString("Number of variables (7) exceeds the number of available digits (6)"));
    }

    // Each line is checked a short while after the typing stops, by the
    // compiler's rules: a line that would not compile is underlined, its
    // message is the tooltip over it and, with the caret on it, the status
    // area's text. Comment and blank lines pass. Nothing else changes: no
    // dialog, no edit, no compile, no table.
    void eachLineIsCheckedAsItIsTyped() {
        WindowFixture w;
        MainWindow& f = w.Window;
        const MainWindowControls& c = f.Controls();
        c.Page.pages->setCurrentWidget(c.Page.problemPage);
        c.Page.valuesEdit->setText("0-9");
        f.Documents().SetModified(false);
        const QString listingBefore = w.Postfix.listingText->toPlainText();
        FocusOn(c.Page.equationsEdit);
        QTest::keyClicks(c.Page.equationsEdit, "; a comment (A+");
        QTest::keyClick(c.Page.equationsEdit, Qt::Key_Return);
        QTest::keyClick(c.Page.equationsEdit, Qt::Key_Return);
        QTest::keyClicks(c.Page.equationsEdit, "A+B=C");
        QTest::keyClick(c.Page.equationsEdit, Qt::Key_Return);
        QTest::keyClicks(c.Page.equationsEdit, "A=-3");
        QTest::keyClick(c.Page.equationsEdit, Qt::Key_Return);
        QTest::keyClicks(c.Page.equationsEdit, "(A+B");
        QTRY_COMPARE(c.Page.equationsEdit->extraSelections().size(), 2);  // the timer's check

        EquationLiveCheck& check = f.LiveCheck();
        QCOMPARE(check.FaultOfBlock(0), QString());
        QCOMPARE(check.FaultOfBlock(1), QString());
        QCOMPARE(check.FaultOfBlock(2), QString());
        QCOMPARE(check.FaultOfBlock(3), QString("Two adjacent operators found, \"=\" and \"-\""));
        QCOMPARE(check.FaultOfBlock(4), QString("Unbalanced parentheses in  equation\n(A+B"));
        for (const QTextEdit::ExtraSelection& mark : c.Page.equationsEdit->extraSelections()) {
            QCOMPARE(mark.format.underlineStyle(), QTextCharFormat::WaveUnderline);
            QVERIFY(mark.cursor.block().blockNumber() >= 3);
            QCOMPARE(mark.cursor.selectedText(), mark.cursor.block().text());
        }
        // The caret is on the last line: its message is in the status area.
        QCOMPARE(f.statusBar()->currentMessage(), QString("Line 5: Unbalanced parentheses in  equation: (A+B"));
        c.Page.equationsEdit->setTextCursor(QTextCursor(c.Page.equationsEdit->document()->findBlockByNumber(2)));
        QCOMPARE(f.statusBar()->currentMessage(), QString());

        // The tooltip over the faulty line.
        const QRect line =
            c.Page.equationsEdit->cursorRect(QTextCursor(c.Page.equationsEdit->document()->findBlockByNumber(3)));
        QHelpEvent help(QEvent::ToolTip, line.center(), c.Page.equationsEdit->viewport()->mapToGlobal(line.center()));
        QCoreApplication::sendEvent(c.Page.equationsEdit->viewport(), &help);
        QCOMPARE(QToolTip::text(), QString("Two adjacent operators found, \"=\" and \"-\""));
        QToolTip::hideText();

        // The single-letter option changes how a line reads: a change of it
        // checks again at once.
        c.Page.equationsEdit->setPlainText("1x=2");
        check.CheckNow();
        QCOMPARE(check.FaultOfBlock(0), QString("Invalid constant 1X"));
        c.Page.singleLetterVariablesBox->setChecked(false);
        QCOMPARE(check.FaultOfBlock(0), QString("Invalid constant 1x"));
        c.Page.singleLetterVariablesBox->setChecked(true);
        f.Documents().SetModified(false);  // the box is the user's edit; the check is none

        QVERIFY(w.Dialogs.Calls.empty());
        QVERIFY(!f.Document().Modified && !f.isWindowModified());
        QCOMPARE(w.Postfix.listingText->toPlainText(), listingBefore);
        QCOMPARE(ColumnCount(c.Page.solutionTable), 1);
        QCOMPARE(LabelColumn(c.Page.solutionTable), QStringList({""}));
    }

    // The editor numbers its lines at its left as the messages count them:
    // the status area's "Line 12" is the line beside the number 12. The
    // strip takes the room its numbers need, and the text starts past it.
    void linesNumberedAsTheMessagesCountThem() {
        WindowFixture w;
        MainWindow& f = w.Window;
        NumberedTextEdit* editor = f.Controls().Page.equationsEdit;
        f.Controls().Page.pages->setCurrentWidget(f.Controls().Page.problemPage);
        QStringList lines;
        for (int i = 1; i <= 11; ++i) lines << QString("A+%1=B").arg(i);
        lines << "A+";
        editor->setPlainText(lines.join('\n'));
        editor->moveCursor(QTextCursor::End);
        f.LiveCheck().CheckNow();
        QVERIFY2(f.statusBar()->currentMessage().startsWith("Line 12: "), qPrintable(f.statusBar()->currentMessage()));

        QWidget* strip = editor->NumbersStrip();
        QCOMPARE(strip->width(), editor->NumbersWidth());
        QVERIFY(editor->viewport()->geometry().left() >= strip->geometry().right());
        const int twoDigits = editor->NumbersWidth();
        editor->setPlainText(QString("A=B\n").repeated(120));
        QVERIFY(editor->NumbersWidth() > twoDigits);
        editor->setPlainText(lines.join('\n'));

        // Something is drawn beside the first line and beside the twelfth
        // (scrolled into view), nothing below the last.
        const auto inked = [strip](int top, int height) {
            const QImage shot = strip->grab(QRect(0, top, strip->width(), height)).toImage();
            const QRgb background = shot.pixel(0, 0);
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (shot.pixel(x, y) != background) return true;
            return false;
        };
        const auto lineTop = [editor](int block) {
            return editor->cursorRect(QTextCursor(editor->document()->findBlockByNumber(block))).top();
        };
        editor->moveCursor(QTextCursor::Start);
        QCoreApplication::processEvents();
        QVERIFY(inked(lineTop(0), editor->fontMetrics().height()));
        editor->moveCursor(QTextCursor::End);
        editor->ensureCursorVisible();
        QCoreApplication::processEvents();
        QVERIFY(inked(lineTop(11), editor->fontMetrics().height()));
        const int below = lineTop(11) + editor->fontMetrics().height() + 2;
        if (below < strip->height()) QVERIFY(!inked(below, strip->height() - below));
    }
};

QObject* CreateEquationEditingTest() {
    return new EquationEditingTest;
}

#include "EquationEditingTest.moc"

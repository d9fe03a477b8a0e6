/*
 * Checks how the text helpers join wrapped lines into paragraphs, set margins, move to the start
 * and report lines as displayed. The last test closes the circle: the lines shown on screen,
 * joined by line feeds and reflowed, must give the original paragraph.
 */
#include <QScrollBar>
#include <QTest>

#include "app/TextUtilities.h"
#include "tests/app/UiTests.h"

class TextUtilitiesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A pair of line feeds is kept and a single one becomes a blank. Three in a row are thus a
    // pair and a single, giving "a\n\n b", and a line already ending in a blank gets a second.
    void reflow_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("paragraph joined, break kept") << "alpha\nbeta\n\ngamma" << "alpha beta\n\ngamma";
        QTest::newRow("two empty lines") << "a\n\n\nb" << "a\n\n b";
        QTest::newRow("line ending in a blank") << "alpha \nbeta" << "alpha  beta";
        QTest::newRow("single line") << "alone" << "alone";
        QTest::newRow("empty") << "" << "";
    }
    void reflow() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        PaddedTextEdit edit;
        // Wrapping is off at first because the editor's default is already WidgetWidth; otherwise
        // the check below would pass even if the reflow never set it.
        edit.setLineWrapMode(QPlainTextEdit::NoWrap);
        edit.setPlainText(text);
        ReflowParagraphs(&edit);
        QCOMPARE(edit.toPlainText(), expected);
        QCOMPARE(edit.lineWrapMode(), QPlainTextEdit::WidgetWidth);
        ReflowParagraphs(&edit);
        QCOMPARE(edit.toPlainText(), expected);  // a second reflow changes nothing
    }

    void joinParagraphLinesWorksOnCarriageReturnLineFeeds() {
        QCOMPARE(JoinParagraphLines("alpha\r\nbeta\r\n\r\ngamma"), QString("alpha beta\r\n\r\ngamma"));
    }

    void marginsSetTheTextAreaAndReflow() {
        PaddedTextEdit edit;
        edit.setPlainText("one\ntwo");
        SetMarginsAndReflow(&edit, 16, 16, 16, 16);
        QCOMPARE(edit.TextMargins(), QMargins(16, 16, 16, 16));
        QCOMPARE(edit.toPlainText(), QString("one two"));
        // A negative margin gives 0 and does not keep the 16 set before.
        SetMarginsAndReflow(&edit, -1, -1, -1, -1);
        QCOMPARE(edit.TextMargins(), QMargins(0, 0, 0, 0));
        SetMarginsAndReflow(&edit, 3, -1, 7, -1);
        QCOMPARE(edit.TextMargins(), QMargins(3, 0, 7, 0));
    }

    void scrollToStartPutsTheCaretFirstWithNothingSelected() {
        PaddedTextEdit edit;
        edit.resize(200, 60);
        edit.show();
        QStringList lines;
        for (int i = 0; i < 100; ++i) lines << QString("line %1").arg(i);
        edit.setPlainText(lines.join('\n'));
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(30);
        // Leaves the anchor at 30 and the caret at 200, so there is a selection to lose.
        cursor.setPosition(200, QTextCursor::KeepAnchor);
        edit.setTextCursor(cursor);
        edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
        ScrollToStart(&edit);
        QCOMPARE(edit.textCursor().position(), 0);
        QVERIFY(!edit.textCursor().hasSelection());
        QCOMPARE(edit.verticalScrollBar()->value(), 0);
    }

    void displayedLinesFollowTheWrapAndReflowBack_data() {
        QTest::addColumn<QString>("paragraph");
        QTest::newRow("words") << "a paragraph long enough to wrap over several lines of this narrow editor";
        QTest::newRow("two blanks everywhere") << "a  paragraph  long  enough  to  wrap  over  several  lines  here";
        QTest::newRow("word wider than the editor") << "see " + QString(60, 'w') + " and well-known-hyphenated-words";
    }
    void displayedLinesFollowTheWrapAndReflowBack() {
        QFETCH(QString, paragraph);
        PaddedTextEdit edit;
        edit.resize(160, 200);
        edit.show();
        // Where lines wrap depends on the laid-out size, so the editor must be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.setPlainText(paragraph + "\n\nlast");
        const QStringList lines = DisplayedLines(&edit);
        // Unwrapped, the text has three lines: the paragraph, an empty one and "last". A fourth
        // proves a wrap.
        QVERIFY2(lines.size() > 3, qPrintable(lines.join('|')));
        QCOMPARE(lines.last(), QString("last"));
        // What a save writes and a read reflows gives the paragraph back unchanged.
        PaddedTextEdit reread;
        reread.setPlainText(lines.join('\n'));
        ReflowParagraphs(&reread);
        QCOMPARE(reread.toPlainText(), paragraph + "\n\nlast");
    }
};

QObject* CreateTextUtilitiesTest() {
    return new TextUtilitiesTest;
}

#include "TextUtilitiesTest.moc"

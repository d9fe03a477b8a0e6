#include "app/TextUtilities.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include "run/GridSort.h"

QString ReflowText(const QString& crlfText) {
    const QString crlf = QStringLiteral("\r\n");
    const QString crcr = QStringLiteral("\r\r");
    QString text = crlfText;
    text.replace(crlf + crlf, crcr);          // paragraph breaks, kept aside
    text.replace(crlf, QStringLiteral(" "));  // line breaks inside a paragraph
    text.replace(crcr, crlf + crlf);
    return text;
}

void ReflowMemo(QPlainTextEdit* memo) {
    QString text = memo->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    text = ReflowText(text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memo->setPlainText(text);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void SetMemoMargins(MarginTextEdit* memo, int left, int top, int right, int bottom) {
    const auto side = [](int value) { return value < 0 ? 0 : value; };
    memo->SetFormattingMargins(QMargins(side(left), side(top), side(right), side(bottom)));
    ReflowMemo(memo);
}

void ScrollMemoToTop(QPlainTextEdit* memo) {
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(0);
    memo->setTextCursor(cursor);
    memo->ensureCursorVisible();
}

void MemoScrollToTop(QPlainTextEdit* memo) {
    ScrollMemoToTop(memo);
}

QStringList DisplayedLines(const QPlainTextEdit* memo) {
    QStringList lines;
    const QTextDocument* document = memo->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Asking for the block's rectangle lays it out if that has not happened yet.
        document->documentLayout()->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        const QString text = block.text();
        const int count = layout != nullptr ? layout->lineCount() : 0;
        if (count <= 1 || memo->lineWrapMode() == QPlainTextEdit::NoWrap) {
            lines << text;
            continue;
        }
        // Reflowing joins lines with one blank. So a line ends only where the
        // editor wraps at a blank, which it then drops; where it breaks a word
        // too long for a line, or after a hyphen, the pieces stay together.
        QString pending;
        for (int i = 0; i < count; ++i) {
            const QTextLine line = layout->lineAt(i);
            pending += text.mid(line.textStart(), line.textLength());
            if (i + 1 < count && !pending.endsWith(QLatin1Char(' '))) continue;
            if (i + 1 < count) pending.chop(1);
            lines << pending;
            pending.clear();
        }
    }
    return lines;
}

void SortGridRows(StringGrid& grid, int column, bool ascending) {
    if (column < 0 || column >= grid.ColCount()) return;
    ::SortGridRows(grid, column, ascending, LocaleTextCompare());
}

void SortGridAscending(StringGrid& grid, int column) {
    SortGridRows(grid, column, true);
}

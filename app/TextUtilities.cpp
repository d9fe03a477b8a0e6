#include "app/TextUtilities.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

QString JoinParagraphLines(const QString& crlfText) {
    const QString crlf = QStringLiteral("\r\n");
    const QString crcr = QStringLiteral("\r\r");
    QString text = crlfText;
    text.replace(crlf + crlf, crcr);          // paragraph breaks, kept aside
    text.replace(crlf, QStringLiteral(" "));  // line breaks inside a paragraph
    text.replace(crcr, crlf + crlf);
    return text;
}

void ReflowParagraphs(QPlainTextEdit* edit) {
    QString text = edit->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    text = JoinParagraphLines(text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    edit->setPlainText(text);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void SetMarginsAndReflow(PaddedTextEdit* edit, int left, int top, int right, int bottom) {
    const auto side = [](int value) { return value < 0 ? 0 : value; };
    edit->SetTextMargins(QMargins(side(left), side(top), side(right), side(bottom)));
    ReflowParagraphs(edit);
}

void ScrollToStart(QPlainTextEdit* edit) {
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(0);
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
}

QStringList DisplayedLines(const QPlainTextEdit* edit) {
    QStringList lines;
    const QTextDocument* document = edit->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Asking for the block's rectangle lays it out if that has not happened yet.
        document->documentLayout()->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        const QString text = block.text();
        const int count = layout != nullptr ? layout->lineCount() : 0;
        if (count <= 1 || edit->lineWrapMode() == QPlainTextEdit::NoWrap) {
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

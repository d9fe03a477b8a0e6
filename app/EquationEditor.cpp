#include "app/EquationEditor.h"

#include <string>
#include <vector>

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include "lang/LeadingZeros.h"

QStringList EquationEditorLines(const QPlainTextEdit& editor) {
    // The raw text: the plain text would turn non-breaking spaces into blanks.
    QString text = editor.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    // An empty editor gives one empty line, not an empty list.
    return text.split(QLatin1Char('\n'));
}

LineList EquationLinesForCompile(const QPlainTextEdit& editor) {
    LineList lines;
    for (const QString& line : EquationEditorLines(editor)) lines.Append(line.toStdString());
    return lines;
}

bool AppendLeadingZeroLines(QPlainTextEdit& editor) {
    const std::vector<std::string> added = LeadingZeroLines(EquationLinesForCompile(editor), true);
    if (added.empty()) return false;
    QString text;
    const QString current = editor.toPlainText();
    // "A+B=C" gets a line feed first so that the new line does not run on from it; text that is
    // empty or already ends with one does not, which avoids a blank line.
    if (!current.isEmpty() && !current.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
    for (std::size_t i = 0; i < added.size(); ++i) {
        if (i > 0) text += QLatin1Char('\n');
        text += QString::fromStdString(added[i]);
    }
    QTextCursor end(editor.document());
    end.movePosition(QTextCursor::End);
    // A cursor insert joins the undo history, whereas setting the whole text anew would clear it.
    end.insertText(text);
    return true;
}

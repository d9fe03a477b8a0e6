#pragma once

#include <QMargins>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

// A plain-text editor whose text area (where it lays out and wraps its text)
// can be inset from its client area.
class PaddedTextEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

    // Distances of the text area from the client area's edges.
    void SetTextMargins(const QMargins& margins) { setViewportMargins(margins); }
    QMargins TextMargins() const { return viewportMargins(); }
};

// Joins the lines of each paragraph of a CR LF text by one blank; paragraphs
// stay separated by one empty line. Reflowing twice changes nothing more.
QString JoinParagraphLines(const QString& crlfText);

// Joins the lines of each paragraph of the editor's text (see
// JoinParagraphLines) and turns word wrap on, so the editor wraps each
// paragraph at its own width.
void ReflowParagraphs(QPlainTextEdit* edit);

// Sets the editor's text area: left and top are positions from the client
// area's top left corner, right and bottom distances from its right and bottom
// edges; a negative number leaves that side on the client area's edge. Then
// reflows the text.
void SetMarginsAndReflow(PaddedTextEdit* edit, int left, int top, int right, int bottom);

// Caret before the first character, nothing selected, first line in view.
void ScrollToStart(QPlainTextEdit* edit);

// The lines as the editor displays them: a wrapped paragraph gives one entry
// per visual line that ends at a blank. That one blank is not kept, and a
// piece that ends elsewhere (inside a word too long for the line, after a
// hyphen) stays on one entry with what follows, so reading the lines back and
// reflowing them restores the paragraph exactly.
QStringList DisplayedLines(const QPlainTextEdit* edit);

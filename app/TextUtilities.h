#pragma once

#include <functional>
#include <string_view>

#include <QMargins>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

#include "run/StringGrid.h"

// A multi-line text control whose formatting rectangle (the area in which it
// lays out and wraps its text) can be set apart from its client area.
class MarginTextEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

    // Distances of the formatting rectangle from the client area's edges.
    void SetFormattingMargins(const QMargins& margins) { setViewportMargins(margins); }
    QMargins FormattingMargins() const { return viewportMargins(); }
};

// Joins the lines of each paragraph of a CR LF text by one blank; paragraphs
// stay separated by one empty line. Reflowing twice changes nothing more.
QString ReflowText(const QString& crlfText);

// Reflows the control's text (see ReflowText) and turns word wrap on, so the
// control wraps each paragraph at its own width.
void ReflowMemo(QPlainTextEdit* memo);

// Sets the formatting rectangle: left and top are positions from the client
// area's top left corner, right and bottom distances from its right and bottom
// edges; a negative number leaves that side on the client area's edge. Then
// reflows the text.
void SetMemoMargins(MarginTextEdit* memo, int left, int top, int right, int bottom);

// Caret before the first character, nothing selected, first line in view.
void ScrollMemoToTop(QPlainTextEdit* memo);
// The same operation under its other name.
void MemoScrollToTop(QPlainTextEdit* memo);

// The lines as the control displays them: a wrapped paragraph gives one entry
// per visual line that ends at a blank. That one blank is not kept, and a
// piece that ends elsewhere (inside a word too long for the line, after a
// hyphen) stays on one entry with what follows, so reading the lines back and
// reflowing them restores the paragraph exactly.
QStringList DisplayedLines(const QPlainTextEdit* memo);

// Exchange sort of the grid's non-fixed rows by the text in one column,
// compared case-insensitively by the user's locale (LocaleTextCompare, as the
// session sorts its table); rows move whole, two rows
// with equal keys are never exchanged. A column outside the grid sorts nothing.
void SortGridRows(StringGrid& grid, int column, bool ascending);
void SortGridAscending(StringGrid& grid, int column);

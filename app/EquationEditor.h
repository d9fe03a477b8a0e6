#pragma once

#include <QStringList>

#include "lang/LineList.h"

class QPlainTextEdit;

// The equations editor's text as the program reads it, and the one edit the
// program makes to it while the user types.

// The editor's lines, split on line breaks, every other character kept.
QStringList EquationEditorLines(const QPlainTextEdit& editor);
// The same lines as the compiler takes them.
LineList EquationLinesForCompile(const QPlainTextEdit& editor);

// Appends a line "X<>0" for the first letter of every word that has none yet,
// as the user would type them, so Undo takes them back; like typing, nothing
// is compiled until the editor is left. False when there was none to add.
bool AppendLeadingZeroLines(QPlainTextEdit& editor);

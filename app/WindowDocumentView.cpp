/*
 * Gives the document commands their access to the window: it reads and writes the problem's fields
 * and tracks what changed in them. Setters that change a field hold a ProgramChange while they do
 * so. Equations are compared as text with two notes: cleanEquations_, taken when the problem
 * counts as unmodified, and compiled_, taken at a compile. A description too long to lay out is
 * kept in wholeDescription_, while the editor shows only a cut copy.
 */
#include "app/WindowDocumentView.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QStatusBar>
#include <QTextDocument>

#include <algorithm>

#include "app/BoardView.h"
#include "app/EquationEditor.h"
#include "app/MainWindowControls.h"
#include "app/TextUtilities.h"
#include "app/RecentFiles.h"
#include "app/WindowSettings.h"

namespace {

QCheckBox* BoxOf(const MainWindowControls& controls, SolveOption option) {
    switch (option) {
    case SolveOption::SingleLetterVariables: return controls.Page.singleLetterVariablesBox;
    case SolveOption::RepeatsAllowed: return controls.Page.repeatsAllowedBox;
    case SolveOption::ExactDivision: return controls.Page.exactDivisionBox;
    }
    // Reached only by a value outside the three named options.
    return controls.Page.singleLetterVariablesBox;
}

}  // namespace

QWidget* WindowDocumentView::DialogParent() {
    return &window_;
}

QString WindowDocumentView::Title() const {
    return title_;
}

// The tab reads an "&" as the mark of its mnemonic; the title's own stand
// doubled. A title too long for any tab shows its start; the whole of it
// stays the problem's.
void WindowDocumentView::SetTitle(const QString& title) {
    title_ = title;
    // Cut first and doubled after, so the cut cannot split a doubled "&" and leave a single one as
    // a mnemonic.
    QString shown = title.size() > kLongestShownTitle ? title.left(kLongestShownTitle) + QChar(0x2026) : title;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    controls_.Page.pages->setTabText(controls_.Page.pages->indexOf(controls_.Page.problemPage), shown);
    // A short title passes an empty text, which removes the tooltip of a longer title before it.
    controls_.Page.pages->setTabToolTip(controls_.Page.pages->indexOf(controls_.Page.problemPage),
                                        title.size() > kLongestShownTitle ? title.left(kLongestShownLine) : QString());
}

QStringList WindowDocumentView::DescriptionLines() const {
    // The editor holds the pieces here, and reading them back would save line breaks the text
    // never had.
    if (wholeDescription_) return wholeDescription_->split(QLatin1Char('\n'));
    return DisplayedLines(controls_.Page.descriptionEdit);
}

// A line of a length no description has (a damaged or hostile file) would
// take the editor's wrapping time that grows with the square of the line:
// such a text is shown cut into pieces, which the editor lays out as it
// shows them, and kept whole for saving; it cannot be edited here.
void WindowDocumentView::SetDescription(const QString& text) {
    ProgramChange quiet(*this);
    PaddedTextEdit& editor = *controls_.Page.descriptionEdit;
    const bool longLine = std::ranges::any_of(text.split(QLatin1Char('\n')),
                                              [](const QString& line) { return line.size() > kLongestShownLine; });
    if (!longLine) {
        // Only a description shown in pieces put up the message, so only its replacement clears
        // the status bar.
        if (wholeDescription_) window_.statusBar()->clearMessage();
        wholeDescription_.reset();
        editor.setReadOnly(false);
        editor.setPlainText(text);
        return;
    }
    wholeDescription_ = text;
    QString pieces;
    // Room for one added break per piece: with pieces of 4, a text of 10 gets at most 2 breaks and
    // 13 characters are reserved.
    pieces.reserve(text.size() + text.size() / kShownPiece + 1);
    for (qsizetype at = 0; at < text.size(); at += kShownPiece) {
        // A piece that starts right after a real line break gets no second one, which would show
        // as an empty line.
        if (at > 0 && text.at(at - 1) != QLatin1Char('\n')) pieces += QLatin1Char('\n');
        pieces += QStringView(text).mid(at, kShownPiece);
    }
    editor.setPlainText(pieces);
    editor.setReadOnly(true);
    window_.statusBar()->showMessage(
        QStringLiteral("The description holds a line of more than %1 characters: it is shown in pieces and cannot "
                       "be edited here. It is saved as it was read.")
            .arg(kLongestShownLine));
}

void WindowDocumentView::ReflowDescription() {
    if (wholeDescription_) return;  // its pieces are no lines to join
    ProgramChange quiet(*this);
    ReflowParagraphs(controls_.Page.descriptionEdit);
}

QString WindowDocumentView::ValuesText() const {
    return controls_.Page.valuesEdit->text();
}

void WindowDocumentView::SetValuesText(const QString& text) {
    ProgramChange quiet(*this);
    controls_.Page.valuesEdit->setText(text);
}

QStringList WindowDocumentView::EquationLines() const {
    return EquationEditorLines(*controls_.Page.equationsEdit);
}

void WindowDocumentView::SetEquations(const QString& text) {
    {
        // The block ends the ProgramChange before the caret is moved.
        ProgramChange quiet(*this);
        controls_.Page.equationsEdit->setPlainText(text);
    }
    ScrollToStart(controls_.Page.equationsEdit);
}

bool WindowDocumentView::Option(SolveOption option) const {
    return BoxOf(controls_, option)->isChecked();
}

void WindowDocumentView::SetOption(SolveOption option, bool on) {
    ProgramChange quiet(*this);
    BoxOf(controls_, option)->setChecked(on);
}

void WindowDocumentView::ShowPicture(const QImage& image) {
    if (image.isNull())
        controls_.Page.pictureLabel->clear();
    else
        controls_.Page.pictureLabel->setPixmap(QPixmap::fromImage(image));
    // The board is given a null image as well, so no earlier picture stays there.
    controls_.Page.board->SetPicture(image);
}

void WindowDocumentView::ShowBoardPlacement(const BoardPlacement& placement) {
    controls_.Page.board->SetPlacement(placement);
}

void WindowDocumentView::ShowFileName(const QString& fileName) {
    controls_.Page.fileNameLabel->setText(QStringLiteral("File: ") + fileName);
}

void WindowDocumentView::RememberFile(const QString& path) {
    controls_.Menus.recentFiles->Add(path);
    ::RememberFolder(QFileInfo(path).absolutePath());
}

// The leading :: calls the free function; without it the method would call itself without end.
void WindowDocumentView::RememberFolder(const QString& folder) {
    ::RememberFolder(folder);
}

void WindowDocumentView::ShowModified(bool modified) {
    // A problem that counts as unmodified holds the equations as they stand:
    // an edit is what changes them from here.
    if (!modified) cleanEquations_ = controls_.Page.equationsEdit->document()->toRawText();
    modifiedShown_ = modified;
    window_.setWindowModified(modified || EquationsEdited());
}

void WindowDocumentView::EquationsTextChanged() {
    // Compared by text, so typing a letter and deleting it takes the mark away again, unless the
    // problem was modified otherwise.
    window_.setWindowModified(modifiedShown_ || EquationsEdited());
}

bool WindowDocumentView::EquationsEdited() const {
    return controls_.Page.equationsEdit->document()->toRawText() != cleanEquations_;
}

void WindowDocumentView::EnableShowSetup(bool enabled) {
    controls_.Page.showSetupButton->setEnabled(enabled);
}

void WindowDocumentView::ShowProblemsPage() {
    controls_.Page.pages->setCurrentWidget(controls_.Page.problemPage);
}

void WindowDocumentView::ForgetCompiledEquations() {
    // With no note, EquationsChangedSinceCompile is true whatever the editor holds, even if it is
    // empty.
    compiled_.reset();
}

void WindowDocumentView::NoteCompiled() {
    compiled_ = EquationsNow();
}

bool WindowDocumentView::EquationsChangedSinceCompile() const {
    return compiled_ != EquationsNow();
}

WindowDocumentView::CompiledEquations WindowDocumentView::EquationsNow() const {
    // The box belongs to the note because it changes how the same text compiles: ticking it alone
    // makes the equations count as changed.
    return {controls_.Page.equationsEdit->document()->toRawText(),
            controls_.Page.singleLetterVariablesBox->isChecked()};
}

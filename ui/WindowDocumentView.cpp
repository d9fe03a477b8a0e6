/*
 * Moves a problem's fields between the window's widgets and the document commands, and keeps
 * program-made changes apart from the user's edits. Reads go straight to the widgets; the setters
 * for the description, values, equations and options hold a TProgramChange while they write, so a
 * handler run by the widget's signal finds ProgramChanging() true. It also keeps the equations and
 * the VarSingle box as they stood at the last compile, and compares the live state with them to
 * tell whether a compile would now see something different.
 */
#include "ui/WindowDocumentView.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>

#include "ui/EquationEditor.h"
#include "ui/MainWindowControls.h"
#include "ui/MorrowUtils.h"
#include "ui/RecentFiles.h"

namespace {

QCheckBox* BoxOf(const TForm1Controls& controls, TSolveOption option) {
    switch (option) {
    case TSolveOption::VarSingle: return controls.VarSingle;
    case TSolveOption::RepeatBox: return controls.RepeatBox;
    case TSolveOption::DivideBox: return controls.DivideBox;
    }
    // Reached only by a value outside the three cases. Callers use the pointer unchecked, so some
    // box is returned even then.
    return controls.VarSingle;
}

}  // namespace

QWidget* TWindowDocumentView::DialogParent() {
    return &window_;
}

// The tab reads an "&" as the mark of its mnemonic; the title's own stand doubled.
QString TWindowDocumentView::Title() const {
    QString title = controls_.PageControl1->tabText(controls_.PageControl1->indexOf(controls_.ProbSheet));
    return title.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

void TWindowDocumentView::SetTitle(const QString& title) {
    QString shown = title;
    // Title() undoes this: R&D goes to the tab as R&&D and reads back as R&D.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    controls_.PageControl1->setTabText(controls_.PageControl1->indexOf(controls_.ProbSheet), shown);
}

QStringList TWindowDocumentView::DescriptionLines() const {
    return DisplayedLines(controls_.Memo1);
}

void TWindowDocumentView::SetDescription(const QString& text) {
    TProgramChange quiet(*this);
    controls_.Memo1->setPlainText(text);
}

void TWindowDocumentView::ReflowDescription() {
    TProgramChange quiet(*this);
    ReflowMemo(controls_.Memo1);
}

QString TWindowDocumentView::ValuesText() const {
    return controls_.Digitsedt->text();
}

void TWindowDocumentView::SetValuesText(const QString& text) {
    TProgramChange quiet(*this);
    controls_.Digitsedt->setText(text);
}

QStringList TWindowDocumentView::EquationLines() const {
    return EquationEditorLines(*controls_.EquEdt);
}

void TWindowDocumentView::SetEquations(const QString& text) {
    {
        // The inner block drops the program change once the text is in; setPlainText emits its
        // change signals before it returns, while the count is still raised.
        TProgramChange quiet(*this);
        controls_.EquEdt->setPlainText(text);
    }
    ScrollMemoToTop(controls_.EquEdt);
}

bool TWindowDocumentView::Option(TSolveOption option) const {
    return BoxOf(controls_, option)->isChecked();
}

void TWindowDocumentView::SetOption(TSolveOption option, bool on) {
    TProgramChange quiet(*this);
    BoxOf(controls_, option)->setChecked(on);
}

void TWindowDocumentView::ShowPicture(const QImage& image) {
    // A null image means no picture: clearing keeps the previous one from staying on show.
    if (image.isNull())
        controls_.Image1->clear();
    else
        controls_.Image1->setPixmap(QPixmap::fromImage(image));
}

void TWindowDocumentView::ShowFileName(const QString& fileName) {
    controls_.FileNameLbl->setText(QStringLiteral("File: ") + fileName);
}

void TWindowDocumentView::RememberFile(const QString& path) {
    controls_.RecentFiles->Add(path);
}

void TWindowDocumentView::ShowModified(bool modified) {
    window_.setWindowModified(modified);
    // A problem that counts as unmodified holds the equations as they stand:
    // an edit is what changes them from here.
    if (!modified) controls_.EquEdt->document()->setModified(false);
}

void TWindowDocumentView::EnableShowSetup(bool enabled) {
    controls_.ShowSetupBtn->setEnabled(enabled);
}

void TWindowDocumentView::ShowProblemsPage() {
    controls_.PageControl1->setCurrentWidget(controls_.ProbSheet);
}

void TWindowDocumentView::ForgetCompiledEquations() {
    // With nothing kept, EquationsChangedSinceCompile() finds the two sides unequal and reports a
    // change until the next NoteCompiled().
    compiled_.reset();
}

void TWindowDocumentView::NoteCompiled() {
    compiled_ = EquationsNow();
}

bool TWindowDocumentView::EquationsChangedSinceCompile() const {
    // Compares contents, not edit history: a character typed and then deleted counts as no change.
    return compiled_ != EquationsNow();
}

TWindowDocumentView::TCompiledEquations TWindowDocumentView::EquationsNow() const {
    // The box belongs to the state, so toggling VarSingle alone counts as a change.
    return {controls_.EquEdt->document()->toRawText(), controls_.VarSingle->isChecked()};
}

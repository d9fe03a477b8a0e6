#include "app/WindowDocumentView.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>

#include "app/EquationEditor.h"
#include "app/MainWindowControls.h"
#include "app/TextUtilities.h"
#include "app/RecentFiles.h"

namespace {

QCheckBox* BoxOf(const MainWindowControls& controls, SolveOption option) {
    switch (option) {
    case SolveOption::VarSingle: return controls.VarSingle;
    case SolveOption::RepeatBox: return controls.RepeatBox;
    case SolveOption::DivideBox: return controls.DivideBox;
    }
    return controls.VarSingle;
}

}  // namespace

QWidget* WindowDocumentView::DialogParent() {
    return &window_;
}

// The tab reads an "&" as the mark of its mnemonic; the title's own stand doubled.
QString WindowDocumentView::Title() const {
    QString title = controls_.PageControl1->tabText(controls_.PageControl1->indexOf(controls_.ProbSheet));
    return title.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

void WindowDocumentView::SetTitle(const QString& title) {
    QString shown = title;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    controls_.PageControl1->setTabText(controls_.PageControl1->indexOf(controls_.ProbSheet), shown);
}

QStringList WindowDocumentView::DescriptionLines() const {
    return DisplayedLines(controls_.Memo1);
}

void WindowDocumentView::SetDescription(const QString& text) {
    ProgramChange quiet(*this);
    controls_.Memo1->setPlainText(text);
}

void WindowDocumentView::ReflowDescription() {
    ProgramChange quiet(*this);
    ReflowParagraphs(controls_.Memo1);
}

QString WindowDocumentView::ValuesText() const {
    return controls_.Digitsedt->text();
}

void WindowDocumentView::SetValuesText(const QString& text) {
    ProgramChange quiet(*this);
    controls_.Digitsedt->setText(text);
}

QStringList WindowDocumentView::EquationLines() const {
    return EquationEditorLines(*controls_.EquEdt);
}

void WindowDocumentView::SetEquations(const QString& text) {
    {
        ProgramChange quiet(*this);
        controls_.EquEdt->setPlainText(text);
    }
    ScrollToStart(controls_.EquEdt);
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
        controls_.Image1->clear();
    else
        controls_.Image1->setPixmap(QPixmap::fromImage(image));
}

void WindowDocumentView::ShowFileName(const QString& fileName) {
    controls_.FileNameLbl->setText(QStringLiteral("File: ") + fileName);
}

void WindowDocumentView::RememberFile(const QString& path) {
    controls_.RecentFiles->Add(path);
}

void WindowDocumentView::ShowModified(bool modified) {
    window_.setWindowModified(modified);
    // A problem that counts as unmodified holds the equations as they stand:
    // an edit is what changes them from here.
    if (!modified) controls_.EquEdt->document()->setModified(false);
}

void WindowDocumentView::EnableShowSetup(bool enabled) {
    controls_.ShowSetupBtn->setEnabled(enabled);
}

void WindowDocumentView::ShowProblemsPage() {
    controls_.PageControl1->setCurrentWidget(controls_.ProbSheet);
}

void WindowDocumentView::ForgetCompiledEquations() {
    compiled_.reset();
}

void WindowDocumentView::NoteCompiled() {
    compiled_ = EquationsNow();
}

bool WindowDocumentView::EquationsChangedSinceCompile() const {
    return compiled_ != EquationsNow();
}

WindowDocumentView::CompiledEquations WindowDocumentView::EquationsNow() const {
    return {controls_.EquEdt->document()->toRawText(), controls_.VarSingle->isChecked()};
}

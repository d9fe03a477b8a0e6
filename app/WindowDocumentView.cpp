#include "app/WindowDocumentView.h"

#include <QCheckBox>
#include <QFileInfo>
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
#include "app/WindowSettings.h"

namespace {

QCheckBox* BoxOf(const MainWindowControls& controls, SolveOption option) {
    switch (option) {
    case SolveOption::SingleLetterVariables: return controls.singleLetterVariablesBox;
    case SolveOption::RepeatsAllowed: return controls.repeatsAllowedBox;
    case SolveOption::ExactDivision: return controls.exactDivisionBox;
    }
    return controls.singleLetterVariablesBox;
}

}  // namespace

QWidget* WindowDocumentView::DialogParent() {
    return &window_;
}

// The tab reads an "&" as the mark of its mnemonic; the title's own stand doubled.
QString WindowDocumentView::Title() const {
    QString title = controls_.pages->tabText(controls_.pages->indexOf(controls_.problemPage));
    return title.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

void WindowDocumentView::SetTitle(const QString& title) {
    QString shown = title;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    controls_.pages->setTabText(controls_.pages->indexOf(controls_.problemPage), shown);
}

QStringList WindowDocumentView::DescriptionLines() const {
    return DisplayedLines(controls_.descriptionEdit);
}

void WindowDocumentView::SetDescription(const QString& text) {
    ProgramChange quiet(*this);
    controls_.descriptionEdit->setPlainText(text);
}

void WindowDocumentView::ReflowDescription() {
    ProgramChange quiet(*this);
    ReflowParagraphs(controls_.descriptionEdit);
}

QString WindowDocumentView::ValuesText() const {
    return controls_.valuesEdit->text();
}

void WindowDocumentView::SetValuesText(const QString& text) {
    ProgramChange quiet(*this);
    controls_.valuesEdit->setText(text);
}

QStringList WindowDocumentView::EquationLines() const {
    return EquationEditorLines(*controls_.equationsEdit);
}

void WindowDocumentView::SetEquations(const QString& text) {
    {
        ProgramChange quiet(*this);
        controls_.equationsEdit->setPlainText(text);
    }
    ScrollToStart(controls_.equationsEdit);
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
        controls_.pictureLabel->clear();
    else
        controls_.pictureLabel->setPixmap(QPixmap::fromImage(image));
}

void WindowDocumentView::ShowFileName(const QString& fileName) {
    controls_.fileNameLabel->setText(QStringLiteral("File: ") + fileName);
}

void WindowDocumentView::RememberFile(const QString& path) {
    controls_.recentFiles->Add(path);
    ::RememberFolder(QFileInfo(path).absolutePath());
}

void WindowDocumentView::RememberFolder(const QString& folder) {
    ::RememberFolder(folder);
}

void WindowDocumentView::ShowModified(bool modified) {
    // A problem that counts as unmodified holds the equations as they stand:
    // an edit is what changes them from here.
    if (!modified) cleanEquations_ = controls_.equationsEdit->document()->toRawText();
    modifiedShown_ = modified;
    window_.setWindowModified(modified || EquationsEdited());
}

void WindowDocumentView::EquationsTextChanged() {
    window_.setWindowModified(modifiedShown_ || EquationsEdited());
}

bool WindowDocumentView::EquationsEdited() const {
    return controls_.equationsEdit->document()->toRawText() != cleanEquations_;
}

void WindowDocumentView::EnableShowSetup(bool enabled) {
    controls_.showSetupButton->setEnabled(enabled);
}

void WindowDocumentView::ShowProblemsPage() {
    controls_.pages->setCurrentWidget(controls_.problemPage);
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
    return {controls_.equationsEdit->document()->toRawText(), controls_.singleLetterVariablesBox->isChecked()};
}

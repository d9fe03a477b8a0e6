/*
 * Owns the solve session and acts as its host: the session reports texts, progress and table
 * changes here, and they go to the window's labels, bar, buttons and dialogs. The postfix listing
 * is not passed along but read from the session when it reports a change. SetSolvingState frames a
 * run and disables the problem's actions, since PumpEvents lets the user act while the run is
 * still going. The busy pointer is application-wide, so its state is tracked here and undone at
 * destruction.
 */
#include "app/WindowSolveHost.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>

#include "run/SolveSession.h"
#include "app/Dialogs.h"
#include "app/EquationEditor.h"
#include "app/MainWindowControls.h"
#include "app/TextUtilities.h"
#include "app/PostfixWindow.h"

namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Labels do not break lines at the lone carriage returns the core's texts use.
QString LabelText(std::string_view text) {
    QString shown = FromUtf8(text);
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

}  // namespace

// The session must exist before solutionTable_, which is given its SolutionGrid. Members are built
// in the header's order and destroyed in reverse, so the view goes before the session.
WindowSolveHost::WindowSolveHost(QWidget& window, const MainWindowControls& controls, Dialogs& dialogs)
    : window_(window),
      controls_(controls),
      dialogs_(dialogs),
      session_(std::make_unique<SolveSession>(*this)),
      solutionTable_(*controls.solutionTable, session_->SolutionGrid) {}

// Defined here, where SolveSession is a complete type, as the unique_ptr's deletion needs. A busy
// pointer still up would otherwise outlast the window for the whole application.
WindowSolveHost::~WindowSolveHost() {
    if (busyPointer_) QApplication::restoreOverrideCursor();
}

bool RefuseDuringRun(const SolveSession& session) {
    if (!session.Running()) return false;
    QApplication::beep();
    return true;
}

void WindowSolveHost::AttachPostFixForm(PostfixWindow* form) {
    postFixForm_ = form;
    // Sends the listing that exists already, so a form attached after a compile need not wait for
    // the next one.
    PostfixListingChanged();
}

void WindowSolveHost::ShowMessage(std::string_view text) {
    dialogs_.Message(&window_, FromUtf8(text));
}

void WindowSolveHost::ShowSummary(std::string_view text) {
    dialogs_.ConfirmAt(&window_, FromUtf8(text), window_.frameGeometry().topLeft() + QPoint(5, 5));
}

void WindowSolveHost::SetProgressText(std::string_view text) {
    controls_.progressLabel->setText(LabelText(text));
}

void WindowSolveHost::SetProgressMaximum(std::int32_t maximum) {
    controls_.progressBar->setMaximum(maximum);
}

void WindowSolveHost::SetProgressPosition(std::int32_t position) {
    controls_.progressBar->setValue(position);
}

void WindowSolveHost::SetFirstSolutionText(std::string_view text) {
    controls_.firstSolutionLabel->setText(LabelText(text));
}

void WindowSolveHost::SetProgressTime(std::string_view text) {
    controls_.progressTimeLabel->setText(FromUtf8(text));
}

void WindowSolveHost::PumpEvents() {
    QCoreApplication::processEvents();
}

bool WindowSolveHost::OptionChecked(SolveOption which) const {
    // Read live: the engines look at the options at their points of use, so a
    // box changed during a run takes effect from then on.
    const auto index = static_cast<std::size_t>(which);
    const QCheckBox* boxes[] = {controls_.singleLetterBox, controls_.repeatsBox, controls_.exactDivisionBox};
    return boxes[index]->isChecked();
}

void WindowSolveHost::SetSolvingState(bool solving) {
    QPushButton* stop = controls_.stopButton;
    if (solving) {
        // A run starts right after its compile, with no chance to edit in
        // between: the editor and the box hold what was compiled.
        solutionTable_.KeepSolvedEquations(EquationLinesForCompile(*controls_.equationsEdit),
                                           controls_.singleLetterBox->isChecked());
        stop->show();
        stop->raise();
        SetBusyPointer(true);
        stop->setCursor(Qt::ArrowCursor);
    } else {
        stop->hide();
        SetBusyPointer(false);
    }
    for (QAction* action : controls_.problemActions) action->setEnabled(!solving);
    for (QAction* action : controls_.refusedDuringRun) action->setEnabled(!solving);
    // Repeated calls stop here. With the button enabled, the first true saves true and disables
    // it; a second true would save false, and the end of the run would then leave it disabled.
    if (solving == solvingShown_) return;
    solvingShown_ = solving;
    // The saved-setup button is enabled only once a problem was read, so it
    // gets back the state it had.
    if (solving) showSetupBeforeRun_ = controls_.showSetupButton->isEnabled();
    controls_.showSetupButton->setEnabled(!solving && showSetupBeforeRun_);
}

void WindowSolveHost::SetBusyPointer(bool busy) {
    // Qt stacks override cursors and wants one restore for each set. Dropping repeats keeps at
    // most one of this host's on the stack, so a single restore removes it.
    if (busy == busyPointer_) return;
    busyPointer_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void WindowSolveHost::PostfixListingChanged() {
    // Nothing is lost without a form: the session holds the listing, and attaching a form sends
    // it.
    if (postFixForm_ == nullptr) return;
    QStringList lines;
    for (const auto& line : session_->PostfixListing) lines << QString::fromStdString(line);
    QStringList notices;
    for (const auto& notice : session_->WrapNotices) notices << QString::fromStdString(notice);
    postFixForm_->SetListing(lines, notices);
}

void WindowSolveHost::SolutionTableChanged() {
    solutionTable_.Show();
}

void WindowSolveHost::SetSaveCsvEnabled(bool enabled) {
    controls_.saveCsvButton->setEnabled(enabled);
}

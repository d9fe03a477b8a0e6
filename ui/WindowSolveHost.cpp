/*
 * Shows the solver session's reports in the window's widgets, and gives the session what it needs
 * from the window: the option boxes and a turn of the event loop. The session is built with this
 * host and reports through the TSolveHost overrides. SetSolvingState(true) and
 * SetSolvingState(false) bracket a run, with the commands disabled and the busy pointer up in
 * between. PumpEvents lets user input in during a run, so handlers can be entered before the
 * session has finished; the disabled commands and RefuseDuringRun guard against that.
 */
#include "ui/WindowSolveHost.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>

#include "core/SolveSession.h"
#include "ui/Dialogs.h"
#include "ui/EquationEditor.h"
#include "ui/MainWindowControls.h"
#include "ui/MorrowUtils.h"
#include "ui/U_PostFix.h"

namespace {

QString FromUtf8(std::string_view text) {
    // A string_view need not end in a zero byte, so the length is passed along.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Labels do not break lines at the lone carriage returns the core's texts use.
QString LabelText(std::string_view text) {
    QString shown = FromUtf8(text);
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

}  // namespace

// The session must exist before the solution table, which is given the session's grid. Members are
// built in the order the class declares them, so session_ has to stay declared ahead of
// solutionTable_.
TWindowSolveHost::TWindowSolveHost(QWidget& window, const TForm1Controls& controls, TDialogs& dialogs)
    : window_(window),
      controls_(controls),
      dialogs_(dialogs),
      session_(std::make_unique<TSolveSession>(*this)),
      solutionTable_(*controls.SolutionGrid, session_->SolutionGrid) {}

TWindowSolveHost::~TWindowSolveHost() {
    // The override cursor belongs to the whole application and would outlive this host if it went
    // away with the pointer still up.
    if (busyPointer_) QApplication::restoreOverrideCursor();
}

bool RefuseDuringRun(const TSolveSession& session) {
    if (!session.Running()) return false;
    QApplication::beep();
    return true;
}

void TWindowSolveHost::AttachPostFixForm(TPostFixForm* form) {
    postFixForm_ = form;
    // Hands over the present listing at once, so a form attached after a compile does not wait for
    // the next one. A null form ends the updates.
    PostfixListingChanged();
}

void TWindowSolveHost::ShowMessage(std::string_view text) {
    dialogs_.Message(&window_, FromUtf8(text));
}

void TWindowSolveHost::ShowSummary(std::string_view text) {
    dialogs_.ConfirmAt(&window_, FromUtf8(text), window_.frameGeometry().topLeft() + QPoint(5, 5));
}

void TWindowSolveHost::SetProgressText(std::string_view text) {
    controls_.Label3->setText(LabelText(text));
}

void TWindowSolveHost::SetProgressMaximum(std::int32_t maximum) {
    controls_.ProgressBar1->setMaximum(maximum);
}

void TWindowSolveHost::SetProgressPosition(std::int32_t position) {
    controls_.ProgressBar1->setValue(position);
}

void TWindowSolveHost::SetFirstSolutionText(std::string_view text) {
    controls_.FirstSoltimeLbl->setText(LabelText(text));
}

void TWindowSolveHost::SetProgressTime(std::string_view text) {
    controls_.ProgressTimeLbl->setText(FromUtf8(text));
}

void TWindowSolveHost::PumpEvents() {
    QCoreApplication::processEvents();
}

bool TWindowSolveHost::OptionChecked(TSolveOption which) const {
    // Read live: the engines look at the options at their points of use, so a
    // box changed during a run takes effect from then on.
    const auto index = static_cast<std::size_t>(which);
    // Indexed by the option's numeric value: the boxes must stand in the enumerators' order, and a
    // new option needs its box here.
    const QCheckBox* boxes[] = {controls_.VarSingle, controls_.RepeatBox, controls_.DivideBox};
    return boxes[index]->isChecked();
}

void TWindowSolveHost::SetSolvingState(bool solving) {
    QPushButton* stop = controls_.StopBtn;
    if (solving) {
        // A run starts right after its compile, with no chance to edit in
        // between: the editor and the box hold what was compiled.
        solutionTable_.KeepSolvedEquations(EquationLinesForCompile(*controls_.EquEdt), controls_.VarSingle->isChecked());
        stop->show();
        stop->raise();
        SetBusyPointer(true);
        stop->setCursor(Qt::ArrowCursor);
    } else {
        stop->hide();
        SetBusyPointer(false);
    }
    for (QAction* action : controls_.ActionList1) action->setEnabled(!solving);
    for (QAction* action : controls_.RunRefused) action->setEnabled(!solving);
    // A repeated call must not touch the saved button state. If the button was enabled, the first
    // true saves that and disables it; a second true would save the disabled state, and the button
    // would stay off after the run. Likewise a false with no run shown leaves the button alone.
    if (solving == solvingShown_) return;
    solvingShown_ = solving;
    // The saved-setup button is enabled only once a problem was read, so it
    // gets back the state it had.
    if (solving) showSetupBeforeRun_ = controls_.ShowSetupBtn->isEnabled();
    controls_.ShowSetupBtn->setEnabled(!solving && showSetupBeforeRun_);
}

void TWindowSolveHost::SetBusyPointer(bool busy) {
    // Qt stacks override cursors, so each one set needs exactly one restore. Two calls with true
    // push one cursor, and the single false that follows takes it off.
    if (busy == busyPointer_) return;
    busyPointer_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TWindowSolveHost::PostfixListingChanged() {
    if (postFixForm_ == nullptr) return;
    QStringList lines;
    for (const auto& line : session_->PostfixListing) lines << QString::fromStdString(line);
    QStringList notices;
    for (const auto& notice : session_->WrapNotices) notices << QString::fromStdString(notice);
    postFixForm_->SetListing(lines, notices);
}

void TWindowSolveHost::SolutionTableChanged() {
    solutionTable_.Show();
}

void TWindowSolveHost::SetSaveCsvEnabled(bool enabled) {
    controls_.SaveCSVBtn->setEnabled(enabled);
}

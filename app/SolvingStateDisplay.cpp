/*
 * Switches the window between its idle and its solving look, and remembers what has to be put back
 * afterwards.
 */
#include "app/SolvingStateDisplay.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>

#include "app/MainWindowControls.h"

SolvingStateDisplay::~SolvingStateDisplay() {
    if (busyPointer_) QApplication::restoreOverrideCursor();
}

void SolvingStateDisplay::Show(bool solving) {
    QPushButton* stop = controls_.Solving.stopButton;
    if (solving) {
        stop->show();
        stop->raise();
        SetBusyPointer(true);
        stop->setCursor(Qt::ArrowCursor);
    } else {
        stop->hide();
        SetBusyPointer(false);
    }
    for (QAction* action : controls_.DisabledDuringRun()) action->setEnabled(!solving);
    // A second Show(true) must stop here: the setup button is already disabled, and recording that
    // would leave it disabled after the run.
    if (solving == solvingShown_) return;
    solvingShown_ = solving;
    // The saved-setup button is enabled only once a problem was read, so it
    // gets back the state it had.
    if (solving) showSetupBeforeRun_ = controls_.Page.showSetupButton->isEnabled();
    controls_.Page.showSetupButton->setEnabled(!solving && showSetupBeforeRun_);
}

void SolvingStateDisplay::SetBusyPointer(bool busy) {
    // Qt stacks override cursors, so each one set needs exactly one restore; repeated calls must
    // not add another.
    if (busy == busyPointer_) return;
    busyPointer_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

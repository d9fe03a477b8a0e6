/*
 * Passes a run's reports on to the window: messages and the summary go to the dialogs, while
 * progress, solutions, listing and solving state go to the parts of SolveDisplays, which the
 * observer refers to but does not own. SetSolvingState brackets a run: the call with true sets the
 * flag behind Running(), starts the clock and keeps the solved equations before the state display
 * changes. The option boxes are read afresh at each query.
 */
#include "app/WindowRunObserver.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QWidget>

#include "app/Dialogs.h"
#include "app/EquationEditor.h"
#include "app/MainWindowControls.h"

namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Listing is missing from the initializers because it is default-constructed: it needs none of the
// window's controls.
SolveDisplays::SolveDisplays(const MainWindowControls& controls, const SearchSettings& search,
                             const RunSignals& signals)
    : Progress(controls.Solving, search, signals),
      Solutions(*controls.Page.solutionTable, *controls.Page.board),
      SolvingState(controls) {}

WindowRunObserver::WindowRunObserver(QWidget& window, const MainWindowControls& controls, Dialogs& dialogs,
                                     SolveDisplays& displays)
    : window_(window), controls_(controls), dialogs_(dialogs), displays_(displays) {}

void WindowRunObserver::ShowMessage(std::string_view text) {
    dialogs_.Message(&window_, FromUtf8(text));
}

void WindowRunObserver::ShowSummary(std::string_view text) {
    // The box is asked for 5 pixels right of and below the frame's corner: a frame at (100, 80)
    // gives (105, 85).
    dialogs_.ConfirmAt(&window_, FromUtf8(text), window_.frameGeometry().topLeft() + QPoint(5, 5));
}

void WindowRunObserver::SetProgressText(std::string_view text) {
    displays_.Progress.SetText(text, *this);
}

void WindowRunObserver::SetProgressMaximum(std::int32_t maximum) {
    displays_.Progress.SetMaximum(maximum);
}

void WindowRunObserver::SetProgressPosition(std::int32_t position) {
    displays_.Progress.SetPosition(position);
}

void WindowRunObserver::SetFirstSolutionText(std::string_view text) {
    displays_.Progress.SetFirstSolutionText(text);
}

void WindowRunObserver::SetProgressTime(std::string_view text) {
    displays_.Progress.SetTime(text, *this);
}

void WindowRunObserver::PumpEvents() {
    // Handles the pending events and returns, so clicks and edits are delivered while the caller
    // is still on the stack; slots reached from here may find Running() true.
    QCoreApplication::processEvents();
}

bool WindowRunObserver::OptionChecked(SolveOption which) const {
    // Read live: the engines look at the options at their points of use, so a
    // box changed during a run takes effect from then on.
    const auto index = static_cast<std::size_t>(which);
    // Indexed by the enumerator's value, so the order here must be that of SolveOption, counted
    // from 0: value 1 reads repeatsAllowedBox.
    const QCheckBox* boxes[] = {controls_.Page.singleLetterVariablesBox, controls_.Page.repeatsAllowedBox,
                                controls_.Page.exactDivisionBox};
    return boxes[index]->isChecked();
}

void WindowRunObserver::SetSolvingState(bool solving) {
    // Set before the displays are touched, so that whatever they trigger already sees the new
    // state through Running().
    running_ = solving;
    if (solving) {
        displays_.Progress.StartClock(Now());
        // A run starts right after its compile, with no chance to edit in
        // between: the editor and the box hold what was compiled.
        displays_.Solutions.KeepSolvedEquations(EquationLinesForCompile(*controls_.Page.equationsEdit),
                                                controls_.Page.singleLetterVariablesBox->isChecked());
        displays_.Solutions.ForgetSelection();
    }
    displays_.SolvingState.Show(solving);
}

void WindowRunObserver::SetBusyPointer(bool busy) {
    displays_.SolvingState.SetBusyPointer(busy);
}

void WindowRunObserver::PostfixListingChanged(const std::vector<std::string>& listing,
                                              const std::vector<std::string>& wrapNotices) {
    displays_.Listing.Set(listing, wrapNotices);
}

void WindowRunObserver::SolutionTableChanged(const SolutionTable& table) {
    displays_.Solutions.Replace(table);
}

void WindowRunObserver::SetSaveCsvEnabled(bool enabled) {
    controls_.Solving.saveCsvButton->setEnabled(enabled);
}

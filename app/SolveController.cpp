#include "app/SolveController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QTableView>

#include "lang/Messages.h"
#include "run/CompiledProblem.h"
#include "run/RunClock.h"
#include "lang/SolutionEquations.h"
#include "app/BoardView.h"
#include "app/Dialogs.h"
#include "app/EquationEditor.h"
#include "app/MainWindowControls.h"
#include "app/PostfixWindow.h"
#include "app/SolutionTableView.h"
#include "app/TextUtilities.h"

namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Labels do not break lines at the lone carriage returns the run's texts use.
QString LabelText(std::string_view text) {
    QString shown = FromUtf8(text);
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// "Trying solution 1234567..." with the count's thousands grouped, as the
// rate beside it is.
std::string GroupedTries(std::string_view text, const RunObserver& observer) {
    if (!text.starts_with(kMsgTryingSolution)) return std::string(text);
    const std::size_t start = kMsgTryingSolution.size();
    std::size_t end = start;
    while (end < text.size() && end - start < 19 && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == start) return std::string(text);
    std::int64_t tries = 0;
    std::from_chars(text.data() + start, text.data() + end, tries);
    return std::string(kMsgTryingSolution) + observer.FormatGrouped(tries) + std::string(text.substr(end));
}

// A rate to three significant figures, so it reads steadily as it is redrawn.
std::int64_t ThreeFigures(double value) {
    if (!(value >= 1)) return 0;
    const double scale = std::pow(10.0, std::max(0.0, std::floor(std::log10(value)) - 2));
    return static_cast<std::int64_t>(std::min(std::round(value / scale) * scale, 9e18));
}

// The progress text on one line each, in the label's font where it fits,
// else in as small a one as it takes (never below a size that still reads).
void ShowFitted(QLabel& label, const QString& text, int pixels) {
    constexpr int kSmallestPixels = 9;
    QFont font = label.font();
    font.setPixelSize(pixels);
    const int room = label.contentsRect().width();
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, QFontMetrics(font).horizontalAdvance(line));
    if (widest > room && widest > 0) font.setPixelSize(std::max(kSmallestPixels, pixels * room / widest));
    label.setFont(font);
    label.setText(text);
}

QStringList ListOf(const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines) list << QString::fromStdString(line);
    return list;
}

}  // namespace

SolveController::SolveController(QWidget& window, const MainWindowControls& controls, Dialogs& dialogs)
    : window_(window), controls_(controls), dialogs_(dialogs) {
    controls_.Page.solutionTable->setModel(&model_);
    ShowTable();
}

SolveController::~SolveController() {
    if (busyPointer_) QApplication::restoreOverrideCursor();
}

bool RefuseDuringRun(const SolveController& controller) {
    if (!controller.Running()) return false;
    QApplication::beep();
    return true;
}

// ---------------------------------------------------------------- commands

RunResult SolveController::Solve(SolveEngine engine, bool count, std::string_view valuesText, LineList lines) {
    if (running_) return {};  // a run never starts under another
    SolveRequest request;
    request.ValuesText = valuesText;
    request.Lines = std::move(lines);
    request.Engine = engine;
    request.Count = count;
    request.Search = search_;
    engine_ = engine;
    StartProgress(engine);
    RunResult result = SolveCommand(request, signals_, *this);
    EndProgress(result.Outcome);
    if (result.Started) {
        table_ = result.Table;
        ShowTable();
        ShowOnBoard(table_.Solutions() > 0 ? 1 : 0);
    }
    return result;
}

// The bar shows the run it belongs to: the exhaustive engine's fills as its
// selections pass; the incremental engine's work is not known ahead, so its
// bar only shows that it works.
void SolveController::StartProgress(SolveEngine engine) {
    controls_.Solving.progressBar->setRange(0, engine == SolveEngine::Exhaustive ? 100 : 0);
    controls_.Solving.progressBar->setValue(0);
}

// A search that ran to its end has done all its work.
void SolveController::EndProgress(RunOutcome outcome) {
    QProgressBar& bar = *controls_.Solving.progressBar;
    if (outcome == RunOutcome::Exhausted) {
        if (bar.maximum() <= 0) bar.setRange(0, 1);
        bar.setValue(bar.maximum());
    } else if (bar.maximum() == 0) {
        bar.setRange(0, 100);
        bar.setValue(0);
    }
}

void SolveController::ClearProgress() {
    ShowFitted(*controls_.Solving.progressLabel, QStringLiteral("Possible solutions"), kProgressPixels);
    controls_.Solving.progressBar->setRange(0, 100);
    controls_.Solving.progressBar->setValue(0);
    controls_.Solving.progressTimeLabel->clear();
    controls_.Solving.firstSolutionLabel->setText(QStringLiteral("First Solution Time here"));
}

void SolveController::CompileOnLeave(const LineList& lines, std::string_view valuesText) {
    // The engines read what a compile replaces: never under a run.
    if (running_) return;
    CompileOptions options;
    options.SingleLetterVariables = OptionChecked(SolveOption::SingleLetterVariables);
    options.RepeatsAllowed = OptionChecked(SolveOption::RepeatsAllowed);
    const CompiledProblem problem = CompileProblem(lines, options, valuesText);
    for (const std::string& message : problem.Compiled.Messages) ShowMessage(message);
    if (problem.Compiled.Outcome == CompileOutcome::Aborted) return;
    PostfixListingChanged(problem.Compiled.Equations.Listing, problem.WrapNotices);
    if (problem.Compiled.Outcome != CompileOutcome::Compiled) return;
    table_.SetLabels(problem.Compiled.Equations.Variables);
    ShowTable();
    ForgetSelection();
    ClearProgress();
    SetSaveCsvEnabled(false);
}

void SolveController::ClearLabels() {
    table_.ClearLabels();
    ShowTable();
    ForgetSelection();
    ClearProgress();
    SetSaveCsvEnabled(false);
}

void SolveController::ClearSolutions() {
    table_.ClearSolutions();
    ShowTable();
    ForgetSelection();
    ClearProgress();
    SetSaveCsvEnabled(false);
}

// A table made anew starts without the selection, and at the top left, of
// the one it replaces.
void SolveController::ForgetSelection() {
    SolutionTableView& view = *controls_.Page.solutionTable;
    view.selectionModel()->clear();
    view.FitAllColumns();
    view.scrollToTop();
    view.horizontalScrollBar()->setValue(0);
}

void SolveController::ShowTable() {
    controls_.Page.solutionTable->ShowTable(model_);
    ShowOnBoard(boardSolution_ <= table_.Solutions() ? boardSolution_ : 0);
}

void SolveController::ShowOnBoard(int column) {
    BoardView::Content content;
    for (int row = 0; row < table_.Rows(); ++row)
        if (!table_.Name(row).empty()) content.Names << QString::fromUtf8(table_.Name(row).data(), qsizetype(table_.Name(row).size()));
    boardSolution_ = column >= 1 && column <= table_.Solutions() && content.Names.size() == table_.Rows() ? column : 0;
    if (boardSolution_ > 0) {
        const auto values = table_.Solution(boardSolution_ - 1);
        content.Values.assign(values.begin(), values.end());
        const QString equations = model_.SolutionTooltip(boardSolution_);
        if (!equations.isEmpty())
            content.Equations = equations.split(QString::fromUtf8(kEquationSeparator.data(), kEquationSeparator.size()));
        content.Solution = boardSolution_;
    }
    controls_.Page.board->SetContent(std::move(content));
}

void SolveController::AttachPostfixWindow(PostfixWindow* window) {
    postfix_ = window;
    ShowListing();
}

void SolveController::ShowListing() {
    if (postfix_ != nullptr) postfix_->SetListing(ListOf(listing_), ListOf(wrapNotices_));
}

// ---------------------------------------------------------------- the observer of a run

void SolveController::ShowMessage(std::string_view text) {
    dialogs_.Message(&window_, FromUtf8(text));
}

void SolveController::ShowSummary(std::string_view text) {
    dialogs_.ConfirmAt(&window_, FromUtf8(text), window_.frameGeometry().topLeft() + QPoint(5, 5));
}

void SolveController::SetProgressText(std::string_view text) {
    ShowFitted(*controls_.Solving.progressLabel, LabelText(GroupedTries(text, *this)), kProgressPixels);
}

void SolveController::SetProgressMaximum(std::int32_t maximum) {
    controls_.Solving.progressBar->setMaximum(maximum);
}

void SolveController::SetProgressPosition(std::int32_t position) {
    controls_.Solving.progressBar->setValue(position);
}

void SolveController::SetFirstSolutionText(std::string_view text) {
    controls_.Solving.firstSolutionLabel->setText(LabelText(text));
}

void SolveController::SetProgressTime(std::string_view text) {
    const bool uneven = engine_ == SolveEngine::Exhaustive && search_.Prune;
    controls_.Solving.progressTimeLabel->setText(uneven && !text.empty() ? PrunedRunTime() : FromUtf8(text));
}

// The run's time for a pruned exhaustive search, whose work passes
// unevenly: the time left once its estimate holds, else the rate.
QString SolveController::PrunedRunTime() {
    const double elapsed = (Now() - runStart_) * 86400.0;
    const QProgressBar& bar = *controls_.Solving.progressBar;
    const double fraction = bar.maximum() > 0 ? double(bar.value()) / bar.maximum() : 0.0;
    std::string text = ElapsedText(elapsed) + " elapsed, ";
    if (const auto left = estimate_.Note(elapsed, fraction))
        text += EstimateText(*left, Locale()) + " left";
    else
        text += FormatGrouped(ThreeFigures(double(signals_.Work()) / std::max(elapsed, 1.0))) + " selections/s";
    return QString::fromStdString(text);
}

void SolveController::PumpEvents() {
    QCoreApplication::processEvents();
}

bool SolveController::OptionChecked(SolveOption which) const {
    // Read live: the engines look at the options at their points of use, so a
    // box changed during a run takes effect from then on.
    const auto index = static_cast<std::size_t>(which);
    const QCheckBox* boxes[] = {controls_.Page.singleLetterVariablesBox, controls_.Page.repeatsAllowedBox, controls_.Page.exactDivisionBox};
    return boxes[index]->isChecked();
}

void SolveController::SetSolvingState(bool solving) {
    running_ = solving;
    QPushButton* stop = controls_.Solving.stopButton;
    if (solving) {
        runStart_ = Now();
        estimate_.Start();
        // A run starts right after its compile, with no chance to edit in
        // between: the editor and the box hold what was compiled.
        model_.KeepSolvedEquations(EquationLinesForCompile(*controls_.Page.equationsEdit),
                                   controls_.Page.singleLetterVariablesBox->isChecked());
        ForgetSelection();
        stop->show();
        stop->raise();
        SetBusyPointer(true);
        stop->setCursor(Qt::ArrowCursor);
    } else {
        stop->hide();
        SetBusyPointer(false);
    }
    for (QAction* action : controls_.DisabledDuringRun()) action->setEnabled(!solving);
    if (solving == solvingShown_) return;
    solvingShown_ = solving;
    // The saved-setup button is enabled only once a problem was read, so it
    // gets back the state it had.
    if (solving) showSetupBeforeRun_ = controls_.Page.showSetupButton->isEnabled();
    controls_.Page.showSetupButton->setEnabled(!solving && showSetupBeforeRun_);
}

void SolveController::SetBusyPointer(bool busy) {
    if (busy == busyPointer_) return;
    busyPointer_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void SolveController::PostfixListingChanged(const std::vector<std::string>& listing,
                                            const std::vector<std::string>& wrapNotices) {
    listing_ = listing;
    wrapNotices_ = wrapNotices;
    ShowListing();
}

void SolveController::SolutionTableChanged(const SolutionTable& table) {
    table_ = table;
    ShowTable();
}

void SolveController::SetSaveCsvEnabled(bool enabled) {
    controls_.Solving.saveCsvButton->setEnabled(enabled);
}

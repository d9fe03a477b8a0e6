#include "ui/U_Zentrix35.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QUrl>

#include "ui/GrowingPage.h"
#include "ui/MorrowUtils.h"
#include "core/SolutionCounter.h"
#include "core/SolveSession.h"
#include "ui/U_PostFix.h"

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

TForm1::TForm1(TDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), session_(std::make_unique<TSolveSession>(*this)) {
    BuildControls();
    FormCreate();
}

TForm1::~TForm1() {
    if (busyPointer_) QApplication::restoreOverrideCursor();
}

void TForm1::AttachPostFixForm(TPostFixForm* form) {
    postFixForm_ = form;
    PostfixListingChanged();
}

void TForm1::SetCurrentFile(const QString& path, bool modified) {
    ProblemFileName = path;
    SaveTargetName = path;
    if (!path.isEmpty()) FileNameLbl->setText(QStringLiteral("File: ") + QFileInfo(path).fileName());
    SetModified(modified);
}

void TForm1::SetModified(bool modified) {
    Modified = modified;
    setWindowModified(modified);
}

QString TForm1::Title() const {
    return PageControl1->tabText(PageControl1->indexOf(ProbSheet));
}

void TForm1::SetTitle(const QString& title) {
    PageControl1->setTabText(PageControl1->indexOf(ProbSheet), title);
}

QStringList TForm1::EquationEditorLines() const {
    // The raw text: the plain text would turn non-breaking spaces into blanks.
    QString text = EquEdt->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

TLineList TForm1::EquationLinesForCompile() const {
    TLineList lines;
    for (const QString& line : EquationEditorLines()) lines.Append(line.toStdString());
    return lines;
}

QString TForm1::AttributionPath() {
    // Installed in the program's data folder; in a build tree beside the
    // program, or in the source tree for programs built elsewhere (the tests).
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString candidates[] = {programFolder.filePath(QStringLiteral(ZENTRIX_GUIDE_FROM_PROGRAM)),
                                  programFolder.filePath(QStringLiteral("zentrix.html")),
                                  QStringLiteral(ZENTRIX_GUIDE_IN_SOURCES)};
    for (const QString& candidate : candidates)
        if (QFileInfo::exists(candidate)) return QFileInfo(candidate).absoluteFilePath();
    return candidates[1];
}

// ---------------------------------------------------------------- life cycle

void TForm1::FormCreate() {
    TProgramChange quiet(*this);
    FirstActivation = true;
    ReflowMemo(Memo1);
    SetMemoMargins(Memo2, 16, 16, 16, 16);
    ReflowMemo(Memo2);
}

void TForm1::FormActivate() {
    if (!FirstActivation) return;
    TProgramChange quiet(*this);
    // The frames around the pages are known only now that they are laid out.
    TGrowingPage::FitWindow(*this, *PageControl1->currentWidget());
    SetTitle(QStringLiteral("New"));
    FirstActivation = false;
    InitialFolder = QCoreApplication::applicationDirPath();
    PageControl1->setCurrentWidget(IntroSheet);
    StopBtn->raise();
    ReflowMemo(Memo2);
    SetModified(false);
}

bool TForm1::event(QEvent* event) {
    // The one-time set-up runs when the window first becomes visible or active,
    // whichever the platform reports first.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) FormActivate();
    return QMainWindow::event(event);
}

bool TForm1::FormCloseQuery() {
    session_->RequestStop();
    QCoreApplication::processEvents();
    return AskToSave();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    if (session_->Running()) {
        // The engine is still on the stack below this event: close once it has unwound.
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    if (postFixForm_ != nullptr) postFixForm_->close();
    event->accept();
}

void TForm1::Exit1Click() {
    close();
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->popup(event->globalPos());
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EquEdt && event->type() == QEvent::FocusOut) {
        // Only a move to another control of this window counts as leaving the editor.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            reason != Qt::MenuBarFocusReason)
            EquEdtChange();
    } else if (watched == StaticText1 && event->type() == QEvent::MouseButtonRelease) {
        StaticText1Click();
        return true;
    } else if (watched == StopBtn && busyPointer_) {
        // The application-wide hourglass would hide the Stop button's own pointer.
        if (event->type() == QEvent::Enter) QApplication::changeOverrideCursor(Qt::ArrowCursor);
        if (event->type() == QEvent::Leave) QApplication::changeOverrideCursor(Qt::WaitCursor);
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- edits

void TForm1::CaseChange() {
    if (programChanges_ == 0) SetModified(true);
}

void TForm1::BoxClick() {
    if (programChanges_ == 0) SetModified(true);
}

void TForm1::EquEdtChange() {
    // A compile during a run would replace the equations the engine is reading;
    // the edits still count.
    if (!session_->Running() && !Digitsedt->text().isEmpty())
        session_->CompileEquations(EquationLinesForCompile(), Digitsedt->text().toStdString());
    SetModified(true);
}

void TForm1::StaticText1Click() {
    const QString guide = AttributionPath();
    if (dialogs_.OpenAddress(QUrl::fromLocalFile(guide))) return;
    // Without a browser set up nothing would show: say where the guide is.
    dialogs_.Message(this, QStringLiteral("The user's guide could not be opened: no web browser is set up.\n"
                                          "The guide is the file ") +
                               QDir::toNativeSeparators(guide));
}

bool TForm1::RefuseDuringRun() const {
    if (!session_->Running()) return false;
    QApplication::beep();
    return true;
}

// ---------------------------------------------------------------- solving

void TForm1::ZentrixSolveBtnClick() {
    if (RefuseDuringRun()) return;
    session_->RunExhaustive(Digitsedt->text().toStdString(), EquationLinesForCompile());
    AfterRun();
}

void TForm1::IncSolveBtnClick() {
    if (RefuseDuringRun()) return;
    session_->RunIncremental(Digitsedt->text().toStdString(), EquationLinesForCompile());
    AfterRun();
}

void TForm1::CountAllActionExecute() {
    if (RefuseDuringRun()) return;
    const TCountResult count = session_->CountSolutions(TSolveEngine::Incremental, Digitsedt->text().toStdString(),
                                                        EquationLinesForCompile());
    // A window closed during the count goes without it.
    if (count.Ran && !closeAfterRun_) dialogs_.Message(this, FromUtf8(CountLine(count)));
    AfterRun();
}

void TForm1::AfterRun() {
    if (!closeAfterRun_) return;
    closeAfterRun_ = false;
    close();
}

void TForm1::StopBtnClick() {
    session_->RequestStop();
}

void TForm1::PostfixExecute() {
    if (postFixForm_ == nullptr) return;
    postFixForm_->show();
    postFixForm_->raise();
    postFixForm_->activateWindow();
}

// ---------------------------------------------------------------- TSolveHost

void TForm1::ShowMessage(std::string_view text) {
    dialogs_.Message(this, FromUtf8(text));
}

void TForm1::ShowSummary(std::string_view text) {
    dialogs_.ConfirmAt(this, FromUtf8(text), frameGeometry().topLeft() + QPoint(5, 5));
}

void TForm1::SetProgressText(std::string_view text) {
    Label3->setText(LabelText(text));
}

void TForm1::SetProgressMaximum(std::int32_t maximum) {
    ProgressBar1->setMaximum(maximum);
}

void TForm1::SetProgressPosition(std::int32_t position) {
    ProgressBar1->setValue(position);
}

void TForm1::SetFirstSolutionText(std::string_view text) {
    FirstSoltimeLbl->setText(LabelText(text));
}

void TForm1::PumpEvents() {
    QCoreApplication::processEvents();
}

bool TForm1::OptionChecked(TSolveOption which) const {
    // Read live: the engines look at the options at their points of use, so a
    // box changed during a run takes effect from then on.
    const auto index = static_cast<std::size_t>(which);
    const QCheckBox* boxes[] = {VarSingle, RepeatBox, DivideBox};
    return boxes[index]->isChecked();
}

void TForm1::SetSolvingState(bool solving) {
    if (solving) {
        KeepSolvedEquations();
        StopBtn->show();
        StopBtn->raise();
        SetBusyPointer(true);
        StopBtn->setCursor(Qt::ArrowCursor);
    } else {
        StopBtn->hide();
        SetBusyPointer(false);
    }
    for (QAction* action : ActionList1) action->setEnabled(!solving);
    for (QAction* action : RunRefused) action->setEnabled(!solving);
    if (solving == solvingShown_) return;
    solvingShown_ = solving;
    // The saved-setup button is enabled only once a problem was read, so it
    // gets back the state it had.
    if (solving) showSetupBeforeRun_ = ShowSetupBtn->isEnabled();
    ShowSetupBtn->setEnabled(!solving && showSetupBeforeRun_);
}

void TForm1::SetBusyPointer(bool busy) {
    if (busy == busyPointer_) return;
    busyPointer_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TForm1::PostfixListingChanged() {
    if (postFixForm_ == nullptr) return;
    QStringList lines;
    for (const auto& line : session_->PostfixListing) lines << QString::fromStdString(line);
    QStringList notices;
    for (const auto& notice : session_->WrapNotices) notices << QString::fromStdString(notice);
    postFixForm_->SetListing(lines, notices);
}

void TForm1::SolutionTableChanged() {
    ShowSolutionGrid();
}

void TForm1::SetSaveCsvEnabled(bool enabled) {
    SaveCSVBtn->setEnabled(enabled);
}

void TForm1::ShowSolutionGrid() {
    const TStringGrid& grid = session_->SolutionGrid;
    SolutionGrid->setColumnCount(grid.ColCount());
    SolutionGrid->setRowCount(grid.RowCount());
    const QBrush fixed = palette().brush(QPalette::Button);
    const QBrush plain = palette().brush(QPalette::Base);
    for (int col = 0; col < grid.ColCount(); ++col) {
        for (int row = 0; row < grid.RowCount(); ++row) {
            QTableWidgetItem* item = SolutionGrid->item(row, col);
            if (item == nullptr) {
                item = NewSolutionGridItem(row);
                SolutionGrid->setItem(row, col, item);
            }
            item->setText(QString::fromStdString(grid.Cell(col, row)));
            item->setBackground(row < grid.FixedRows || col < grid.FixedCols ? fixed : plain);
        }
    }
    SolutionGrid->setColumnWidth(0, 38);
}

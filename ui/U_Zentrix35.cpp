/*
 * Turns the main window's events into calls on its helpers: the host's session compiles and
 * solves, the document commands load, save and track changes, and the view tells the program's own
 * changes from the user's. Construction makes the controls, then the helpers, then the
 * connections; set-up that needs a laid-out window waits for the first show or activation. A run
 * executes inside its click handler while events still arrive, so handlers that would disturb it
 * test for it first. Closing during a run requests a stop and is repeated by AfterRun once the
 * engine has returned.
 */
#include "ui/U_Zentrix35.h"

#include <algorithm>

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
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QThread>
#include <QUrl>

#include "core/SolutionCounter.h"
#include "core/SolveSession.h"
#include "ui/Dialogs.h"
#include "ui/DocumentCommands.h"
#include "ui/EquationEditor.h"
#include "ui/EquationLiveCheck.h"
#include "ui/GrowingPage.h"
#include "ui/MorrowUtils.h"
#include "ui/RecentFiles.h"
#include "ui/U_PostFix.h"
#include "ui/WindowDocumentView.h"
#include "ui/WindowPlacement.h"
#include "ui/WindowSolveHost.h"

// Supplies the maker of the usual solve host and delegates; the other constructor takes any maker,
// so a different host can be put under the same window.
TForm1::TForm1(TDialogs& dialogs, QWidget* parent)
    : TForm1(dialogs,
             [](QWidget& window, const TForm1Controls& controls, TDialogs& answers) {
                 return std::make_unique<TWindowSolveHost>(window, controls, answers);
             },
             parent) {}

TForm1::TForm1(TDialogs& dialogs, const TSolveHostMaker& makeHost, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs) {
    // The order matters: the host, the view and the live check use the controls made here, and the
    // document commands need both the view and the host's session. host_ is still null during
    // Build, which is why event and eventFilter test it.
    Build(*this);
    host_ = makeHost(*this, Controls(), dialogs_);
    view_ = std::make_unique<TWindowDocumentView>(*this, Controls());
    documents_ = std::make_unique<TDocumentCommands>(*view_, dialogs_, host_->Session());
    liveCheck_ = new TEquationLiveCheck(*EquEdt, [this] { return VarSingle->isChecked(); });
    ConnectControls();
    ConnectSearchSwitch();
    FormCreate();
}

void TForm1::ConnectControls() {
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TForm1::CaseChange);
    connect(Digitsedt, &QLineEdit::textChanged, this, &TForm1::CaseChange);
    for (QCheckBox* box : {VarSingle, RepeatBox, DivideBox}) connect(box, &QCheckBox::toggled, this, &TForm1::BoxClick);
    connect(ShowSetupBtn, &QPushButton::clicked, this, &TForm1::ShowSetupBtnClick);
    connect(ZentrixSolveBtn, &QPushButton::clicked, this, &TForm1::ZentrixSolveBtnClick);
    connect(IncSolveBtn, &QPushButton::clicked, this, &TForm1::IncSolveBtnClick);
    connect(SaveCSVBtn, &QPushButton::clicked, this, &TForm1::SaveCSVBtnClick);
    connect(StopBtn, &QPushButton::clicked, this, &TForm1::StopBtnClick);

    connect(NewAction, &QAction::triggered, this, &TForm1::NewActionExecute);
    connect(LoadAction, &QAction::triggered, this, &TForm1::LoadActionExecute);
    connect(SaveAction, &QAction::triggered, this, &TForm1::SaveActionExecute);
    connect(SaveAsAction, &QAction::triggered, this, &TForm1::SaveAsActionExecute);
    connect(Postfix, &QAction::triggered, this, &TForm1::PostfixExecute);
    connect(TitleAction, &QAction::triggered, this, &TForm1::ChangeTitle1Click);
    connect(ImageAction, &QAction::triggered, this, &TForm1::AddimageClick);
    connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(AddImage1, &QAction::triggered, this, &TForm1::AddimageClick);
    connect(CountAllAction, &QAction::triggered, this, &TForm1::CountAllActionExecute);
    connect(VarSingle, &QCheckBox::toggled, ForbidLeadingZeros, &QAction::setEnabled);
    // The option changes how every line reads.
    connect(VarSingle, &QCheckBox::toggled, liveCheck_, &TEquationLiveCheck::CheckNow);
    connect(liveCheck_, &TEquationLiveCheck::StatusChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(text);
    });
    connect(RecentFiles, &TRecentFiles::OpenRequested, this, [this](const QString& path) {
        if (!RefuseDuringRun()) documents_->LoadProblemFile(path);
    });
    connect(ForbidLeadingZeros, &QAction::triggered, this, &TForm1::ForbidLeadingZerosClick);

    // The popup items call their operations directly; those that would change
    // the problem wait until a run has ended.
    const auto item = [this](QAction* action, void (TForm1::*handler)()) {
        // Looked up once, at connection time: an action put into RunRefused later would not be
        // refused here.
        const bool refused = RunRefused.contains(action);
        connect(action, &QAction::triggered, this, [this, handler, refused] {
            if (refused && RefuseDuringRun()) return;
            (this->*handler)();
        });
    };
    item(New1, &TForm1::NewActionExecute);
    item(Load1, &TForm1::LoadActionExecute);
    item(Save1, &TForm1::SaveActionExecute);
    item(SaveAs1, &TForm1::SaveAsActionExecute);
    item(ShowPostFix1, &TForm1::PostfixExecute);
    item(ChangeTitle1, &TForm1::ChangeTitle1Click);
    item(AddImage2, &TForm1::AddimageClick);
}

// The search switch, kept in the user's settings under the program's name;
// a search uses every core.
void TForm1::ConnectSearchSwitch() {
    TSolveSession& session = Session();
    const QString program = QCoreApplication::applicationName();
    // Set before the connection below, so restoring the stored choice does not write it back.
    // Pruning is on when nothing is stored.
    PruneSearch->setChecked(QSettings(program, program).value(QStringLiteral("Search/Prune"), true).toBool());
    session.Search.Prune = PruneSearch->isChecked();
    session.Search.Threads = std::max(1, QThread::idealThreadCount());
    connect(PruneSearch, &QAction::toggled, this, [&session, program](bool on) {
        session.Search.Prune = on;
        QSettings(program, program).setValue(QStringLiteral("Search/Prune"), on);
    });
}

// Defined here, where the included headers make the helpers' types complete, as unique_ptr needs
// to delete them.
TForm1::~TForm1() = default;

void TForm1::AttachPostFixForm(TPostFixForm* form) {
    host_->AttachPostFixForm(form);
}

TSolveSession& TForm1::Session() {
    return host_->Session();
}

const TDocumentState& TForm1::Document() const {
    return documents_->State();
}

QString TForm1::Title() const {
    return view_->Title();
}

void TForm1::SetTitle(const QString& title) {
    view_->SetTitle(title);
}

void TForm1::OpenFileFromCommandLine(const QString& path) {
    documents_->OpenFileFromCommandLine(path);
}

QString TForm1::AttributionPath() {
    // Installed in the program's data folder; in a build tree beside the
    // program, or in the source tree for programs built elsewhere (the tests).
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString candidates[] = {programFolder.filePath(QStringLiteral(ZENTRIX_GUIDE_FROM_PROGRAM)),
                                  programFolder.filePath(QStringLiteral("zentrix.html")),
                                  QStringLiteral(ZENTRIX_GUIDE_IN_SOURCES)};
    // The first candidate that exists wins. If none does, the path beside the program is returned
    // all the same, so StaticText1Click has a place to name in its message.
    for (const QString& candidate : candidates)
        if (QFileInfo::exists(candidate)) return QFileInfo(candidate).absoluteFilePath();
    return candidates[1];
}

// ---------------------------------------------------------------- life cycle

void TForm1::FormCreate() {
    // Lives to the end of the function. Memo1 is already connected to CaseChange, and reflowing
    // sets its text anew, so without this guard the set-up would count as an edit by the user.
    TWindowDocumentView::TProgramChange quiet(*view_);
    firstActivation_ = true;
    ReflowMemo(Memo1);
    SetMemoMargins(Memo2, 16, 16, 16, 16);
    ReflowMemo(Memo2);
}

void TForm1::FormActivate() {
    if (!firstActivation_) return;
    TWindowDocumentView::TProgramChange quiet(*view_);
    // The frames around the pages are known only now that they are laid out.
    TGrowingPage::FitWindow(*this, *PageControl1->currentWidget());
    FitOnScreen(*this);
    SetTitle(QStringLiteral("New"));
    firstActivation_ = false;
    documents_->SetInitialFolder(QCoreApplication::applicationDirPath());
    PageControl1->setCurrentWidget(IntroSheet);
    StopBtn->raise();
    ReflowMemo(Memo2);
    // Comes last, so that nothing the set-up above did leaves a fresh window marked as modified.
    documents_->SetModified(false);
}

bool TForm1::event(QEvent* event) {
    // The one-time set-up runs when the window first becomes visible or active,
    // whichever the platform reports first.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) FormActivate();
    // The solution table's cells and the attribution line take their colours
    // from the palette.
    if (event->type() == QEvent::PaletteChange && host_) {
        // The cells carry brushes copied from the old palette, so they do not follow a change by
        // themselves.
        host_->SolutionTableChanged();
        ShowLinkColour(palette());
    }
    return QMainWindow::event(event);
}

// The stop is only requested here, and the run may still be going on return, which closeEvent
// checks for. A false result keeps the window open.
bool TForm1::FormCloseQuery() {
    Session().RequestStop();
    QCoreApplication::processEvents();
    return documents_->AskToSave();
}

// Closing during a run takes two passes. The first requests the stop, sets closeAfterRun_ and
// ignores the event. When the run's handler regains control, AfterRun calls close() again;
// Running() is then false, and the window goes unless the question about saving is cancelled.
void TForm1::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    if (Session().Running()) {
        // The engine is still on the stack below this event: close once it has unwound.
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    if (host_->PostFixForm() != nullptr) host_->PostFixForm()->close();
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
    } else if (watched == StopBtn && host_ && host_->BusyPointer()) {
        // The application-wide hourglass would hide the Stop button's own pointer.
        if (event->type() == QEvent::Enter) QApplication::changeOverrideCursor(Qt::ArrowCursor);
        // changeOverrideCursor replaces the top cursor of Qt's override stack and pushes none, so
        // the code that set the hourglass can still take it off with one restore.
        if (event->type() == QEvent::Leave) QApplication::changeOverrideCursor(Qt::WaitCursor);
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- edits

void TForm1::CaseChange() {
    if (!view_->ProgramChanging()) documents_->SetModified(true);
}

void TForm1::BoxClick() {
    // toggled also fires when code sets a box; without this test a change made by the program
    // would count as the user's.
    if (!view_->ProgramChanging()) documents_->SetModified(true);
}

// A visit to the editor changes nothing: the equations are compiled (which
// resets the solution table) only when they changed since the last compile,
// and the problem counts as modified only when they were edited. A compile
// during a run would replace the equations the engine is reading; the edits
// still count.
void TForm1::EquEdtChange() {
    // All three conditions must hold. For example, edited equations with an empty digits field are
    // not compiled, yet they still mark the problem as modified below.
    if (view_->EquationsChangedSinceCompile() && !Session().Running() && !Digitsedt->text().isEmpty()) {
        Session().CompileWithValues(EquationLinesForCompile(*EquEdt), Digitsedt->text().toStdString());
        NoteCompiled();
    }
    if (EquEdt->document()->isModified()) documents_->SetModified(true);
}

void TForm1::NoteCompiled() {
    view_->NoteCompiled();
}

void TForm1::ForbidLeadingZerosClick() {
    // The box is tested first, so without single-letter variables the editor is left untouched.
    // The problem counts as modified only if the append reports a change.
    if (VarSingle->isChecked() && AppendLeadingZeroLines(*EquEdt)) documents_->SetModified(true);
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
    return ::RefuseDuringRun(host_->Session());
}

// ---------------------------------------------------------------- solving

void TForm1::ZentrixSolveBtnClick() {
    if (RefuseDuringRun()) return;
    // Noted before the run, not after it: events are handled while the engine works, so a later
    // note would also cover equations edited meanwhile, and EquEdtChange would then skip compiling
    // them.
    NoteCompiled();
    Session().RunExhaustive(Digitsedt->text().toStdString(), EquationLinesForCompile(*EquEdt));
    AfterRun();
}

void TForm1::IncSolveBtnClick() {
    if (RefuseDuringRun()) return;
    NoteCompiled();
    Session().RunIncremental(Digitsedt->text().toStdString(), EquationLinesForCompile(*EquEdt));
    AfterRun();
}

void TForm1::CountAllActionExecute() {
    if (RefuseDuringRun()) return;
    NoteCompiled();
    const TCountResult count =
        Session().CountSolutions(TSolveEngine::Incremental, Digitsedt->text().toStdString(), EquationLinesForCompile(*EquEdt));
    // A window closed during the count goes without it.
    if (count.Ran && !closeAfterRun_) {
        const std::string line = CountLine(count);
        dialogs_.Message(this, QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    }
    AfterRun();
}

void TForm1::AfterRun() {
    if (!closeAfterRun_) return;
    // Cleared before close(), because the user may still cancel at the question about saving; a
    // flag left set would close the window after the next run.
    closeAfterRun_ = false;
    close();
}

void TForm1::StopBtnClick() {
    // Only a request: the handler that started the run is still on the stack and goes on once the
    // engine returns.
    Session().RequestStop();
}

void TForm1::PostfixExecute() {
    TPostFixForm* form = host_->PostFixForm();
    if (form == nullptr) return;
    form->show();
    form->raise();
    form->activateWindow();
}

// ---------------------------------------------------------------- document commands

void TForm1::NewActionExecute() {
    // No test for a run here: the named command is disabled during one, and the popup item is
    // checked against RunRefused in ConnectControls before its handler is called.
    documents_->NewProblem();
}

void TForm1::LoadActionExecute() {
    documents_->Open();
}

void TForm1::SaveActionExecute() {
    documents_->Save();
}

void TForm1::SaveAsActionExecute() {
    documents_->SaveAs();
}

void TForm1::ChangeTitle1Click() {
    documents_->ChangeTitle();
}

void TForm1::AddimageClick() {
    documents_->PictureCommand();
}

void TForm1::ShowSetupBtnClick() {
    documents_->ShowSetup();
}

void TForm1::SaveCSVBtnClick() {
    // A run adds to the solution table as it goes, so an export in the middle would write an
    // incomplete one.
    if (RefuseDuringRun()) return;
    documents_->ExportSolutionsCsv();
}

#include "app/MainWindow.h"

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

#include "run/SolutionCounter.h"
#include "run/SolveSession.h"
#include "app/Dialogs.h"
#include "app/DocumentCommands.h"
#include "app/EquationEditor.h"
#include "app/EquationLiveCheck.h"
#include "app/GrowingPage.h"
#include "app/TextUtilities.h"
#include "app/RecentFiles.h"
#include "app/PostfixWindow.h"
#include "app/WindowDocumentView.h"
#include "app/WindowPlacement.h"
#include "app/WindowSolveHost.h"

MainWindow::MainWindow(Dialogs& dialogs, QWidget* parent)
    : MainWindow(dialogs,
             [](QWidget& window, const MainWindowControls& controls, Dialogs& answers) {
                 return std::make_unique<WindowSolveHost>(window, controls, answers);
             },
             parent) {}

MainWindow::MainWindow(Dialogs& dialogs, const SolveHostMaker& makeHost, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs) {
    Build(*this);
    host_ = makeHost(*this, Controls(), dialogs_);
    view_ = std::make_unique<WindowDocumentView>(*this, Controls());
    documents_ = std::make_unique<DocumentCommands>(*view_, dialogs_, host_->Session());
    liveCheck_ = new EquationLiveCheck(*equationsEdit, [this] { return singleLetterBox->isChecked(); });
    ConnectControls();
    ConnectSearchSwitch();
    FormCreate();
}

void MainWindow::ConnectControls() {
    connect(descriptionEdit, &QPlainTextEdit::textChanged, this, &MainWindow::CaseChange);
    connect(valuesEdit, &QLineEdit::textChanged, this, &MainWindow::CaseChange);
    for (QCheckBox* box : {singleLetterBox, repeatsBox, exactDivisionBox})
        connect(box, &QCheckBox::toggled, this, &MainWindow::BoxClick);
    connect(showSetupButton, &QPushButton::clicked, this, &MainWindow::ShowSetupBtnClick);
    connect(exhaustiveButton, &QPushButton::clicked, this, &MainWindow::ZentrixSolveBtnClick);
    connect(incrementalButton, &QPushButton::clicked, this, &MainWindow::IncSolveBtnClick);
    connect(saveCsvButton, &QPushButton::clicked, this, &MainWindow::SaveCSVBtnClick);
    connect(stopButton, &QPushButton::clicked, this, &MainWindow::StopBtnClick);

    connect(newAction, &QAction::triggered, this, &MainWindow::NewActionExecute);
    connect(openAction, &QAction::triggered, this, &MainWindow::LoadActionExecute);
    connect(saveAction, &QAction::triggered, this, &MainWindow::SaveActionExecute);
    connect(saveAsAction, &QAction::triggered, this, &MainWindow::SaveAsActionExecute);
    connect(showPostfixAction, &QAction::triggered, this, &MainWindow::PostfixExecute);
    connect(changeTitleAction, &QAction::triggered, this, &MainWindow::ChangeTitle1Click);
    connect(pictureAction, &QAction::triggered, this, &MainWindow::AddimageClick);
    connect(exitAction, &QAction::triggered, this, &MainWindow::Exit1Click);
    connect(changePictureAction, &QAction::triggered, this, &MainWindow::AddimageClick);
    connect(countAllAction, &QAction::triggered, this, &MainWindow::CountAllActionExecute);
    connect(singleLetterBox, &QCheckBox::toggled, forbidLeadingZerosAction, &QAction::setEnabled);
    // The option changes how every line reads.
    connect(singleLetterBox, &QCheckBox::toggled, liveCheck_, &EquationLiveCheck::CheckNow);
    connect(liveCheck_, &EquationLiveCheck::StatusChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(text);
    });
    connect(recentFiles, &RecentFiles::OpenRequested, this, [this](const QString& path) {
        if (!RefuseDuringRun()) documents_->LoadProblemFile(path);
    });
    connect(forbidLeadingZerosAction, &QAction::triggered, this, &MainWindow::ForbidLeadingZerosClick);

    // The popup items call their operations directly; those that would change
    // the problem wait until a run has ended.
    const auto item = [this](QAction* action, void (MainWindow::*handler)()) {
        const bool refused = refusedDuringRun.contains(action);
        connect(action, &QAction::triggered, this, [this, handler, refused] {
            if (refused && RefuseDuringRun()) return;
            (this->*handler)();
        });
    };
    item(newItem, &MainWindow::NewActionExecute);
    item(openItem, &MainWindow::LoadActionExecute);
    item(saveItem, &MainWindow::SaveActionExecute);
    item(saveAsItem, &MainWindow::SaveAsActionExecute);
    item(showPostfixItem, &MainWindow::PostfixExecute);
    item(changeTitleItem, &MainWindow::ChangeTitle1Click);
    item(changePictureItem, &MainWindow::AddimageClick);
}

// The search switch, kept in the user's settings under the program's name;
// a search uses every core.
void MainWindow::ConnectSearchSwitch() {
    SolveSession& session = Session();
    const QString program = QCoreApplication::applicationName();
    pruneSearchAction->setChecked(QSettings(program, program).value(QStringLiteral("Search/Prune"), true).toBool());
    session.Search.Prune = pruneSearchAction->isChecked();
    session.Search.Threads = std::max(1, QThread::idealThreadCount());
    connect(pruneSearchAction, &QAction::toggled, this, [&session, program](bool on) {
        session.Search.Prune = on;
        QSettings(program, program).setValue(QStringLiteral("Search/Prune"), on);
    });
}

MainWindow::~MainWindow() = default;

void MainWindow::AttachPostFixForm(PostfixWindow* form) {
    host_->AttachPostFixForm(form);
}

SolveSession& MainWindow::Session() {
    return host_->Session();
}

const DocumentState& MainWindow::Document() const {
    return documents_->State();
}

QString MainWindow::Title() const {
    return view_->Title();
}

void MainWindow::SetTitle(const QString& title) {
    view_->SetTitle(title);
}

void MainWindow::OpenFileFromCommandLine(const QString& path) {
    documents_->OpenFileFromCommandLine(path);
}

QString MainWindow::AttributionPath() {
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

void MainWindow::FormCreate() {
    WindowDocumentView::ProgramChange quiet(*view_);
    firstActivation_ = true;
    ReflowParagraphs(descriptionEdit);
    SetMarginsAndReflow(introText, 16, 16, 16, 16);
    ReflowParagraphs(introText);
}

void MainWindow::FormActivate() {
    if (!firstActivation_) return;
    WindowDocumentView::ProgramChange quiet(*view_);
    // The frames around the pages are known only now that they are laid out.
    GrowingPage::FitWindow(*this, *pages->currentWidget());
    FitOnScreen(*this);
    SetTitle(QStringLiteral("New"));
    firstActivation_ = false;
    documents_->SetInitialFolder(QCoreApplication::applicationDirPath());
    pages->setCurrentWidget(introPage);
    stopButton->raise();
    ReflowParagraphs(introText);
    documents_->SetModified(false);
}

bool MainWindow::event(QEvent* event) {
    // The one-time set-up runs when the window first becomes visible or active,
    // whichever the platform reports first.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) FormActivate();
    // The solution table's cells and the attribution line take their colours
    // from the palette.
    if (event->type() == QEvent::PaletteChange && host_) {
        host_->SolutionTableChanged();
        ShowLinkColour(palette());
    }
    return QMainWindow::event(event);
}

bool MainWindow::FormCloseQuery() {
    Session().RequestStop();
    QCoreApplication::processEvents();
    return documents_->AskToSave();
}

void MainWindow::closeEvent(QCloseEvent* event) {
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

void MainWindow::Exit1Click() {
    close();
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
    contextMenu->popup(event->globalPos());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == equationsEdit && event->type() == QEvent::FocusOut) {
        // Only a move to another control of this window counts as leaving the editor.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            reason != Qt::MenuBarFocusReason)
            EquEdtChange();
    } else if (watched == guideLink && event->type() == QEvent::MouseButtonRelease) {
        StaticText1Click();
        return true;
    } else if (watched == stopButton && host_ && host_->BusyPointer()) {
        // The application-wide hourglass would hide the Stop button's own pointer.
        if (event->type() == QEvent::Enter) QApplication::changeOverrideCursor(Qt::ArrowCursor);
        if (event->type() == QEvent::Leave) QApplication::changeOverrideCursor(Qt::WaitCursor);
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- edits

void MainWindow::CaseChange() {
    if (!view_->ProgramChanging()) documents_->SetModified(true);
}

void MainWindow::BoxClick() {
    if (!view_->ProgramChanging()) documents_->SetModified(true);
}

// A visit to the editor changes nothing: the equations are compiled (which
// resets the solution table) only when they changed since the last compile,
// and the problem counts as modified only when they were edited. A compile
// during a run would replace the equations the engine is reading; the edits
// still count.
void MainWindow::EquEdtChange() {
    if (view_->EquationsChangedSinceCompile() && !Session().Running() && !valuesEdit->text().isEmpty()) {
        Session().CompileWithValues(EquationLinesForCompile(*equationsEdit), valuesEdit->text().toStdString());
        NoteCompiled();
    }
    if (equationsEdit->document()->isModified()) documents_->SetModified(true);
}

void MainWindow::NoteCompiled() {
    view_->NoteCompiled();
}

void MainWindow::ForbidLeadingZerosClick() {
    if (singleLetterBox->isChecked() && AppendLeadingZeroLines(*equationsEdit)) documents_->SetModified(true);
}

void MainWindow::StaticText1Click() {
    const QString guide = AttributionPath();
    if (dialogs_.OpenAddress(QUrl::fromLocalFile(guide))) return;
    // Without a browser set up nothing would show: say where the guide is.
    dialogs_.Message(this, QStringLiteral("The user's guide could not be opened: no web browser is set up.\n"
                                          "The guide is the file ") +
                               QDir::toNativeSeparators(guide));
}

bool MainWindow::RefuseDuringRun() const {
    return ::RefuseDuringRun(host_->Session());
}

// ---------------------------------------------------------------- solving

void MainWindow::ZentrixSolveBtnClick() {
    if (RefuseDuringRun()) return;
    NoteCompiled();
    Session().RunExhaustive(valuesEdit->text().toStdString(), EquationLinesForCompile(*equationsEdit));
    AfterRun();
}

void MainWindow::IncSolveBtnClick() {
    if (RefuseDuringRun()) return;
    NoteCompiled();
    Session().RunIncremental(valuesEdit->text().toStdString(), EquationLinesForCompile(*equationsEdit));
    AfterRun();
}

void MainWindow::CountAllActionExecute() {
    if (RefuseDuringRun()) return;
    NoteCompiled();
    const CountResult count = Session().CountSolutions(SolveEngine::Incremental, valuesEdit->text().toStdString(),
                                                       EquationLinesForCompile(*equationsEdit));
    // A window closed during the count goes without it.
    if (count.Ran && !closeAfterRun_) {
        const std::string line = CountLine(count);
        dialogs_.Message(this, QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    }
    AfterRun();
}

void MainWindow::AfterRun() {
    if (!closeAfterRun_) return;
    closeAfterRun_ = false;
    close();
}

void MainWindow::StopBtnClick() {
    Session().RequestStop();
}

void MainWindow::PostfixExecute() {
    PostfixWindow* form = host_->PostFixForm();
    if (form == nullptr) return;
    form->show();
    form->raise();
    form->activateWindow();
}

// ---------------------------------------------------------------- document commands

void MainWindow::NewActionExecute() {
    documents_->NewProblem();
}

void MainWindow::LoadActionExecute() {
    documents_->Open();
}

void MainWindow::SaveActionExecute() {
    documents_->Save();
}

void MainWindow::SaveAsActionExecute() {
    documents_->SaveAs();
}

void MainWindow::ChangeTitle1Click() {
    documents_->ChangeTitle();
}

void MainWindow::AddimageClick() {
    documents_->PictureCommand();
}

void MainWindow::ShowSetupBtnClick() {
    documents_->ShowSetup();
}

void MainWindow::SaveCSVBtnClick() {
    if (RefuseDuringRun()) return;
    documents_->ExportSolutionsCsv();
}

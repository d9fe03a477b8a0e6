#include "app/MainWindow.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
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
#include <QTimer>
#include <QUrl>

#include "problem/AtomicFile.h"
#include "run/SolutionCounter.h"
#include "app/BoardView.h"
#include "app/Dialogs.h"
#include "app/DocumentCommands.h"
#include "app/EquationEditor.h"
#include "app/EquationLiveCheck.h"
#include "app/GrowingPage.h"
#include "app/TextUtilities.h"
#include "app/RecentFiles.h"
#include "app/SolveController.h"
#include "app/PostfixWindow.h"
#include "app/WindowDocumentView.h"
#include "app/WindowPlacement.h"
#include "app/WindowSettings.h"

MainWindow::MainWindow(Dialogs& dialogs, QWidget* parent)
    : MainWindow(dialogs,
             [](QWidget& window, const MainWindowControls& controls, Dialogs& answers, SolveDisplays& displays) {
                 return std::make_unique<WindowRunObserver>(window, controls, answers, displays);
             },
             parent) {}

MainWindow::MainWindow(Dialogs& dialogs, const SolveController::ObserverMaker& makeObserver, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs) {
    Build(*this);
    controller_ = std::make_unique<SolveController>(*this, Controls(), dialogs_, makeObserver);
    view_ = std::make_unique<WindowDocumentView>(*this, Controls());
    documents_ = std::make_unique<DocumentCommands>(*view_, dialogs_, *controller_);
    liveCheck_ = new EquationLiveCheck(*Page.equationsEdit, [this] { return Page.singleLetterVariablesBox->isChecked(); });
    ConnectControls();
    ConnectSearchSwitch();
    PrepareFirstShow();
}

void MainWindow::ConnectControls() {
    connect(Page.descriptionEdit, &QPlainTextEdit::textChanged, this, &MainWindow::TextEdited);
    connect(Page.valuesEdit, &QLineEdit::textChanged, this, &MainWindow::TextEdited);
    connect(Page.equationsEdit, &QPlainTextEdit::textChanged, this, [this] { view_->EquationsTextChanged(); });
    for (QCheckBox* box : {Page.singleLetterVariablesBox, Page.repeatsAllowedBox, Page.exactDivisionBox})
        connect(box, &QCheckBox::toggled, this, &MainWindow::OptionToggled);
    connect(Page.showSetupButton, &QPushButton::clicked, this, &MainWindow::ShowSavedSetup);
    connect(Solving.exhaustiveButton, &QPushButton::clicked, this, &MainWindow::SolveExhaustive);
    connect(Solving.incrementalButton, &QPushButton::clicked, this, &MainWindow::SolveIncremental);
    connect(Solving.saveCsvButton, &QPushButton::clicked, this, &MainWindow::SaveSolutionsCsv);
    connect(Solving.stopButton, &QPushButton::clicked, this, &MainWindow::StopSolving);

    connect(Menus.newAction, &QAction::triggered, this, &MainWindow::NewProblem);
    connect(Menus.openAction, &QAction::triggered, this, &MainWindow::OpenProblem);
    connect(Menus.saveAction, &QAction::triggered, this, &MainWindow::SaveProblem);
    connect(Menus.saveAsAction, &QAction::triggered, this, &MainWindow::SaveProblemAs);
    connect(Menus.showPostfixAction, &QAction::triggered, this, &MainWindow::ShowPostfix);
    connect(Menus.changeTitleAction, &QAction::triggered, this, &MainWindow::ChangeTitle);
    connect(Menus.pictureAction, &QAction::triggered, this, &MainWindow::ChangePicture);
    connect(Menus.exitAction, &QAction::triggered, this, &MainWindow::Exit);
    connect(Menus.changePictureAction, &QAction::triggered, this, &MainWindow::ChangePicture);
    connect(Menus.countAllAction, &QAction::triggered, this, &MainWindow::CountAllSolutions);
    connect(Page.singleLetterVariablesBox, &QCheckBox::toggled, Menus.forbidLeadingZerosAction, &QAction::setEnabled);
    // The option changes how every line reads.
    connect(Page.singleLetterVariablesBox, &QCheckBox::toggled, liveCheck_, &EquationLiveCheck::CheckNow);
    connect(liveCheck_, &EquationLiveCheck::StatusChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(text);
    });
    connect(Menus.recentFiles, &RecentFiles::OpenRequested, this, [this](const QString& path) {
        if (!RefuseDuringRun()) documents_->LoadProblemFile(path);
    });
    connect(Menus.forbidLeadingZerosAction, &QAction::triggered, this, &MainWindow::ForbidLeadingZeros);
    connect(Menus.guideAction, &QAction::triggered, this, &MainWindow::OpenGuide);
    connect(Page.board, &BoardView::PlaceRequested, this,
            [this](const QString& name, std::optional<QPointF> place) { documents_->PlaceOnBoard(name, place); });
    connect(Page.solutionTable->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.column() > 0) controller_->ShowOnBoard(current.column());
            });
    connect(Page.copyBoardAction, &QAction::triggered, this, &MainWindow::CopyBoard);
    connect(Page.saveBoardAction, &QAction::triggered, this, &MainWindow::SaveBoardPicture);
    connect(Menus.shortcutsAction, &QAction::triggered, this, &MainWindow::ShowShortcuts);
    connect(Menus.aboutAction, &QAction::triggered, this, &MainWindow::ShowAbout);

    // The popup items call their operations directly; those that would change
    // the problem wait until a run has ended.
    const auto item = [this](QAction* action, void (MainWindow::*handler)()) {
        const bool refused = Popup.refusedDuringRun.contains(action);
        connect(action, &QAction::triggered, this, [this, handler, refused] {
            if (refused && RefuseDuringRun()) return;
            (this->*handler)();
        });
    };
    item(Popup.newItem, &MainWindow::NewProblem);
    item(Popup.openItem, &MainWindow::OpenProblem);
    item(Popup.saveItem, &MainWindow::SaveProblem);
    item(Popup.saveAsItem, &MainWindow::SaveProblemAs);
    item(Popup.showPostfixItem, &MainWindow::ShowPostfix);
    item(Popup.changeTitleItem, &MainWindow::ChangeTitle);
    item(Popup.changePictureItem, &MainWindow::ChangePicture);
}

// The search switch, kept in the user's settings under the program's name;
// a search uses every core.
void MainWindow::ConnectSearchSwitch() {
    SearchSettings& search = controller_->Search();
    Menus.pruneSearchAction->setChecked(ProgramSettings().value(QStringLiteral("Search/Prune"), true).toBool());
    search.Prune = Menus.pruneSearchAction->isChecked();
    search.Threads = std::max(1, QThread::idealThreadCount());
    connect(Menus.pruneSearchAction, &QAction::toggled, this, [&search](bool on) {
        search.Prune = on;
        ProgramSettings().setValue(QStringLiteral("Search/Prune"), on);
    });
}

MainWindow::~MainWindow() = default;

void MainWindow::AttachPostfixWindow(PostfixWindow* window) {
    controller_->AttachPostfixWindow(window);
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

QString MainWindow::SamplesFolder() {
    // Beside the guide, installed or in a build tree; the tests' programs
    // lie elsewhere and find the source tree's.
    const QString besideGuide = QFileInfo(AttributionPath()).dir().filePath(QStringLiteral("examples"));
    for (const QString& candidate : {besideGuide, QStringLiteral(ZENTRIX_EXAMPLES_IN_SOURCES)})
        if (QFileInfo(candidate).isDir()) return QFileInfo(candidate).absoluteFilePath();
    return {};
}

// ---------------------------------------------------------------- life cycle

void MainWindow::PrepareFirstShow() {
    WindowDocumentView::ProgramChange quiet(*view_);
    firstActivation_ = true;
    ReflowParagraphs(Page.descriptionEdit);
    SetMarginsAndReflow(Page.introText, 16, 16, 16, 16);
    ReflowParagraphs(Page.introText);
}

void MainWindow::FinishFirstShow() {
    if (!firstActivation_) return;
    WindowDocumentView::ProgramChange quiet(*view_);
    PlaceAtFirstShow();
    SetTitle(QStringLiteral("New"));
    firstActivation_ = false;
    documents_->SetStartFolders(StartFolder(), RememberedFolder().isEmpty() ? SamplesFolder() : QString());
    Page.pages->setCurrentWidget(Page.introPage);
    Solving.stopButton->raise();
    ReflowParagraphs(Page.introText);
    documents_->SetModified(false);
}

// Where the user left the window last time, else at the size that shows the
// base layout, centred; either way on the screen it opens on.
void MainWindow::PlaceAtFirstShow() {
    if (restoreGeometry(RememberedWindowGeometry())) {
        intendedFrame_ = FitOnScreen(*this, Placement::Kept);
    } else {
        // The frames around the pages are known only now that they are laid out.
        GrowingPage::FitWindow(*this, *Page.pages->currentWidget());
        intendedFrame_ = FitOnScreen(*this, Placement::Centred);
    }
    // A window manager frames the window once it is shown; then its title
    // bar's height is known and the frame is fitted again, exactly.
    awaitingFrame_ = !FrameKnown(*this);
    QTimer::singleShot(kFrameWaitMilliseconds, this, [this] { awaitingFrame_ = false; });
}

void MainWindow::FitFramedWindow() {
    if (!awaitingFrame_ || !FrameKnown(*this)) return;
    awaitingFrame_ = false;
    FitFramedOnScreen(*this, intendedFrame_);
}

bool MainWindow::event(QEvent* event) {
    // The one-time set-up runs when the window first becomes visible or active,
    // whichever the platform reports first.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) FinishFirstShow();
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::WindowActivate)
        FitFramedWindow();
    // The solution table's cells and the attribution line take their colours
    // from the palette.
    if (event->type() == QEvent::PaletteChange && controller_) {
        controller_->ShowTable();
        Page.ShowLinkColour(palette());
    }
    return QMainWindow::event(event);
}

bool MainWindow::AskToClose() {
    controller_->RequestStop();
    QCoreApplication::processEvents();
    return documents_->AskToSave();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!AskToClose()) {
        event->ignore();
        return;
    }
    if (controller_->Running()) {
        // The engine is still on the stack below this event: close once it has unwound.
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    if (controller_->Postfix() != nullptr) controller_->Postfix()->close();
    RememberWindowGeometry(saveGeometry());
    event->accept();
}

void MainWindow::Exit() {
    close();
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
    Popup.contextMenu->popup(event->globalPos());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Page.equationsEdit && event->type() == QEvent::FocusOut) {
        // Only a move to another control of this window counts as leaving the editor.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            reason != Qt::MenuBarFocusReason)
            LeaveEquationsEditor();
    } else if (watched == Page.pictureLabel && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
                                           event->type() == QEvent::Drop)) {
        return DropOnPicture(static_cast<QDropEvent*>(event));
    } else if (watched == Page.guideLink && event->type() == QEvent::MouseButtonRelease) {
        OpenGuide();
        return true;
    } else if (watched == Solving.stopButton && controller_ && controller_->BusyPointer()) {
        // The application-wide hourglass would hide the Stop button's own pointer.
        if (event->type() == QEvent::Enter) QApplication::changeOverrideCursor(Qt::ArrowCursor);
        if (event->type() == QEvent::Leave) QApplication::changeOverrideCursor(Qt::WaitCursor);
    }
    return QMainWindow::eventFilter(watched, event);
}

// A variable's name dragged from the board onto the picture view: placed
// there, while a picture is shown.
bool MainWindow::DropOnPicture(QDropEvent* event) {
    const QByteArray name = event->mimeData()->data(QLatin1String(BoardView::kVariableMime));
    if (name.isEmpty() || Page.pictureLabel->pixmap().isNull()) return false;
    event->acceptProposedAction();
    if (event->type() == QEvent::Drop)
        documents_->PlaceOnBoard(QString::fromUtf8(name), PlaceInView(event->position(), Page.pictureLabel->size()));
    return true;
}

void MainWindow::CopyBoard() {
    QGuiApplication::clipboard()->setImage(Page.board->Render());
}

void MainWindow::SaveBoardPicture() {
    FileDialogRequest request;
    request.Title = QStringLiteral("Save the board as a picture");
    request.Filters = {{QStringLiteral("PNG picture (*.png)"), {QStringLiteral("*.png")}}};
    const QString problem = Document().SaveTargetName;
    request.FileName = problem.isEmpty() ? QString() : QFileInfo(problem).dir().filePath(QFileInfo(problem).completeBaseName() + QStringLiteral(".png"));
    request.InitialFolder = Document().InitialFolder;
    request.DefaultExtension = QStringLiteral("png");
    request.ConfirmReplace = true;
    const auto chosen = dialogs_.SaveFile(this, request);
    if (!chosen) return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Page.board->Render().save(&buffer, "PNG");
    std::string error;
    if (!WriteFileAtomically(std::filesystem::path(chosen->toStdString()), std::string_view(bytes.constData(), bytes.size()),
                             error))
        dialogs_.Message(this, QString::fromStdString(error));
}

// ---------------------------------------------------------------- edits

void MainWindow::TextEdited() {
    if (!view_->ProgramChanging()) documents_->SetModified(true);
}

void MainWindow::OptionToggled() {
    if (!view_->ProgramChanging()) documents_->SetModified(true);
}

// A visit to the editor changes nothing: the equations are compiled (which
// resets the solution table) only when they changed since the last compile,
// and the problem counts as modified only when they were edited. A compile
// during a run would replace the equations the engine is reading; the edits
// still count.
void MainWindow::LeaveEquationsEditor() {
    if (view_->EquationsChangedSinceCompile() && !controller_->Running() && !Page.valuesEdit->text().isEmpty()) {
        controller_->CompileOnLeave(EquationLinesForCompile(*Page.equationsEdit), Page.valuesEdit->text().toStdString());
        NoteCompiled();
    }
    if (view_->EquationsEdited()) documents_->SetModified(true);
}

void MainWindow::NoteCompiled() {
    view_->NoteCompiled();
}

void MainWindow::ForbidLeadingZeros() {
    if (Page.singleLetterVariablesBox->isChecked() && AppendLeadingZeroLines(*Page.equationsEdit)) documents_->SetModified(true);
}

void MainWindow::OpenGuide() {
    const QString guide = AttributionPath();
    if (dialogs_.OpenAddress(QUrl::fromLocalFile(guide))) return;
    // Without a browser set up nothing would show: say where the guide is.
    dialogs_.Message(this, QStringLiteral("The user's guide could not be opened: no web browser is set up.\n"
                                          "The guide is the file ") +
                               QDir::toNativeSeparators(guide));
}

// The keys as the actions hold them, so the list stays true to them.
QString MainWindow::ShortcutsText() const {
    const auto keys = [](const QAction* action) {
        QStringList texts;
        for (const QKeySequence& key : action->shortcuts()) texts << key.toString(QKeySequence::NativeText);
        return texts.join(QStringLiteral(" or "));
    };
    const auto name = [](const QAction* action) { return QString(action->text()).remove(QLatin1Char('&')); };
    QStringList lines{QStringLiteral("Keyboard shortcuts"), QString()};
    for (const QAction* action : {Menus.newAction, Menus.openAction, Menus.saveAction, Menus.saveAsAction, Menus.exitAction, Menus.guideAction})
        lines << keys(action) + QStringLiteral("\t") + name(action);
    lines << QStringLiteral("Esc\tStop Solving (while a run goes on)")
          << QStringLiteral("Ctrl+C\tCopy the selected cells of the solution table")
          << QStringLiteral("Tab, Shift+Tab\tThe next or the previous control")
          << QStringLiteral("Alt+F, Alt+O, Alt+H\tThe File, Options and Help menus");
    return lines.join(QLatin1Char('\n'));
}

void MainWindow::ShowShortcuts() {
    dialogs_.Message(this, ShortcutsText());
}

void MainWindow::ShowAbout() {
    dialogs_.Message(this, QStringLiteral("Zentrix, version " ZENTRIX_VERSION "\n"
                                          "A desktop solver for integer puzzles.\n\n") +
                               QStringLiteral("Built with Qt %1, used under the GNU Lesser General Public "
                                              "License, version 3.\n")
                                   .arg(QString::fromLatin1(qVersion())) +
                               QString::fromLatin1(kLicenceText));
}

bool MainWindow::RefuseDuringRun() const {
    return ::RefuseDuringRun(*controller_);
}

// ---------------------------------------------------------------- solving

void MainWindow::SolveExhaustive() {
    if (RefuseDuringRun()) return;
    Solve(SolveEngine::Exhaustive, false);
    AfterRun();
}

void MainWindow::SolveIncremental() {
    if (RefuseDuringRun()) return;
    Solve(SolveEngine::Incremental, false);
    AfterRun();
}

void MainWindow::CountAllSolutions() {
    if (RefuseDuringRun()) return;
    const CountResult count = Solve(SolveEngine::Incremental, true).Count;
    // A window closed during the count goes without it.
    if (count.Ran && !closeAfterRun_) {
        const std::string line = CountLine(count);
        dialogs_.Message(this, QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    }
    AfterRun();
}

RunResult MainWindow::Solve(SolveEngine engine, bool count) {
    NoteCompiled();
    return controller_->Solve(engine, count, Page.valuesEdit->text().toStdString(), EquationLinesForCompile(*Page.equationsEdit));
}

void MainWindow::AfterRun() {
    if (!closeAfterRun_) return;
    closeAfterRun_ = false;
    close();
}

void MainWindow::StopSolving() {
    controller_->RequestStop();
}

void MainWindow::ShowPostfix() {
    PostfixWindow* postfix = controller_->Postfix();
    if (postfix == nullptr) return;
    postfix->show();
    postfix->raise();
    postfix->activateWindow();
}

// ---------------------------------------------------------------- document commands

void MainWindow::NewProblem() {
    documents_->NewProblem();
}

void MainWindow::OpenProblem() {
    documents_->Open();
}

void MainWindow::SaveProblem() {
    documents_->Save();
}

void MainWindow::SaveProblemAs() {
    documents_->SaveAs();
}

void MainWindow::ChangeTitle() {
    documents_->ChangeTitle();
}

void MainWindow::ChangePicture() {
    documents_->ChangePicture();
}

void MainWindow::ShowSavedSetup() {
    documents_->ShowSavedSetup();
}

void MainWindow::SaveSolutionsCsv() {
    if (RefuseDuringRun()) return;
    documents_->ExportSolutionsCsv();
}

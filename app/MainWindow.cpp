/*
 * Builds the main window from its parts and passes the window's events on to them. The constructor
 * creates the controls, then the solve controller, the document view and commands, the live check
 * and the handlers. First-time set-up has two steps: PrepareFirstShow at the end of construction,
 * and FinishFirstShow once the window is shown or activated. Closing stops a run first and, if the
 * engine is still at work, is put off until it has ended.
 */
#include "app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include "app/Dialogs.h"
#include "app/DocumentCommands.h"
#include "app/DocumentHandlers.h"
#include "app/EquationLiveCheck.h"
#include "app/HelpMenu.h"
#include "app/PostfixWindow.h"
#include "app/ProgramFiles.h"
#include "app/SolveHandlers.h"
#include "app/TextUtilities.h"
#include "app/WindowDocumentView.h"
#include "app/WindowSettings.h"

// Passes on the usual observer maker; the other constructor lets a caller supply a different one.
MainWindow::MainWindow(Dialogs& dialogs, QWidget* parent)
    : MainWindow(dialogs,
                 [](QWidget& window, const MainWindowControls& controls, Dialogs& answers, SolveDisplays& displays) {
                     return std::make_unique<WindowRunObserver>(window, controls, answers, displays);
                 },
                 parent) {}

// The handlers connect in this order, which is the order a control's
// signal reaches them: the document's, the solving's, the live check's.
MainWindow::MainWindow(Dialogs& dialogs, const SolveController::ObserverMaker& makeObserver, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs) {
    // Comes first because all the parts below are given references to these controls. The parts
    // likewise build on one another: the document commands need the view and the controller, and
    // the handlers need all three.
    controls_.Build(*this);
    controller_ = std::make_unique<SolveController>(*this, controls_, dialogs_, makeObserver);
    view_ = std::make_unique<WindowDocumentView>(*this, controls_);
    documents_ = std::make_unique<DocumentCommands>(*view_, dialogs_, *controller_);
    const PageControls& page = controls_.Page;
    // Belongs to the editor, its QObject parent, so the window keeps a plain pointer and does not
    // delete it. The option is read through a function, so a check sees the box as it is at that
    // moment.
    liveCheck_ = new EquationLiveCheck(*page.equationsEdit,
                                       [this] { return controls_.Page.singleLetterVariablesBox->isChecked(); });
    documentHandlers_ =
        std::make_unique<DocumentHandlers>(*this, controls_, *view_, *documents_, *controller_, dialogs_);
    solveHandlers_ = std::make_unique<SolveHandlers>(*this, controls_, *controller_, *view_, *documents_, dialogs_);
    ConnectHelpMenu(*this, controls_.Menus, dialogs_);
    // Going through close() brings Exit to closeEvent, with the same question about saving as the
    // window's own close button.
    connect(controls_.Menus.exitAction, &QAction::triggered, this, [this] { close(); });
    // The option changes how every line reads.
    connect(page.singleLetterVariablesBox, &QCheckBox::toggled, liveCheck_, &EquationLiveCheck::CheckNow);
    connect(liveCheck_, &EquationLiveCheck::StatusChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(text);
    });
    PrepareFirstShow();
}

// Defined here, where the types behind the unique pointers are complete, as their deletion
// requires.
MainWindow::~MainWindow() = default;

void MainWindow::AttachPostfixWindow(PostfixWindow* window) {
    controller_->AttachPostfixWindow(window);
}

void MainWindow::OpenFileFromCommandLine(const QString& path) {
    documents_->OpenFileFromCommandLine(path);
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

// Sets the flag that lets FinishFirstShow run once. The guard object lives to the end of the
// function and so covers all the text changes below it.
void MainWindow::PrepareFirstShow() {
    WindowDocumentView::ProgramChange quiet(*view_);
    firstActivation_ = true;
    ReflowParagraphs(controls_.Page.descriptionEdit);
    SetMarginsAndReflow(controls_.Page.introText, 16, 16, 16, 16);
    ReflowParagraphs(controls_.Page.introText);
}

void MainWindow::FinishFirstShow() {
    // Show and WindowActivate can both arrive; the later one finds the flag cleared and changes
    // nothing.
    if (!firstActivation_) return;
    WindowDocumentView::ProgramChange quiet(*view_);
    const PageControls& page = controls_.Page;
    // Measures the page that is in front now; the switch to the Introduction page comes further
    // down.
    placement_.Place(*this, RememberedWindowGeometry(), *page.pages->currentWidget());
    SetTitle(QStringLiteral("New"));
    firstActivation_ = false;
    // The samples folder is passed on only when no folder is remembered; otherwise the second
    // argument is empty.
    documents_->SetStartFolders(StartFolder(), RememberedFolder().isEmpty() ? SamplesFolder() : QString());
    page.pages->setCurrentWidget(page.introPage);
    controls_.Solving.stopButton->raise();
    ReflowParagraphs(page.introText);
    // Stands last so that setting the title and reflowing the text cannot leave the new document
    // marked as changed.
    documents_->SetModified(false);
}

bool MainWindow::event(QEvent* event) {
    // The one-time set-up runs when the window first becomes visible or active,
    // whichever the platform reports first.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) FinishFirstShow();
    // Activation passes both tests, and in this order the window has been placed before its frame
    // is looked at.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::WindowActivate)
        placement_.FrameMayBeKnown(*this);
    // The solution table's cells and the attribution line take their colours
    // from the palette.
    if (event->type() == QEvent::PaletteChange && controller_) {
        // The controller is tested above because a palette change can arrive while the constructor
        // is still at work and there is no controller yet.
        controller_->ShowTable();
        controls_.Page.ShowLinkColour(palette());
    }
    return QMainWindow::event(event);
}

// The stop request goes out before the question about saving, so a user who then cancels keeps the
// window but not the run.
void MainWindow::closeEvent(QCloseEvent* event) {
    controller_->RequestStop();
    QCoreApplication::processEvents();
    if (!documents_->AskToSave()) {
        event->ignore();
        return;
    }
    if (controller_->Running()) {
        // The engine is still on the stack below this event: close once it has unwound.
        solveHandlers_->CloseAfterRun();
        event->ignore();
        return;
    }
    if (controller_->Postfix() != nullptr) controller_->Postfix()->close();
    // Reached only when the window really closes, so a cancelled or postponed close stores no
    // geometry.
    RememberWindowGeometry(saveGeometry());
    event->accept();
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
    controls_.Popup.contextMenu->popup(event->globalPos());
}

// Most events handled here still go on to the base class, so the watched control gets them too. A
// click on the guide link ends here, and for drags over the picture the handler's result decides.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const PageControls& page = controls_.Page;
    const QEvent::Type type = event->type();
    if (watched == page.equationsEdit && type == QEvent::FocusOut) {
        // Only a move to another control of this window counts as leaving the editor.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Tab or a mouse click on another control gives a different reason and passes this test.
        // Switching to another program or opening a menu does not, so a half-typed equation is
        // left alone.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            reason != Qt::MenuBarFocusReason)
            solveHandlers_->LeaveEquationsEditor();
    } else if (watched == page.pictureLabel &&
               (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)) {
        // The drag enter and drag move events derive from QDropEvent, so one cast serves all three
        // types.
        return documentHandlers_->DropOnPicture(static_cast<QDropEvent*>(event));
    } else if (watched == page.guideLink && type == QEvent::MouseButtonRelease) {
        OpenGuide(*this, dialogs_);
        return true;
    } else if (watched == controls_.Solving.stopButton && controller_ && controller_->BusyPointer()) {
        // The application-wide hourglass would hide the Stop button's own pointer.
        if (type == QEvent::Enter) QApplication::changeOverrideCursor(Qt::ArrowCursor);
        // changeOverrideCursor swaps the current override pointer and adds none, so the single
        // restore that ends the hourglass still matches.
        if (type == QEvent::Leave) QApplication::changeOverrideCursor(Qt::WaitCursor);
    }
    return QMainWindow::eventFilter(watched, event);
}

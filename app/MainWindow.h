#pragma once

#include <memory>

#include <QMainWindow>
#include <QString>

#include "app/MainWindowControls.h"
#include "app/SolveController.h"
#include "app/WindowPlacement.h"

class Dialogs;
class DocumentCommands;
class DocumentHandlers;
class EquationLiveCheck;
class PostfixWindow;
class SolveHandlers;
class WindowDocumentView;
struct DocumentState;

// The main window: its controls laid out (app/MainWindowControls), and its
// life cycle: the first show, the close, the popup menu and the events of
// its controls. What the controls do is the handlers': those of the problem
// as a document (app/DocumentHandlers) go to the document commands
// (app/DocumentCommands), which move the problem between the window and its
// files through the window's document view (app/WindowDocumentView); those
// of solving (app/SolveHandlers) go to the solve controller
// (app/SolveController), which starts the runs and compiles, shows them and
// holds the solution table; Help's are app/HelpMenu.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Dialogs& dialogs, QWidget* parent = nullptr);
    // With an observer of runs of the test's own kind.
    MainWindow(Dialogs& dialogs, const SolveController::ObserverMaker& makeObserver, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The postfix window is created after the main window; it receives every
    // listing from then on.
    void AttachPostfixWindow(PostfixWindow* window);
    // A problem file named at program start, opened as File > Open does.
    void OpenFileFromCommandLine(const QString& path);

    // The parts, to drive the window as a user would.
    const MainWindowControls& Controls() const { return controls_; }
    SolveController& Controller() { return *controller_; }
    SolveHandlers& Solving() { return *solveHandlers_; }
    DocumentCommands& Documents() { return *documents_; }
    const DocumentState& Document() const;
    EquationLiveCheck& LiveCheck() { return *liveCheck_; }
    // The title is the caption of the Problems page.
    QString Title() const;
    void SetTitle(const QString& title);

protected:
    bool event(QEvent* event) override;
    // Stops a run and asks to save a modified problem; the window stays open
    // when the user cancels, and until a run still on the stack has returned.
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The leave of the equations editor, drops on the picture, a click on
    // the attribution line, the pointer over the Stop button.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lays the texts out and arms the one-time set-up of the first show.
    void PrepareFirstShow();
    // The one-time set-up once the window is first shown or activated: fits
    // it to its screen and shows the Introduction page.
    void FinishFirstShow();

    Dialogs& dialogs_;
    MainWindowControls controls_;
    std::unique_ptr<SolveController> controller_;
    std::unique_ptr<WindowDocumentView> view_;
    std::unique_ptr<DocumentCommands> documents_;
    EquationLiveCheck* liveCheck_ = nullptr;  // the equations editor's child
    std::unique_ptr<DocumentHandlers> documentHandlers_;
    std::unique_ptr<SolveHandlers> solveHandlers_;
    FirstShowPlacement placement_;
    bool firstActivation_ = false;
};

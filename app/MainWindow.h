#pragma once

#include <functional>
#include <memory>

#include <QMainWindow>
#include <QString>

#include "run/RunResult.h"
#include "app/MainWindowControls.h"
#include "app/SolveController.h"

class Dialogs;
class QDropEvent;
class DocumentCommands;
class EquationLiveCheck;
class PostfixWindow;
class WindowDocumentView;
struct DocumentState;

// The main window: its controls laid out (app/MainWindowControls), and the
// handlers of its controls and commands, each a short forward to the part
// that does the work: the solve controller (app/SolveController), which
// starts the runs and compiles, shows them and holds the solution table, and
// the document commands
// (app/DocumentCommands), which move the problem between the window and its
// files through the window's document view (app/WindowDocumentView). Its
// controls are its own (a private base, so its code names them directly);
// others read them through Controls().
class MainWindow : public QMainWindow, private MainWindowControls {
    Q_OBJECT
public:
    explicit MainWindow(Dialogs& dialogs, QWidget* parent = nullptr);
    // With an observer of runs of the test's own kind.
    MainWindow(Dialogs& dialogs, const SolveController::ObserverMaker& makeObserver, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The postfix window is created after the main window; it receives every
    // listing from then on.
    void AttachPostfixWindow(PostfixWindow* window);
    SolveController& Controller() { return *controller_; }
    EquationLiveCheck& LiveCheck() { return *liveCheck_; }
    DocumentCommands& Documents() { return *documents_; }
    // The widgets, to drive the window as a user would.
    const MainWindowControls& Controls() const { return *this; }
    const DocumentState& Document() const;

    // The title is the caption of the Problems page.
    QString Title() const;
    void SetTitle(const QString& title);
    // A problem file named at program start, opened as File > Open does.
    void OpenFileFromCommandLine(const QString& path);
    // Where the attribution line points: the manual page shipped with the program.
    static QString AttributionPath();
    // The sample problems' folder, where File > Open starts the first time;
    // empty when there is none.
    static QString SamplesFolder();

    // ---- What the controls and commands do
    // The one-time set-up once the window is first shown or activated: fits
    // it to its screen and shows the Introduction page.
    void FinishFirstShow();
    // Stops a run and asks to save a modified problem; false when the user
    // cancels (the window then stays open).
    bool AskToClose();
    // An edit of the description or the values, or a toggled option box:
    // the problem counts as modified, unless the program made the change.
    void TextEdited();
    void OptionToggled();
    // The equations editor lost the focus to another control: compiles the
    // equations if they changed since their last compile.
    void LeaveEquationsEditor();
    // Opens the user's guide in the browser, or says where it is.
    void OpenGuide();
    // Help > Keyboard Shortcuts and Help > About, in message boxes.
    void ShowShortcuts();
    // The board's popup: the board as a picture, to the clipboard or a PNG file.
    void CopyBoard();
    void SaveBoardPicture();
    void ShowAbout();
    QString ShortcutsText() const;
    // Zentrix's own terms, as About tells them.
    static constexpr char kLicenceText[] =
        "Licence: no licence has been stated for Zentrix yet; ask its authors before you pass it on.";
    // Compiles the equations and runs one engine over the values.
    void SolveExhaustive();
    void SolveIncremental();
    // Runs the incremental engine past the table's 100 and shows the number
    // of distinct solutions in a message box.
    void CountAllSolutions();
    void StopSolving();
    void SaveSolutionsCsv();
    // Fills values, equations and options from the file last read.
    void ShowSavedSetup();
    void ShowPostfix();
    void Exit();
    // Appends an "X<>0" line for the first letter of every word that has
    // none yet (single-letter variables only).
    void ForbidLeadingZeros();
    // The document commands: New, Open, Save, Save As, the title and the picture.
    void NewProblem();
    void OpenProblem();
    void SaveProblem();
    void SaveProblemAs();
    void ChangeTitle();
    void ChangePicture();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls' signals to the handlers.
    void ConnectControls();
    void ConnectSearchSwitch();
    // Lays the texts out and arms the one-time set-up of the first show.
    void PrepareFirstShow();
    void PlaceAtFirstShow();
    // Once a window manager has framed the window: its frame fitted on screen.
    void FitFramedWindow();
    // How long a window manager may take to frame the window.
    static constexpr int kFrameWaitMilliseconds = 3000;

    bool RefuseDuringRun() const;
    bool DropOnPicture(QDropEvent* event);
    // The equations as a run or a leave of their editor last compiled them.
    void NoteCompiled();
    // A solve command with the values field and the editor's lines.
    RunResult Solve(SolveEngine engine, bool count);
    void AfterRun();

    Dialogs& dialogs_;
    std::unique_ptr<SolveController> controller_;
    std::unique_ptr<WindowDocumentView> view_;
    std::unique_ptr<DocumentCommands> documents_;
    EquationLiveCheck* liveCheck_ = nullptr;  // the equations editor's child
    bool firstActivation_ = false;
    bool awaitingFrame_ = false;
    QPoint intendedFrame_;  // where the first show meant the frame to be
    bool closeAfterRun_ = false;
};

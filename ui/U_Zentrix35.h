#pragma once

#include <functional>
#include <memory>

#include <QMainWindow>
#include <QString>

#include "ui/MainWindowControls.h"

class TDialogs;
class TDocumentCommands;
class TEquationLiveCheck;
class TPostFixForm;
class TSolveSession;
class TWindowDocumentView;
class TWindowSolveHost;
struct TDocumentState;

// The main window: its controls laid out (ui/MainWindowControls), and the
// handlers of its controls and commands, each a short forward to the part
// that does the work: the solve host (ui/WindowSolveHost), which owns the
// solver session and shows its runs, and the document commands
// (ui/DocumentCommands), which move the problem between the window and its
// files through the window's document view (ui/WindowDocumentView). Its
// controls are its own (a private base, so its code names them directly);
// others read them through Controls().
class TForm1 : public QMainWindow, private TForm1Controls {
    Q_OBJECT
public:
    // Makes the window's solve host: a test may make one of its own kind.
    using TSolveHostMaker =
        std::function<std::unique_ptr<TWindowSolveHost>(QWidget& window, const TForm1Controls&, TDialogs&)>;

    explicit TForm1(TDialogs& dialogs, QWidget* parent = nullptr);
    TForm1(TDialogs& dialogs, const TSolveHostMaker& makeHost, QWidget* parent = nullptr);
    ~TForm1() override;

    // The postfix window is created after the main window; it receives every
    // listing from then on.
    void AttachPostFixForm(TPostFixForm* form);
    TSolveSession& Session();
    TWindowSolveHost& Host() { return *host_; }
    TEquationLiveCheck& LiveCheck() { return *liveCheck_; }
    TDocumentCommands& Documents() { return *documents_; }
    // The widgets, to drive the window as a user would.
    const TForm1Controls& Controls() const { return *this; }
    const TDocumentState& Document() const;

    // The title is the caption of the Problems page.
    QString Title() const;
    void SetTitle(const QString& title);
    // A problem file named at program start, opened as File > Open does.
    void OpenFileFromCommandLine(const QString& path);
    // Where the attribution line points: the manual page shipped with the program.
    static QString AttributionPath();

    // ---- Event handlers
    void FormActivate();
    bool FormCloseQuery();
    void CaseChange();
    void BoxClick();
    void EquEdtChange();
    void StaticText1Click();
    void ZentrixSolveBtnClick();
    void IncSolveBtnClick();
    // Runs the incremental engine past the table's 100 and shows the number
    // of distinct solutions in a message box.
    void CountAllActionExecute();
    void StopBtnClick();
    void SaveCSVBtnClick();
    void ShowSetupBtnClick();
    void PostfixExecute();
    void Exit1Click();
    void ForbidLeadingZerosClick();
    void NewActionExecute();
    void LoadActionExecute();
    void SaveActionExecute();
    void SaveAsActionExecute();
    void ChangeTitle1Click();
    void AddimageClick();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls' signals to the handlers.
    void ConnectControls();
    void ConnectSearchSwitch();
    void FormCreate();

    bool RefuseDuringRun() const;
    // The equations as a run or a leave of their editor last compiled them.
    void NoteCompiled();
    void AfterRun();

    TDialogs& dialogs_;
    std::unique_ptr<TWindowSolveHost> host_;
    std::unique_ptr<TWindowDocumentView> view_;
    std::unique_ptr<TDocumentCommands> documents_;
    TEquationLiveCheck* liveCheck_ = nullptr;  // the equations editor's child
    QString compiledEquations_;                // the editor's text at the last compile
    bool firstActivation_ = false;
    bool closeAfterRun_ = false;
};

#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include "ui/Dialogs.h"
#include "core/LineList.h"
#include "docs/ProblemDocument.h"
#include "docs/pictures/Pictures.h"
#include "core/SolveHost.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class TMemo;
class TPostFixForm;
class TSolveSession;

// The main window's controls and commands (objectName equals the member
// name). Built once by the window; the pointers never change afterwards.
struct TForm1Controls {
    QTabWidget* PageControl1 = nullptr;
    QWidget* IntroSheet = nullptr;
    TMemo* Memo2 = nullptr;
    QWidget* ProbSheet = nullptr;
    TMemo* Memo1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* FileNameLbl = nullptr;
    QLabel* Solution = nullptr;
    QTableWidget* SolutionGrid = nullptr;
    QPushButton* ShowSetupBtn = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Digitsedt = nullptr;
    QCheckBox* VarSingle = nullptr;
    QCheckBox* RepeatBox = nullptr;
    QCheckBox* DivideBox = nullptr;
    QLabel* Label2 = nullptr;
    TMemo* EquEdt = nullptr;
    QPushButton* ZentrixSolveBtn = nullptr;
    QPushButton* IncSolveBtn = nullptr;
    QPushButton* StopBtn = nullptr;
    QPushButton* SaveCSVBtn = nullptr;
    QLabel* Label3 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* FirstSoltimeLbl = nullptr;
    QLabel* StaticText1 = nullptr;

    // Named commands, disabled together during a run.
    QAction* NewAction = nullptr;
    QAction* LoadAction = nullptr;
    QAction* SaveAction = nullptr;
    QAction* SaveAsAction = nullptr;
    QAction* Postfix = nullptr;
    QAction* CloseTab = nullptr;
    QAction* TitleAction = nullptr;
    QAction* ImageAction = nullptr;
    QList<QAction*> ActionList1;
    // Menu items that call their operations directly.
    QAction* Exit1 = nullptr;
    QAction* AddImage1 = nullptr;
    QAction* CountAllAction = nullptr;  // Options > Count All Solutions
    // Checked: runs leave out the branches that cannot hold a solution.
    // Remembered between sessions.
    QAction* PruneSearch = nullptr;
    QMenu* PopupMenu1 = nullptr;
    // Options > "Forbid Leading Zeros": available with single-letter variables.
    QAction* ForbidLeadingZeros = nullptr;
    // Commands outside ActionList1 that would change the problem under a run:
    // disabled with it, so they do not look available while refused.
    QList<QAction*> RunRefused;
};

// The document state of the main window.
struct TDocumentState {
    QString ProblemFileName;
    QString SaveTargetName;
    QString PictureFileName;
    // The last problem file read; its values, equations and options are
    // shown only when the user asks (prefill question or ShowSetupBtn).
    TProblemSetup SavedSetup;
    TProblemPicture ShownPicture;
    bool Modified = false;
    bool FirstActivation = false;
    QString InitialFolder;  // where the three file dialogs start
};

// How a Save ended, for AskToSave.
enum class TSaveOutcome { Written, NotWritten, Failed };

// The main window. It owns the solver session and is its host: the session's
// progress, messages and state switches arrive here and go to the widgets. All
// questions go through the dialogs object it was given. Its controls and
// document state are its own (private bases, so its code names them
// directly); others read them through Controls() and Document().
class TForm1 : public QMainWindow, public TSolveHost, private TForm1Controls, private TDocumentState {
    Q_OBJECT
public:
    explicit TForm1(TDialogs& dialogs, QWidget* parent = nullptr);
    ~TForm1() override;

    // The postfix window is created after the main window; it receives every
    // listing from then on.
    void AttachPostFixForm(TPostFixForm* form);
    TSolveSession& Session() { return *session_; }
    // The widgets, to drive the window as a user would.
    const TForm1Controls& Controls() const { return *this; }
    const TDocumentState& Document() const { return *this; }

    // The problem is now the file at path, or no file when path is empty:
    // ProblemFileName and SaveTargetName name it, the file label shows its
    // name (without a file the label keeps its text), and Modified is set
    // as given.
    void SetCurrentFile(const QString& path, bool modified = false);
    // Modified, and the caption's modified marker with it.
    void SetModified(bool modified);

    // The title is the caption of the Problems page.
    QString Title() const;
    void SetTitle(const QString& title);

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

    // A solution of the table as its equations read with the values put in
    // (the tooltip of its header); empty for a column that holds none.
    QString SolutionTooltip(int column) const;

    // ---- Document commands
    bool AskToSave();
    void NewActionExecute();
    void NewProblem();
    void LoadActionExecute();
    void LoadProblemFile(const QString& path);
    // A problem file named at program start (a file manager's "open with"):
    // opened as a file chosen in File > Open is.
    void OpenFileFromCommandLine(const QString& path);
    void SaveActionExecute();
    void SaveAsActionExecute();
    void ChangeTitle1Click();
    void AddimageClick();
    void ExportSolutionsCsv();

    // The equations editor's lines, split on line breaks, every other character kept.
    QStringList EquationEditorLines() const;
    // Where the attribution line points: the manual page shipped with the program.
    static QString AttributionPath();

    // ---- TSolveHost
    void ShowMessage(std::string_view text) override;
    void ShowSummary(std::string_view text) override;
    void SetProgressText(std::string_view text) override;
    void SetProgressMaximum(std::int32_t maximum) override;
    void SetProgressPosition(std::int32_t position) override;
    void SetFirstSolutionText(std::string_view text) override;
    void PumpEvents() override;
    bool OptionChecked(TSolveOption which) const override;
    void SetSolvingState(bool solving) override;
    void SetBusyPointer(bool busy) override;
    void PostfixListingChanged() override;
    void SolutionTableChanged() override;
    void SetSaveCsvEnabled(bool enabled) override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Program-made changes to the editors and boxes do not count as edits
    // while one of these is alive.
    class TProgramChange {
    public:
        explicit TProgramChange(TForm1& form) : form_(form) { ++form_.programChanges_; }
        ~TProgramChange() { --form_.programChanges_; }
        TProgramChange(const TProgramChange&) = delete;
        TProgramChange& operator=(const TProgramChange&) = delete;

    private:
        TForm1& form_;
    };

    // Layout (U_Zentrix35Layout.cpp).
    void BuildControls();
    void BuildIntroSheet();
    void BuildProbSheet();
    void BuildSolveControls();
    void BuildMenus();
    void BuildPopupMenu();
    void FormCreate();
    void BuildFormatCommands(QMenu* options);  // FormatCommands.cpp

    // A run reads the problem: commands that would change it wait until it ends.
    bool RefuseDuringRun() const;
    void AfterRun();
    void ShowSolutionGrid();
    void ShowPicture();
    void ClearPicture();
    void ResetForRead();
    void ApplyReadSetup(TProblemSetup setup, const TProblemPicture& picture);
    TProblemSetup SetupFromWindow() const;
    // The problem file and the shown picture beside it.
    TWriteResult WriteWindowTo(const QString& path) const;
    TSaveOutcome Save();
    TSaveOutcome SaveAs();
    TSaveOutcome WriteTo(const QString& path);
    TFileDialogRequest OpenRequest(const QString& title, int selectedFilter, const QString& fileName) const;
    TLineList EquationLinesForCompile() const;
    QTableWidgetItem* NewSolutionGridItem(int row);
    void KeepSolvedEquations();

    TDialogs& dialogs_;
    std::unique_ptr<TSolveSession> session_;
    TPostFixForm* postFixForm_ = nullptr;
    int programChanges_ = 0;
    bool busyPointer_ = false;
    bool solvingShown_ = false;
    bool showSetupBeforeRun_ = false;  // ShowSetupBtn's state when the run began
    bool closeAfterRun_ = false;
    // The equations and the single-letter option of the last run, which the
    // solutions in the table satisfy.
    TLineList solvedLines_;
    bool solvedSingle_ = true;
};

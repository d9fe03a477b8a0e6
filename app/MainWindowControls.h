#pragma once

#include <QList>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPalette;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;
class PaddedTextEdit;
class RecentFiles;

// The main window's controls and commands, and their layout (objectName
// equals the member name). Built once by the window, which connects them to
// its handlers; the pointers never change afterwards.
struct MainWindowControls {
    // Builds the pages, the controls and the menus into the window, in the
    // window's initial state; the window filters the events of EquEdt,
    // StaticText1 and StopBtn.
    void Build(QMainWindow& window);
    // The attribution line in the link colour of the window's palette, as
    // it is now (the window calls it again when its palette changes).
    void ShowLinkColour(const QPalette& windowPalette);

    QTabWidget* PageControl1 = nullptr;
    QWidget* IntroSheet = nullptr;
    PaddedTextEdit* Memo2 = nullptr;
    QWidget* ProbSheet = nullptr;
    PaddedTextEdit* Memo1 = nullptr;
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
    PaddedTextEdit* EquEdt = nullptr;
    QPushButton* ZentrixSolveBtn = nullptr;
    QPushButton* IncSolveBtn = nullptr;
    QPushButton* StopBtn = nullptr;
    QPushButton* SaveCSVBtn = nullptr;
    QLabel* Label3 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    // Under the bar: the run's elapsed time with the time left or its rate.
    QLabel* ProgressTimeLbl = nullptr;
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
    // File > Recent Files: its menu and the list that fills it.
    QMenu* RecentFilesMenu = nullptr;
    ::RecentFiles* RecentFiles = nullptr;
    QAction* CountAllAction = nullptr;  // Options > Count All Solutions
    // Checked: runs leave out the branches that cannot hold a solution.
    // Remembered between sessions.
    QAction* PruneSearch = nullptr;
    QMenu* PopupMenu1 = nullptr;
    // Its items: the window's commands, called directly.
    QAction* New1 = nullptr;
    QAction* Load1 = nullptr;  // F3
    QAction* Save1 = nullptr;
    QAction* SaveAs1 = nullptr;  // F2
    QAction* ShowPostFix1 = nullptr;
    QAction* ChangeTitle1 = nullptr;
    QAction* AddImage2 = nullptr;
    // Options > "Forbid Leading Zeros": available with single-letter variables.
    QAction* ForbidLeadingZeros = nullptr;
    // Commands outside ActionList1 that would change the problem under a run:
    // disabled with it, so they do not look available while refused.
    QList<QAction*> RunRefused;

private:
    void BuildIntroSheet();
    void BuildProbSheet(QMainWindow& window);
    void BuildSolveControls(QMainWindow& window);
    void BuildMenus(QMainWindow& window);
    void BuildPopupMenu(QMainWindow& window);
};

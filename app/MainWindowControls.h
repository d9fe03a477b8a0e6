#pragma once

#include <QList>

#include "app/NumberedTextEdit.h"
#include "app/SolutionTableView.h"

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
class QTableView;
class QWidget;
class BoardView;
class NumberedTextEdit;
class PaddedTextEdit;
class RecentFiles;

// The main window's controls and commands, and their layout. Each keeps the
// control name it always had as its objectName (PageControl1, Memo1, EquEdt,
// ...): the page layout and the tests find controls by it.
// Built once by the window, which connects them to its handlers; the
// pointers never change afterwards.
struct MainWindowControls {
    // Builds the pages, the controls and the menus into the window, in the
    // window's initial state; the window filters the events of equationsEdit,
    // guideLink and stopButton.
    void Build(QMainWindow& window);
    // The attribution line in the link colour of the window's palette, as
    // it is now (the window calls it again when its palette changes).
    void ShowLinkColour(const QPalette& windowPalette);

    QTabWidget* pages = nullptr;
    QWidget* introPage = nullptr;
    PaddedTextEdit* introText = nullptr;
    QWidget* problemPage = nullptr;
    PaddedTextEdit* descriptionEdit = nullptr;
    QLabel* pictureLabel = nullptr;
    QLabel* fileNameLabel = nullptr;
    QLabel* solutionsLabel = nullptr;
    // Shows the solve controller's table model (app/SolutionTableModel).
    SolutionTableView* solutionTable = nullptr;
    // Under the table: the solution picked there, drawn as the puzzle.
    BoardView* board = nullptr;
    QAction* copyBoardAction = nullptr;
    QAction* saveBoardAction = nullptr;
    QPushButton* showSetupButton = nullptr;
    QLabel* valuesLabel = nullptr;
    QLineEdit* valuesEdit = nullptr;
    QCheckBox* singleLetterVariablesBox = nullptr;
    QCheckBox* repeatsAllowedBox = nullptr;
    QCheckBox* exactDivisionBox = nullptr;
    QLabel* equationsLabel = nullptr;
    // Its lines numbered, as the messages about them count.
    NumberedTextEdit* equationsEdit = nullptr;
    QPushButton* exhaustiveButton = nullptr;
    QPushButton* incrementalButton = nullptr;
    QPushButton* stopButton = nullptr;
    QPushButton* saveCsvButton = nullptr;
    QLabel* progressLabel = nullptr;
    QProgressBar* progressBar = nullptr;
    // Under the bar: the run's elapsed time with the time left or its rate.
    QLabel* progressTimeLabel = nullptr;
    QLabel* firstSolutionLabel = nullptr;
    QLabel* guideLink = nullptr;

    // Named commands, disabled together during a run.
    QAction* newAction = nullptr;
    QAction* openAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* saveAsAction = nullptr;
    QAction* showPostfixAction = nullptr;
    QAction* closeTabAction = nullptr;
    QAction* changeTitleAction = nullptr;
    QAction* pictureAction = nullptr;
    QList<QAction*> problemActions;
    // Menu items that call their operations directly (File > Exit, Options >
    // Add/Change Image).
    QAction* exitAction = nullptr;
    QAction* changePictureAction = nullptr;
    // File > Recent Files: its menu and the list that fills it.
    QMenu* recentFilesMenu = nullptr;
    RecentFiles* recentFiles = nullptr;
    QAction* countAllAction = nullptr;  // Options > Count All Solutions
    // Checked: runs leave out the branches that cannot hold a solution.
    // Remembered between sessions.
    QAction* pruneSearchAction = nullptr;
    // The window's right-click menu; its items are the window's commands,
    // called directly.
    QMenu* contextMenu = nullptr;
    QAction* newItem = nullptr;
    QAction* openItem = nullptr;  // F3
    QAction* saveItem = nullptr;
    QAction* saveAsItem = nullptr;  // F2
    QAction* showPostfixItem = nullptr;
    QAction* changeTitleItem = nullptr;
    QAction* changePictureItem = nullptr;
    // Options > "Forbid Leading Zeros": available with single-letter variables.
    QAction* forbidLeadingZerosAction = nullptr;
    // Help: the user's guide (F1, as the attribution line), the keys, About.
    QAction* guideAction = nullptr;
    QAction* shortcutsAction = nullptr;
    QAction* aboutAction = nullptr;
    // Commands outside problemActions that would change the problem under a run:
    // disabled with it, so they do not look available while refused.
    QList<QAction*> refusedDuringRun;

private:
    void BuildIntroPage();
    void BuildProblemPage(QMainWindow& window);
    void BuildSolveControls(QMainWindow& window);
    void BuildMenus(QMainWindow& window);
    void BuildContextMenu(QMainWindow& window);
    void SetTabOrder();
};

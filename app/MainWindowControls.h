#pragma once

#include "app/MainWindowMenus.h"
#include "app/NumberedTextEdit.h"
#include "app/SolutionTableView.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPalette;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;
class BoardView;
class PaddedTextEdit;

// The main window's controls, grouped by where they live, and their layout.
// Each keeps the control name it always had as its objectName (PageControl1,
// Memo1, EquEdt, ...): the page layout and the tests find controls by it.
// Built once by the window, which connects them to its handlers; the
// pointers never change afterwards.

// The pages and the problem's fields on them: the page control with the
// Introduction and the Problems page, the description, picture, values,
// options and equations, the solution table and the board under it, and the
// attribution line under the pages.
struct PageControls {
    // Builds the pages into the window; the window filters the events of
    // equationsEdit, pictureLabel and guideLink.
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
    // Under the table: the solution picked there, drawn as the puzzle; its
    // popup copies or saves it as a picture.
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
    QLabel* guideLink = nullptr;
};

// On the Problems page under the equations and the table: the solve
// buttons, Stop over them, the CSV export, and the run's progress.
struct SolveControls {
    // Builds them onto the Problems page (after its fields, so Stop covers
    // the buttons); the window filters the events of stopButton.
    void Build(QMainWindow& window, QWidget& problemPage);

    QPushButton* exhaustiveButton = nullptr;
    QPushButton* incrementalButton = nullptr;
    QPushButton* stopButton = nullptr;
    QPushButton* saveCsvButton = nullptr;
    QLabel* progressLabel = nullptr;
    QProgressBar* progressBar = nullptr;
    // Under the bar: the run's elapsed time with the time left or its rate.
    QLabel* progressTimeLabel = nullptr;
    QLabel* firstSolutionLabel = nullptr;
};

// Every control of the main window.
struct MainWindowControls {
    // Builds the pages, the controls and the menus into the window, in the
    // window's initial state, at the size that shows the Problems page whole.
    void Build(QMainWindow& window);
    // The commands disabled while a run goes on.
    QList<QAction*> DisabledDuringRun() const;

    PageControls Page;
    SolveControls Solving;
    MenuCommands Menus;
    PopupCommands Popup;
};

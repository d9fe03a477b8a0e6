#pragma once

#include <QList>

class QAction;
class QMainWindow;
class QMenu;
class RecentFiles;

// The main window's menus and their commands: the menu bar (File, Options,
// Help) and the window's right-click menu. Each action keeps its control
// name as its objectName (NewAction, LoadAction, New1, ...).

// The menu bar's commands.
struct MenuCommands {
    // Builds File, Options and Help into the window's menu bar, with their
    // actions; Forbid Leading Zeros starts available as the single-letter
    // option stands.
    void Build(QMainWindow& window, bool singleLetterVariables);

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
    // Options > "Forbid Leading Zeros": available with single-letter variables.
    QAction* forbidLeadingZerosAction = nullptr;
    // Help: the user's guide (F1, as the attribution line), the keys, About.
    QAction* guideAction = nullptr;
    QAction* shortcutsAction = nullptr;
    QAction* aboutAction = nullptr;
    // Commands outside problemActions that would change the problem under a
    // run: disabled with it, so they do not look available while refused.
    QList<QAction*> refusedDuringRun;
};

// The window's right-click menu; its items are the window's commands,
// called directly.
struct PopupCommands {
    // Builds the menu with its items; the window pops it up.
    void Build(QMainWindow& window);

    QMenu* contextMenu = nullptr;
    QAction* newItem = nullptr;
    QAction* openItem = nullptr;  // F3
    QAction* saveItem = nullptr;
    QAction* saveAsItem = nullptr;  // F2
    QAction* showPostfixItem = nullptr;
    QAction* changeTitleItem = nullptr;
    QAction* changePictureItem = nullptr;
    // The items that would change the problem: refused, and disabled, while
    // a run goes on.
    QList<QAction*> refusedDuringRun;
};

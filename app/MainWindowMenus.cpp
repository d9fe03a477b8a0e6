// Building the main window's menus; the window connects their items to its
// handlers. Every item has its mnemonic (the "&" marks it; the caption reads
// the same).
#include "app/MainWindowMenus.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "app/RecentFiles.h"

namespace {

QAction* NamedAction(QMainWindow& window, const char* name, const QString& text) {
    auto* action = new QAction(text, &window);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QMenu* NamedMenu(QMainWindow& window, const char* name, const QString& title) {
    QMenu* menu = window.menuBar()->addMenu(title);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

// The standard keys of a document program come with the two of the window's
// own, F3 and F2, shown first.
void BuildFileMenu(MenuCommands& menus, QMainWindow& window) {
    menus.newAction = NamedAction(window, "NewAction", QStringLiteral("&New..."));
    menus.newAction->setShortcuts(QKeySequence::New);
    menus.openAction = NamedAction(window, "LoadAction", QStringLiteral("&Open..."));
    menus.openAction->setShortcuts({QKeySequence(Qt::Key_F3), QKeySequence(QKeySequence::Open)});
    menus.saveAction = NamedAction(window, "SaveAction", QStringLiteral("&Save"));
    menus.saveAction->setShortcuts(QKeySequence::Save);
    menus.saveAsAction = NamedAction(window, "SaveAsAction", QStringLiteral("Save &As..."));
    // Plain X11 and other desktops without a theme name no key for Save As:
    // then Ctrl+Shift+S, as most programs have it.
    const QList<QKeySequence> saveAs = QKeySequence::keyBindings(QKeySequence::SaveAs);
    menus.saveAsAction->setShortcuts(
        QList<QKeySequence>{QKeySequence(Qt::Key_F2)} +
        (saveAs.isEmpty() ? QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)} : saveAs));
    menus.exitAction = NamedAction(window, "Exit1", QStringLiteral("&Exit"));
    // Where the platform names no key to quit (Windows closes with Alt+F4), Ctrl+Q.
    const QList<QKeySequence> quit = QKeySequence::keyBindings(QKeySequence::Quit);
    menus.exitAction->setShortcuts(quit.isEmpty() ? QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Q)} : quit);

    QMenu* file = NamedMenu(window, "File1", QStringLiteral("&File"));
    file->addAction(menus.newAction);
    file->addAction(menus.openAction);
    menus.recentFilesMenu = file->addMenu(QStringLiteral("&Recent Files"));
    menus.recentFilesMenu->setObjectName(QStringLiteral("RecentFilesMenu"));
    menus.recentFiles = new RecentFiles(*menus.recentFilesMenu);
    menus.refusedDuringRun << menus.recentFilesMenu->menuAction();  // it opens a problem
    file->addSeparator();
    file->addAction(menus.saveAction);
    file->addAction(menus.saveAsAction);
    file->addSeparator();
    file->addAction(menus.exitAction);
}

void BuildOptionsMenu(MenuCommands& menus, QMainWindow& window, bool singleLetterVariables) {
    menus.showPostfixAction = NamedAction(window, "Postfix", QStringLiteral("Show &PostFix"));
    menus.changeTitleAction = NamedAction(window, "TitleAction", QStringLiteral("Change &Title... "));
    menus.changePictureAction = NamedAction(window, "AddImage1", QStringLiteral("Add/Change &Image..."));
    menus.refusedDuringRun << menus.changePictureAction;
    menus.forbidLeadingZerosAction = NamedAction(window, "ForbidLeadingZeros", QStringLiteral("Forbid Leading &Zeros"));
    // Only single-letter variables make words into numbers: otherwise there is
    // nothing to forbid, and the item says so by being unavailable.
    menus.forbidLeadingZerosAction->setEnabled(singleLetterVariables);
    // Starts a run of its own: no second one under a run.
    menus.countAllAction = NamedAction(window, "CountAllAction", QStringLiteral("&Count All Solutions"));
    menus.refusedDuringRun << menus.countAllAction;
    menus.pruneSearchAction = NamedAction(window, "PruneSearch", QStringLiteral("P&rune Search"));
    menus.pruneSearchAction->setCheckable(true);

    QMenu* options = NamedMenu(window, "Options1", QStringLiteral("&Options"));
    options->addAction(menus.showPostfixAction);
    options->addAction(menus.changeTitleAction);
    options->addAction(menus.changePictureAction);
    options->addSeparator();
    options->addAction(menus.forbidLeadingZerosAction);
    options->addSeparator();
    options->addAction(menus.countAllAction);
    options->addAction(menus.pruneSearchAction);
}

void BuildHelpMenu(MenuCommands& menus, QMainWindow& window) {
    menus.guideAction = NamedAction(window, "GuideAction", QStringLiteral("&User's Guide"));
    menus.guideAction->setShortcuts(QKeySequence::HelpContents);
    menus.shortcutsAction = NamedAction(window, "ShortcutsAction", QStringLiteral("&Keyboard Shortcuts"));
    menus.aboutAction = NamedAction(window, "AboutAction", QStringLiteral("&About Zentrix"));

    QMenu* help = NamedMenu(window, "Help1", QStringLiteral("&Help"));
    help->addAction(menus.guideAction);
    help->addAction(menus.shortcutsAction);
    help->addSeparator();
    help->addAction(menus.aboutAction);
}

}  // namespace

void MenuCommands::Build(QMainWindow& window, bool singleLetterVariables) {
    BuildFileMenu(*this, window);
    BuildOptionsMenu(*this, window, singleLetterVariables);
    BuildHelpMenu(*this, window);
    // Two named commands no menu shows.
    closeTabAction = NamedAction(window, "CloseTab", QStringLiteral("Close Tab"));
    pictureAction = NamedAction(window, "ImageAction", QStringLiteral("Add/Change Image"));
    problemActions = {newAction,      openAction,        saveAction,   saveAsAction, showPostfixAction,
                      closeTabAction, changeTitleAction, pictureAction};
}

void PopupCommands::Build(QMainWindow& window) {
    contextMenu = new QMenu(&window);
    contextMenu->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const char* name, const QString& text, bool changesProblem) {
        QAction* action = contextMenu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        if (changesProblem) refusedDuringRun << action;
        return action;
    };
    newItem = item("New1", QStringLiteral("New..."), true);
    openItem = item("Load1", QStringLiteral("Load..."), true);
    saveItem = item("Save1", QStringLiteral("Save"), true);
    saveAsItem = item("SaveAs1", QStringLiteral("Save As..."), true);
    showPostfixItem = item("ShowPostFix1", QStringLiteral("Show PostFix"), false);
    changeTitleItem = item("ChangeTitle1", QStringLiteral("Change Title... "), true);
    changePictureItem = item("AddImage2", QStringLiteral("Add/Change Image.."), true);

    // The menu shows the two keys beside their items. The keys themselves
    // belong to File > Open and File > Save As, which work from every control
    // of the window; the popup's own take effect only while it is open.
    openItem->setShortcut(Qt::Key_F3);
    saveAsItem->setShortcut(Qt::Key_F2);
}

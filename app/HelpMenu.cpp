/*
 * Shows what the Help menu offers: the guide in a browser, and the shortcut list and About text in
 * message boxes. ConnectHelpMenu ties the three menu items to these, and the texts are put
 * together at the moment an item is chosen.
 */
#include "app/HelpMenu.h"

#include <QAction>
#include <QDir>
#include <QKeySequence>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include "app/Dialogs.h"
#include "app/MainWindowMenus.h"
#include "app/ProgramFiles.h"

// The handlers hold references to the menus and the dialogs, so both must live as long as the
// window's connections. The window is the context object, so the connections end with it.
void ConnectHelpMenu(QWidget& window, const MenuCommands& menus, Dialogs& dialogs) {
    QObject::connect(menus.guideAction, &QAction::triggered, &window,
                     [&window, &dialogs] { OpenGuide(window, dialogs); });
    QObject::connect(menus.shortcutsAction, &QAction::triggered, &window,
                     [&window, &menus, &dialogs] { dialogs.Message(&window, ShortcutsText(menus)); });
    QObject::connect(menus.aboutAction, &QAction::triggered, &window,
                     [&window, &dialogs] { dialogs.Message(&window, AboutText()); });
}

void OpenGuide(QWidget& window, Dialogs& dialogs) {
    const QString guide = AttributionPath();
    // A true result ends the matter; anything else falls through to the message with the path.
    if (dialogs.OpenAddress(QUrl::fromLocalFile(guide))) return;
    // Without a browser set up nothing would show: say where the guide is.
    dialogs.Message(&window, QStringLiteral("The user's guide could not be opened: no web browser is set up.\n"
                                            "The guide is the file ") +
                                 QDir::toNativeSeparators(guide));
}

// Each menu line is the keys, a tab and the item's name. An action with two keys has them joined
// by "or", and one without a key leaves the part before the tab empty.
QString ShortcutsText(const MenuCommands& menus) {
    const auto keys = [](const QAction* action) {
        QStringList texts;
        for (const QKeySequence& key : action->shortcuts()) texts << key.toString(QKeySequence::NativeText);
        return texts.join(QStringLiteral(" or "));
    };
    // Removes the mnemonic marks from a copy of the text, so "&Open" is listed as "Open" and the
    // menu keeps its underlined letter.
    const auto name = [](const QAction* action) { return QString(action->text()).remove(QLatin1Char('&')); };
    QStringList lines{QStringLiteral("Keyboard shortcuts"), QString()};
    for (const QAction* action : {menus.newAction, menus.openAction, menus.saveAction, menus.saveAsAction,
                                  menus.exitAction, menus.guideAction})
        lines << keys(action) + QStringLiteral("\t") + name(action);
    // Unlike the lines above, these are fixed text. They must be edited by hand when the handling
    // of those keys or the menu names change.
    lines << QStringLiteral("Esc\tStop Solving (while a run goes on)")
          << QStringLiteral("Ctrl+C\tCopy the selected cells of the solution table")
          << QStringLiteral("Tab, Shift+Tab\tThe next or the previous control")
          << QStringLiteral("Alt+F, Alt+O, Alt+H\tThe File, Options and Help menus");
    return lines.join(QLatin1Char('\n'));
}

// The version joins the neighbouring literals at compile time, so ZENTRIX_VERSION must be a macro
// that gives a string literal. The placeholder is filled in the second literal alone, before the
// parts are joined.
QString AboutText() {
    return QStringLiteral("Zentrix, version " ZENTRIX_VERSION "\n"
                          "A desktop solver for integer puzzles.\n\n") +
           QStringLiteral("Built with Qt %1, used under the GNU Lesser General Public "
                          "License, version 3.\n")
               .arg(QString::fromLatin1(qVersion())) +
           QString::fromLatin1(kLicenceText);
}

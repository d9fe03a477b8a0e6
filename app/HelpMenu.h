#pragma once

#include <QString>

class QWidget;
class Dialogs;
struct MenuCommands;

// The Help menu's commands: the user's guide, the keyboard shortcuts and
// About, told in message boxes over the window.

// Zentrix's own terms, as About tells them.
inline constexpr char kLicenceText[] =
    "Licence: no licence has been stated for Zentrix yet; ask its authors before you pass it on.";

// Connects Help's items to what they show.
void ConnectHelpMenu(QWidget& window, const MenuCommands& menus, Dialogs& dialogs);
// Opens the user's guide in the browser, or says where it is.
void OpenGuide(QWidget& window, Dialogs& dialogs);
// Help > Keyboard Shortcuts: the menus' keys as their actions hold them, so
// the list stays true to them, and the window's other keys.
QString ShortcutsText(const MenuCommands& menus);
// Help > About: the version, and the terms of Qt and of Zentrix.
QString AboutText();

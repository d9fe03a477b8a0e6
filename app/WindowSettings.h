#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

// What the window keeps in the user's settings, under the program's name,
// from one start of the program to the next: its frame's size and place,
// the folder of the last problem file opened or saved, the recent files and
// the prune switch.

inline constexpr char kWindowGeometryKey[] = "Window/Geometry";
inline constexpr char kLastFolderKey[] = "Files/LastFolder";

// The program's settings (QSettings under the application's name).
QSettings ProgramSettings();

// The folder of the last problem opened or saved; empty when none was, or
// when it is gone.
QString RememberedFolder();
void RememberFolder(const QString& folder);

// The window's frame as QWidget::saveGeometry gave it; empty the first time.
QByteArray RememberedWindowGeometry();
void RememberWindowGeometry(const QByteArray& geometry);

// Where the file dialogs start when no problem names a folder yet: the
// remembered folder, else the user's documents folder (the home folder
// where there is none).
QString StartFolder();

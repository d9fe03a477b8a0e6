/*
 * Reads and writes the values kept between starts; each call opens its own QSettings through
 * ProgramSettings, so no settings object is shared.
 */
#include "app/WindowSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QSettings ProgramSettings() {
    // The application name must be set by now: it serves as both organization and application, and
    // so decides where the settings lie.
    const QString program = QCoreApplication::applicationName();
    return QSettings(program, program);
}

QString RememberedFolder() {
    const QString folder = ProgramSettings().value(QLatin1String(kLastFolderKey)).toString();
    // A vanished folder reads as empty but stays stored, so it counts again once it is back.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void RememberFolder(const QString& folder) {
    if (!folder.isEmpty()) ProgramSettings().setValue(QLatin1String(kLastFolderKey), folder);
}

QByteArray RememberedWindowGeometry() {
    return ProgramSettings().value(QLatin1String(kWindowGeometryKey)).toByteArray();
}

void RememberWindowGeometry(const QByteArray& geometry) {
    ProgramSettings().setValue(QLatin1String(kWindowGeometryKey), geometry);
}

QString StartFolder() {
    const QString remembered = RememberedFolder();
    if (!remembered.isEmpty()) return remembered;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

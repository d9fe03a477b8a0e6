/*
 * Keeps the list in the settings, not in a member: each use reads it again through Files, and Add
 * and Rebuild write it back through Store. The menu is rebuilt after each addition and whenever it
 * is about to open, so files deleted meanwhile drop out.
 */
#include "app/RecentFiles.h"

#include <algorithm>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include "app/WindowSettings.h"

namespace {

const QString kKey = QStringLiteral("RecentFiles");

}  // namespace

RecentFiles::RecentFiles(QMenu& menu) : QObject(&menu), menu_(menu) {
    // A menu keeps its items' tooltips to itself unless told.
    menu_.setToolTipsVisible(true);
    connect(&menu_, &QMenu::aboutToShow, this, &RecentFiles::Rebuild);
    Rebuild();
}

QStringList RecentFiles::Files() const {
    QStringList files;
    // What the settings hold is not taken on trust: empty entries, repeats and entries past the
    // eighth are skipped, and the first of two equal paths keeps its place.
    for (const QString& file : ProgramSettings().value(kKey).toStringList())
        if (!file.isEmpty() && !files.contains(file) && files.size() < kMaxFiles) files << file;
    return files;
}

void RecentFiles::Add(const QString& path) {
    if (path.isEmpty()) return;
    QStringList files = Files();
    const QString full = QFileInfo(path).absoluteFilePath();
    // Taking the path out before putting it on top moves a known file up instead of listing it
    // twice.
    files.removeAll(full);
    files.prepend(full);
    while (files.size() > kMaxFiles) files.removeLast();
    Store(files);
    Rebuild();
}

void RecentFiles::Store(const QStringList& files) const {
    ProgramSettings().setValue(kKey, files);
}

// "&1 Knights.prb" and so on, the full path in the item's tooltip; two files
// of one name add their folder's name ("coins.prb - puzzles"); an empty list
// says so in a greyed item.
void RecentFiles::Rebuild() {
    QStringList files;
    for (const QString& file : Files())
        if (QFileInfo(file).isFile()) files << file;
    // A missing file is dropped from the settings too, so it does not return if the file does. An
    // unchanged list is not written.
    if (files != Files()) Store(files);
    menu_.clear();
    for (int i = 0; i < files.size(); ++i) {
        const QString& file = files[i];
        QString name = QFileInfo(file).fileName();
        const auto sameName = [&name](const QString& other) { return QFileInfo(other).fileName() == name; };
        if (std::count_if(files.begin(), files.end(), sameName) > 1)
            name += QStringLiteral(" - ") + QFileInfo(file).dir().dirName();
        // A single ampersand would mark a shortcut key, so "R&D.prb" goes in as "R&&D.prb". This
        // must follow the comparison of names above, which reads the name unescaped.
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = menu_.addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        item->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        item->setStatusTip(QDir::toNativeSeparators(file));
        item->setToolTip(QDir::toNativeSeparators(file));
        connect(item, &QAction::triggered, this, [this, file] { Q_EMIT OpenRequested(file); });
    }
    if (files.isEmpty()) menu_.addAction(QStringLiteral("No recent files"))->setEnabled(false);
}

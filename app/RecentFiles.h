#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QMenu;

// File > Recent Files: the problem files opened or saved last, newest
// first, kept in the user's settings from one start of the program to the
// next. Files that are gone are left out when the menu is shown; choosing
// one asks for it to be opened (OpenRequested).
class RecentFiles final : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxFiles = 8;

    // Fills menu, which it keeps up to date from then on.
    explicit RecentFiles(QMenu& menu);

    // A file opened or saved: to the top of the list.
    void Add(const QString& path);
    QStringList Files() const;

Q_SIGNALS:
    void OpenRequested(const QString& path);

private:
    void Store(const QStringList& files) const;
    void Rebuild();

    QMenu& menu_;
};

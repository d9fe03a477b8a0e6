#include "app/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString AttributionPath() {
    // Installed in the program's data folder; in a build tree beside the
    // program, or in the source tree for programs built elsewhere (the tests).
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString candidates[] = {programFolder.filePath(QStringLiteral(ZENTRIX_GUIDE_FROM_PROGRAM)),
                                  programFolder.filePath(QStringLiteral("zentrix.html")),
                                  QStringLiteral(ZENTRIX_GUIDE_IN_SOURCES)};
    for (const QString& candidate : candidates)
        if (QFileInfo::exists(candidate)) return QFileInfo(candidate).absoluteFilePath();
    return candidates[1];
}

QString SamplesFolder() {
    // Beside the guide, installed or in a build tree; the tests' programs
    // lie elsewhere and find the source tree's.
    const QString besideGuide = QFileInfo(AttributionPath()).dir().filePath(QStringLiteral("examples"));
    for (const QString& candidate : {besideGuide, QStringLiteral(ZENTRIX_EXAMPLES_IN_SOURCES)})
        if (QFileInfo(candidate).isDir()) return QFileInfo(candidate).absoluteFilePath();
    return {};
}

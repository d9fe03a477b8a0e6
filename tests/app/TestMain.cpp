// Runs every window test class under one QApplication. A watchdog fails the
// running test when a modal dialog appears that did not go through the
// scripted dialogs object, and closes it so the test cannot hang.
#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "tests/app/UiTests.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The window keeps a setting: never in the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QTimer watchdog;
    watchdog.setInterval(100);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            QTest::qFail("a modal dialog was opened directly", __FILE__, __LINE__);
            modal->close();
        }
    });
    watchdog.start();

    int failed = 0;
    for (QObject* test : CreateUiTests()) {
        failed += QTest::qExec(test, argc, argv);
        delete test;
    }
    return failed == 0 ? 0 : 1;
}

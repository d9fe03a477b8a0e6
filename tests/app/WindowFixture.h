#pragma once

#include <QApplication>
#include <QTest>

#include "fixtures/FileBytes.h"
#include "tests/app/ScriptedDialogs.h"
#include "app/DocumentCommands.h"
#include "app/PostfixWindow.h"
#include "app/MainWindow.h"
#include "app/WindowSolveHost.h"

// A shown, active main window (a MainWindow or a test's variant of it) with
// scripted dialogs and its postfix window. Leaving a scripted answer unused
// fails the test. Numbers and labels follow the classic locale, whatever the
// user's, unless a test sets another.
template <typename WindowType>
struct WindowFixtureOf {
    ScriptedDialogs Dialogs;
    WindowType Window{Dialogs};
    PostfixWindow Postfix;

    WindowFixtureOf() {
        Window.Host().SetLocale(std::locale::classic());
        Window.AttachPostfixWindow(&Postfix);
        Window.show();
        Window.activateWindow();
        if (!QTest::qWaitForWindowActive(&Window)) QTest::qFail("the window did not become active", __FILE__, __LINE__);
    }
    ~WindowFixtureOf() {
        if (!Dialogs.ScriptUsedUp()) QTest::qFail("scripted dialog answers left unused", __FILE__, __LINE__);
    }
    WindowFixtureOf(const WindowFixtureOf&) = delete;
    WindowFixtureOf& operator=(const WindowFixtureOf&) = delete;
};

using WindowFixture = WindowFixtureOf<MainWindow>;

// The file byte helpers for Qt's names and bytes.
inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    if (!WriteBytes(path.toStdString(), bytes.toStdString()))
        QTest::qFail(qPrintable(QStringLiteral("cannot write ") + path), __FILE__, __LINE__);
}

inline QByteArray ReadBytes(const QString& path) {
    return QByteArray::fromStdString(ReadBytes(std::filesystem::path(path.toStdString())));
}

// Moves the keyboard focus as a click into another control would.
inline void FocusOn(QWidget* widget) {
    widget->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}

#pragma once

#include <QApplication>
#include <QFile>
#include <QTest>

#include "tests/ui/ScriptedDialogs.h"
#include "ui/U_PostFix.h"
#include "ui/U_Zentrix35.h"

// A shown, active main window (a TForm1 or a test's variant of it) with
// scripted dialogs and its postfix window. Leaving a scripted answer unused
// fails the test.
template <typename TFormType>
struct TWindowFixtureOf {
    TScriptedDialogs Dialogs;
    TFormType Form{Dialogs};
    TPostFixForm PostFix;

    TWindowFixtureOf() {
        Form.AttachPostFixForm(&PostFix);
        Form.show();
        Form.activateWindow();
        if (!QTest::qWaitForWindowActive(&Form)) QTest::qFail("the window did not become active", __FILE__, __LINE__);
    }
    ~TWindowFixtureOf() {
        if (!Dialogs.ScriptUsedUp()) QTest::qFail("scripted dialog answers left unused", __FILE__, __LINE__);
    }
    TWindowFixtureOf(const TWindowFixtureOf&) = delete;
    TWindowFixtureOf& operator=(const TWindowFixtureOf&) = delete;
};

using TWindowFixture = TWindowFixtureOf<TForm1>;

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        QTest::qFail(qPrintable(QStringLiteral("cannot write ") + path), __FILE__, __LINE__);
}

inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Moves the keyboard focus as a click into another control would.
inline void FocusOn(QWidget* widget) {
    widget->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}

#pragma once

#include <QApplication>
#include <QFile>
#include <QTest>

#include "ScriptedDialogs.h"
#include "U_PostFix.h"
#include "U_Zentrix35.h"

// A shown, active main window with scripted dialogs and its postfix window.
// Leaving a scripted answer unused fails the test.
struct TWindowFixture {
    TScriptedDialogs Dialogs;
    TForm1 Form{Dialogs};
    TPostFixForm PostFix;

    TWindowFixture() {
        Form.AttachPostFixForm(&PostFix);
        Form.show();
        Form.activateWindow();
        if (!QTest::qWaitForWindowActive(&Form)) QTest::qFail("the window did not become active", __FILE__, __LINE__);
    }
    ~TWindowFixture() {
        if (!Dialogs.ScriptUsedUp()) QTest::qFail("scripted dialog answers left unused", __FILE__, __LINE__);
    }
    TWindowFixture(const TWindowFixture&) = delete;
    TWindowFixture& operator=(const TWindowFixture&) = delete;
};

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

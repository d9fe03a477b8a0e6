#pragma once

#include <QApplication>
#include <QTest>

#include "tests/support/FileBytes.h"
#include "tests/ui/ScriptedDialogs.h"
#include "ui/DocumentCommands.h"
#include "ui/U_PostFix.h"
#include "ui/U_Zentrix35.h"
#include "ui/WindowSolveHost.h"

// A shown, active main window (a TForm1 or a test's variant of it) with
// scripted dialogs and its postfix window. Leaving a scripted answer unused
// fails the test. Numbers and labels follow the classic locale, whatever the
// user's, unless a test sets another.
template <typename TFormType>
struct TWindowFixtureOf {
    TScriptedDialogs Dialogs;
    TFormType Form{Dialogs};
    TPostFixForm PostFix;

    TWindowFixtureOf() {
        Form.Host().SetLocale(std::locale::classic());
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

#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include <QAbstractItemModel>
#include <QApplication>
#include <QStringList>
#include <QTableView>
#include <QTest>

#include "fixtures/FileBytes.h"
#include "lang/Tokens.h"
#include "run/SolutionTable.h"
#include "tests/app/ScriptedDialogs.h"
#include "app/DocumentCommands.h"
#include "app/PostfixWindow.h"
#include "app/MainWindow.h"
#include "app/SolveHandlers.h"
#include "app/SolveController.h"
#include "app/WindowSettings.h"

// Each window of a test starts as at the program's first start: no place
// and no folder remembered.
inline void ForgetWindowSettings() {
    QSettings settings = ProgramSettings();
    settings.remove(QLatin1String(kWindowGeometryKey));
    settings.remove(QLatin1String(kLastFolderKey));
}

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
        ForgetWindowSettings();
        Window.Controller().Observer().SetLocale(std::locale::classic());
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

// The solution table as its view shows it: rows and columns, and each
// cell's text, as the model gives them.
inline int RowCount(const QTableView* table) {
    return table->model()->rowCount();
}

inline int ColumnCount(const QTableView* table) {
    return table->model()->columnCount();
}

inline QString CellText(const QTableView* table, int row, int column) {
    return table->model()->index(row, column).data().toString();
}

// One column's texts, top to bottom; one row's, left to right.
inline QStringList ColumnTexts(const QTableView* table, int column) {
    QStringList texts;
    for (int row = 0; row < RowCount(table); ++row) texts << CellText(table, row, column);
    return texts;
}

inline QStringList RowTexts(const QTableView* table, int row) {
    QStringList texts;
    for (int column = 0; column < ColumnCount(table); ++column) texts << CellText(table, row, column);
    return texts;
}

// A solution table of these variables with these solutions, one value per
// variable each, as a run records them.
inline SolutionTable SolutionTableOf(std::initializer_list<std::string_view> names,
                                     const std::vector<std::vector<std::int64_t>>& solutions) {
    VariableTable variables;
    for (const std::string_view name : names) variables.Add(name);
    SolutionTable table;
    table.SetLabels(variables);
    for (const auto& solution : solutions) table.Add(solution);
    return table;
}

// File > Recent Files: the last eight problem files opened or saved, newest
// first, from one start of the program to the next.
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "tests/app/UiTests.h"
#include "tests/app/WindowFixture.h"
#include "app/TextUtilities.h"
#include "app/RecentFiles.h"

namespace {

// The menu's items as the user reads them, the mnemonic marks left out.
QStringList Items(QMenu* menu) {
    Q_EMIT menu->aboutToShow();
    QStringList items;
    for (const QAction* action : menu->actions()) items << QString(action->text()).remove(QLatin1Char('&'));
    return items;
}

QByteArray Problem(const QString& title) {
    return "\x01Title\r\n" + title.toUtf8() + "\r\n\x03Numbers\r\n1-3\r\n\x04" "Equations\r\nA<B\r\n";
}

}  // namespace

class RecentFilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        const QString program = QCoreApplication::applicationName();
        QSettings(program, program).remove(QStringLiteral("RecentFiles"));
    }

    // Two files of one name in two folders are told apart: by their
    // folders' names in the menu, by their full paths in its tooltips.
    void sameNamesToldApart() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("puzzles") && QDir(dir.path()).mkpath("old"));
        const QString first = dir.filePath("old/coins.prb");
        const QString second = dir.filePath("puzzles/coins.prb");
        WriteBytes(first, Problem("Old"));
        WriteBytes(second, Problem("New"));
        WindowFixture w;
        QMenu* menu = w.Window.Controls().Menus.recentFilesMenu;
        for (const QString& file : {first, second}) {
            w.Dialogs.Expect(DialogKind::YesNo, Answer::No);
            w.Window.Documents().LoadProblemFile(file);
        }
        QCOMPARE(Items(menu), QStringList({"1 coins.prb - puzzles", "2 coins.prb - old"}));
        QVERIFY(menu->toolTipsVisible());
        QCOMPARE(menu->actions().at(0)->toolTip(), QDir::toNativeSeparators(second));
        QCOMPARE(menu->actions().at(1)->toolTip(), QDir::toNativeSeparators(first));
    }

    void lastEightNewestFirstAndKept() {
        QTemporaryDir dir;
        for (int i = 1; i <= 9; ++i) WriteBytes(dir.filePath(QString("P%1.prb").arg(i)), Problem(QString("P%1").arg(i)));
        {
            WindowFixture w;
            QMenu* menu = w.Window.Controls().Menus.recentFilesMenu;
            QCOMPARE(Items(menu), QStringList({"No recent files"}));
            for (int i = 1; i <= 9; ++i) {
                w.Dialogs.Expect(DialogKind::YesNo, Answer::No);
                w.Window.Documents().LoadProblemFile(dir.filePath(QString("P%1.prb").arg(i)));
            }
            QCOMPARE(Items(menu), QStringList({"1 P9.prb", "2 P8.prb", "3 P7.prb", "4 P6.prb", "5 P5.prb", "6 P4.prb",
                                               "7 P3.prb", "8 P2.prb"}));
            QCOMPARE(menu->actions().first()->toolTip(), QDir::toNativeSeparators(dir.filePath("P9.prb")));
            // Opened again, a file moves to the top; a file saved joins the list.
            w.Dialogs.Expect(DialogKind::YesNo, Answer::No);
            w.Window.Documents().LoadProblemFile(dir.filePath("P4.prb"));
            w.Dialogs.ExpectValue(DialogKind::SaveFile, dir.filePath("Saved.prb"));
            w.Window.Controls().Menus.saveAsAction->trigger();
            QCOMPARE(Items(menu).mid(0, 3), QStringList({"1 Saved.prb", "2 P4.prb", "3 P9.prb"}));
        }
        // The next start of the program offers the same files; one deleted
        // meanwhile is left out; choosing one opens it as File > Open does.
        QVERIFY(QFile::remove(dir.filePath("P9.prb")));
        WindowFixture w;
        QMenu* menu = w.Window.Controls().Menus.recentFilesMenu;
        QCOMPARE(Items(menu), QStringList({"1 Saved.prb", "2 P4.prb", "3 P8.prb", "4 P7.prb", "5 P6.prb", "6 P5.prb",
                                           "7 P3.prb"}));
        w.Dialogs.Expect(DialogKind::YesNo, Answer::Yes);
        menu->actions().at(2)->trigger();
        QCOMPARE(w.Window.Title(), QString("P8"));
        QCOMPARE(w.Window.Document().ProblemFileName, dir.filePath("P8.prb"));
        QCOMPARE(w.Window.Controls().Page.valuesEdit->text(), QString("1-3"));
        QCOMPARE(Items(menu).first(), QString("1 P8.prb"));
    }

    // A run reads the problem: the menu that would replace it waits.
    void unavailableDuringARun() {
        WindowFixture w;
        MainWindow& f = w.Window;
        f.Controls().Page.pages->setCurrentWidget(f.Controls().Page.problemPage);
        f.Controls().Menus.pruneSearchAction->setChecked(false);
        f.Controller().Search().Threads = 1;  // split, the run may end before the first pump
        f.Controls().Page.valuesEdit->setText("0-9");
        f.Controls().Page.equationsEdit->setPlainText("A+B+C+D+E+F+G+H+I+J=1000");
        bool during = true;
        QTimer::singleShot(0, &f, [&] {
            during = f.Controls().Menus.recentFilesMenu->menuAction()->isEnabled();
            f.Solving().StopSolving();
        });
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        QTest::mouseClick(f.Controls().Solving.exhaustiveButton, Qt::LeftButton);
        QVERIFY(!during);
        QVERIFY(f.Controls().Menus.recentFilesMenu->menuAction()->isEnabled());
    }
};

QObject* CreateRecentFilesTest() {
    return new RecentFilesTest;
}

#include "RecentFilesTest.moc"

/*
 * Drives the main window through whole solving runs and compares what the user would see: dialogs,
 * solution table, progress texts and bar, and saved files. A test fills in values and equations,
 * queues the dialogs it expects, then presses a button or calls a command. The run finishes inside
 * that call, so the queueing must come first and the results can be read straight after it. Where
 * elapsed time or the state in mid-run matters, ClockedWindow supplies an observer whose clock
 * moves only by a set jump and whose OnPump hook runs during the search.
 */
#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QProgressBar>
#include <QTimer>

#include "app/TextUtilities.h"
#include "tests/support/TestLocales.h"
#include "tests/app/UiTests.h"
#include "tests/app/WindowFixture.h"
#include "app/SolveController.h"

namespace {

// The window's observer of runs with a clock the test sets and a look at
// each event pump.
class ClockedObserver final : public WindowRunObserver {
public:
    using WindowRunObserver::WindowRunObserver;
    // Given in seconds although the clock counts days: 1234.5 moves it by 1234.5 / 86400, about
    // 0.0143 days. Left at 0, the clock stands still.
    double RunSeconds = 0;  // the clock's jump once the run has started
    // Called from inside the run, so it can read the labels or stop the search while work is going
    // on. Left empty, it is skipped.
    std::function<void()> OnPump;

    double Now() const override { return clockDays_; }
    void SetSolvingState(bool solving) override {
        WindowRunObserver::SetSolvingState(solving);
        // Nothing else moves the clock, so a run that reads its start before this jump and its end
        // after it measures exactly RunSeconds. The call with false leaves the clock alone, so the
        // end of a run adds no time.
        if (solving) clockDays_ += RunSeconds / 86400.0;
    }
    void PumpEvents() override {
        // The real pump goes first, so the hook sees the window after its waiting events were
        // handled.
        WindowRunObserver::PumpEvents();
        if (OnPump) OnPump();
    }

private:
    double clockDays_ = 1.0;
};

// The main window with that observer.
class ClockedWindow final : public MainWindow {
public:
    // The observer is handed over as a factory because it needs the window, controls and displays,
    // which belong to the MainWindow being constructed.
    explicit ClockedWindow(Dialogs& dialogs)
        : MainWindow(dialogs, [](QWidget& window, const ::MainWindowControls& controls, Dialogs& answers,
                                 SolveDisplays& displays) {
              return std::make_unique<ClockedObserver>(window, controls, answers, displays);
          }) {}
    // The cast has no run-time check; it holds because the factory given to the constructor makes
    // a ClockedObserver.
    ClockedObserver& Clocked() { return static_cast<ClockedObserver&>(Controller().Observer()); }
};

// The locale a data row names.
std::locale LocaleNamed(const QString& name) {
    // Any name other than German gives the classic locale, so a misspelt row would silently test
    // the C format.
    return name == QLatin1String("German") ? GermanNumbers() : std::locale::classic();
}

}  // namespace

// Qt Test runs each private slot as a test, once for each row that the slot of the same name
// ending in _data adds. Each test builds its own window, so no test relies on what another left
// behind.
class SolveTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The row values are the object names by which findChild looks up the buttons. Renaming a
    // button without changing these strings makes the lookup return null.
    void typedProblemSolvedAndExported_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("exhaustive") << "ZentrixSolveBtn";
        QTest::newRow("incremental") << "IncSolveBtn";
    }
    void typedProblemSolvedAndExported() {
        QFETCH(QString, button);
        QTemporaryDir dir;
        const QString csv = dir.filePath("sums.csv");
        WindowFixture w;
        MainWindow& f = w.Window;
        // The clicks and keys below act on widgets as the user would reach them, so the page
        // holding the edits has to be in front.
        f.Controls().Page.pages->setCurrentWidget(f.Controls().Page.problemPage);
        QTest::mouseClick(f.Controls().Page.valuesEdit, Qt::LeftButton);
        QTest::keyClicks(f.Controls().Page.valuesEdit, "1-3");
        QTest::mouseClick(f.Controls().Page.equationsEdit, Qt::LeftButton);
        QTest::keyClicks(f.Controls().Page.equationsEdit, "A+B=C");

        w.Dialogs.Expect(DialogKind::ConfirmAt);
        QTest::mouseClick(f.findChild<QPushButton*>(button), Qt::LeftButton);
        // A copy, so the summary stays as it was when the save dialog later adds its own call. The
        // values 1 to 3 allow just 1+2=3 and 2+1=3, hence two solutions.
        const DialogCall summary = w.Dialogs.Calls.back();
        // This window runs on its usual observer, so the seconds are not known ahead and just the
        // text around them is checked. The number's format is pinned down in
        // runTimeRightJustified.
        QVERIFY2(summary.Text.startsWith("2 solutions found\r Run time was "), qPrintable(summary.Text));
        QVERIFY(summary.Text.endsWith(" seconds"));
        QCOMPARE(summary.At, f.frameGeometry().topLeft() + QPoint(5, 5));
        // The table has one column per solution after a first column of labels, so its top row
        // starts with an empty corner cell.
        QCOMPARE(RowTexts(f.Controls().Page.solutionTable, 0), QStringList({"", "#1", "#2"}));
        QVERIFY(f.Controls().Solving.firstSolutionLabel->text().startsWith(" 1st solution found in "));
        QVERIFY(f.Controls().Solving.saveCsvButton->isEnabled());
        QVERIFY(!f.Controls().Solving.stopButton->isVisible());

        w.Dialogs.ExpectValue(DialogKind::SaveFile, csv);
        QTest::mouseClick(f.Controls().Solving.saveCsvButton, Qt::LeftButton);
        const FileDialogRequest& request = w.Dialogs.Calls.back().File;
        // The dialog's texts are compared character by character, so a change of wording in the
        // window has to be made here as well.
        QCOMPARE(request.Title, QString("Save solutions as (comma separated) CSV file "));
        QCOMPARE(request.Filters.size(), 2);
        QCOMPARE(request.Filters[0].Text, QString("CSV (*.csv)"));
        QCOMPARE(request.Filters[1].Text, QString("Alld files (*,*)"));
        QCOMPARE(request.DefaultExtension, QString("CSV"));
        QCOMPARE(request.FileName, QString(".CSV"));
        QVERIFY(!request.ConfirmReplace);
        // The file turns the table round: a row per solution and a column per variable. Each line
        // after the first ends in a comma before its carriage return and line feed.
        QCOMPARE(ReadBytes(csv), QByteArray("New\r\n,A=,B=,C=,\r\n#1,1,2,3,\r\n#2,2,1,3,\r\n"));
    }

    void runTimeRightJustified_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("summary");
        // The number is padded on the left to six characters: 0.05 has four and gets two blanks,
        // which follow the one that is part of the sentence. 1234.50 has seven and is neither
        // padded nor cut.
        QTest::newRow("padded to six") << "C" << 0.05 << "0 solutions found\r Run time was   0.05 seconds";
        QTest::newRow("decimal comma") << "German" << 0.05 << "0 solutions found\r Run time was   0,05 seconds";
        QTest::newRow("wider than six") << "C" << 1234.5 << "0 solutions found\r Run time was 1234.50 seconds";
    }
    void runTimeRightJustified() {
        QFETCH(QString, locale);
        QFETCH(double, seconds);
        QFETCH(QString, summary);
        WindowFixtureOf<ClockedWindow> w;
        w.Window.Controller().Observer().SetLocale(LocaleNamed(locale));
        // Has to be set before the click, since the jump is made when the run starts.
        w.Window.Clocked().RunSeconds = seconds;
        w.Window.Controls().Page.valuesEdit->setText("1-3");
        // Two different values from 1 to 3 add up to 5 at most, so the search finds nothing and
        // the summary differs between rows in its time alone.
        w.Window.Controls().Page.equationsEdit->setPlainText("A+B=9");
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        QTest::mouseClick(w.Window.Controls().Solving.incrementalButton, Qt::LeftButton);
        QCOMPARE(w.Dialogs.Calls.back().Text, summary);
    }

    // 10! selections: the first progress comes after 2^20 of them.
    void progressGroupsDigits_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("progress");
        // 10! is 3,628,800 and 2^20 is 1,048,576, which leaves 2,580,224. The two rows differ only
        // in the grouping sign.
        QTest::newRow("C") << "C" << "2,580,224 possible solutions remaining";
        QTest::newRow("German") << "German" << "2.580.224 possible solutions remaining";
    }
    void progressGroupsDigits() {
        QFETCH(QString, locale);
        QFETCH(QString, progress);
        WindowFixtureOf<ClockedWindow> w;
        ClockedWindow& f = w.Window;
        f.Controller().Observer().SetLocale(LocaleNamed(locale));
        f.Controls().Menus.pruneSearchAction->setChecked(false);  // the plain run's counts, on one thread
        f.Controller().Search().Threads = 1;
        f.Controls().Page.valuesEdit->setText("0-9");
        // The digits 0 to 9 add up to 45, so no selection can reach 1000 and no solution cuts the
        // search short.
        f.Controls().Page.equationsEdit->setPlainText("A+B+C+D+E+F+G+H+I+J=1000");
        QString shown;
        f.Clocked().OnPump = [&f, &shown] {
            // Only the first text that is not empty is kept. Later pumps, including those while
            // the run winds down, must not overwrite it with a smaller remainder.
            if (!shown.isEmpty()) return;
            shown = f.Controls().Solving.progressLabel->text();
            // Stopping here spares the test the other selections; the run still ends with its
            // summary dialog, which is why one is expected below.
            f.Solving().StopSolving();
        };
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        QTest::mouseClick(f.Controls().Solving.exhaustiveButton, Qt::LeftButton);
        QCOMPARE(shown, progress);
    }

    void rowsSortedByLabelIgnoringCase() {
        WindowFixture w;
        MainWindow& f = w.Window;
        f.Controls().Page.singleLetterVariablesBox->setChecked(false);
        f.Controls().Page.valuesEdit->setText("1-3");
        // B stands first in the equations and capitals come before small letters in character
        // code, so neither order of appearance (B, a, C) nor plain code order (B, C, a) would pass
        // for the expected a, B, C.
        f.Controls().Page.equationsEdit->setPlainText("B+a=C\nB<a");
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        QTest::mouseClick(f.Controls().Solving.exhaustiveButton, Qt::LeftButton);
        QStringList rows;
        // Row 0 is the heading: its empty corner joined to #1 gives the first expected entry. The
        // other rows join a label such as a= to its value.
        for (int row = 0; row < RowCount(f.Controls().Page.solutionTable); ++row)
            rows << CellText(f.Controls().Page.solutionTable, row, 0) +
                        CellText(f.Controls().Page.solutionTable, row, 1);
        QCOMPARE(rows, QStringList({"#1", "a=2", "B=1", "C=3"}));
    }

    // The window's table is the same whether the search prunes or not, on one
    // thread or split over several; split, the run ends showing its whole
    // work, which is one thread's (a pruned run counts only the tries it makes).
    void searchWayChangesNothingInTheTable_data() {
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("equations");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("exact");
        QTest::newRow("letters") << "0-9" << "SEND+MORE=MONEY" << false << true;
        QTest::newRow("a value twice") << "1,1,2,3,4" << "A+B=C\nA<>D" << false << true;
        QTest::newRow("negative, repeats") << "$FFFFFFFD-3" << "A*B=C-1\nA+B+C<2" << true << true;
        QTest::newRow("division, inexact") << "1-9" << "A/B=C\nC>1\nD MOD A=1" << false << false;
        // With 2^31 for both A and B the left side has a magnitude of 2^94, far beyond 64 bits, so
        // the ways of searching must also agree on products that overflow.
        QTest::newRow("wrap-around") << "$7FFFFFFF,$80000000,1,0,2" << "A*B*0x100000000=C*0x100000000" << true << true;
    }
    void searchWayChangesNothingInTheTable() {
        QFETCH(QString, values);
        QFETCH(QString, equations);
        QFETCH(bool, repeat);
        QFETCH(bool, exact);
        struct Way {
            bool Prune;
            bool Split;
        };
        for (const char* button : {"ZentrixSolveBtn", "IncSolveBtn"}) {
            QList<QStringList> tables;
            QStringList progress;
            QList<std::int64_t> tries;
            // The order matters to the checks below: 0 is plain, 1 pruned, 2 plain and split, 3
            // pruned and split. Subtracting 2 from a split way therefore gives the same search on
            // one thread.
            for (const Way way : {Way{false, false}, Way{true, false}, Way{false, true}, Way{true, true}}) {
                // A fresh window for each way, so a table or progress text left by the way before
                // cannot make the comparison succeed.
                WindowFixture w;
                MainWindow& f = w.Window;
                f.Controls().Menus.pruneSearchAction->setChecked(way.Prune);
                if (way.Split) {
                    f.Controller().Search().Threads = 3;
                    f.Controller().Search().ForceSplit = true;  // far too small to be split otherwise
                }
                f.Controls().Page.valuesEdit->setText(values);
                f.Controls().Page.equationsEdit->setPlainText(equations);
                f.Controls().Page.repeatsAllowedBox->setChecked(repeat);
                f.Controls().Page.exactDivisionBox->setChecked(exact);
                w.Dialogs.Expect(DialogKind::ConfirmAt);
                QTest::mouseClick(f.findChild<QPushButton*>(button), Qt::LeftButton);
                QVERIFY(w.Dialogs.ScriptUsedUp());
                // Column 0 holds the labels, so more than one column means at least one solution.
                // Four empty tables would be equal and prove nothing.
                QVERIFY(ColumnCount(f.Controls().Page.solutionTable) > 1);  // something to compare
                QStringList cells;
                for (int row = 0; row < RowCount(f.Controls().Page.solutionTable); ++row)
                    cells << RowTexts(f.Controls().Page.solutionTable, row);
                tables << cells;
                progress << f.Controls().Solving.progressLabel->text();
                // Read while the window still exists, as the fixture goes away at the end of each
                // pass.
                tries << f.Controller().Signals().Work();
            }
            // Tables are compared across all four ways, but the progress below only between ways
            // with the same pruning, since pruning changes how many tries are made.
            for (int way = 1; way < tables.size(); ++way) QCOMPARE(tables[way], tables[0]);
            if (QString(button) == "ZentrixSolveBtn") {
                QCOMPARE(progress[2], progress[0]);
                QCOMPARE(progress[3], progress[1]);
            } else {
                for (int way = 2; way < 4; ++way) {
                    // Way 2 is held against way 0 and way 3 against way 1: the threads together
                    // must report exactly the work of the single one.
                    QCOMPARE(tries[way], tries[way - 2]);
                    const QString grouped = QString::fromStdString(FormatGrouped(tries[way], std::locale::classic()));
                    // Only the count is fixed. What follows "Current equation" is left open, so
                    // this is a test of the beginning and not of the whole text.
                    QVERIFY2(progress[way].startsWith(QString("Trying solution %1\n Current equation ").arg(grouped)),
                             qPrintable(progress[way]));
                }
            }
        }
    }

    // The progress text moves at least once a second whatever the engine,
    // threads or pruning: a plain incremental run of one equation without a
    // solution (10^13 selections), on every core, does not keep the text
    // the run before it left.
    void progressMovesDuringALongRun() {
        WindowFixture w;
        MainWindow& f = w.Window;
        f.Controls().Page.pages->setCurrentWidget(f.Controls().Page.problemPage);
        f.Controls().Menus.pruneSearchAction->setChecked(false);
        f.Controls().Page.valuesEdit->setText("1-30");
        // A short run of 30 * 29 = 870 selections, whose only purpose is to leave a finished
        // progress text behind for the long run to replace.
        f.Controls().Page.equationsEdit->setPlainText("A+B=1000");
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        QTest::mouseClick(f.Controls().Solving.incrementalButton, Qt::LeftButton);
        const QString before = f.Controls().Solving.progressLabel->text();
        // The nine largest values, 22 to 30, add up to 234, so 1000 is out of reach and the run
        // lasts until the timer stops it.
        f.Controls().Page.equationsEdit->setPlainText("A+B+C+D+E+F+G+H+I=1000");
        QStringList seen;  // the text every half second of the run
        QElapsedTimer clock;
        QTimer look;
        look.setInterval(500);
        // The click below does not return until the run is over, so this timer can fire only
        // because the run keeps handling events. That makes it the sole way out of the long
        // search.
        connect(&look, &QTimer::timeout, &f, [&] {
            seen << f.Controls().Solving.progressLabel->text();
            // With looks at 500, 1000 and so on, the one at about 3000 ms is the first past 2900
            // and stops the run. That gives six looks, and the check for five leaves room for one
            // that is lost.
            if (clock.elapsed() >= 2900) f.Solving().StopSolving();
        });
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        clock.start();
        look.start();
        QTest::mouseClick(f.Controls().Solving.incrementalButton, Qt::LeftButton);
        look.stop();
        QVERIFY2(seen.size() >= 5, qPrintable(seen.join(" | ")));
        // Starts at the second look, because half a second into the run the old text may still be
        // showing.
        for (int i = 1; i < seen.size(); ++i) QVERIFY2(seen[i] != before, qPrintable(seen[i]));
        // Looks two apart are a second apart, which is the promised pace; neighbours may show the
        // same text.
        for (int i = 2; i < seen.size(); ++i) QVERIFY2(seen[i] != seen[i - 2], qPrintable(seen.join(" | ")));
    }

    // The progress shows the run it belongs to: a search that ran to its end
    // fills the bar; the incremental engine's bar, whose work is not known
    // ahead, only shows that it works (never the exhaustive run's bar before
    // it); New and Open put the progress texts and the bar back as they were
    // at the start.
    void progressBelongsToItsRun_data() {
        QTest::addColumn<QString>("then");
        QTest::newRow("New") << "New";
        QTest::newRow("Open") << "Open";
    }
    void progressBelongsToItsRun() {
        QFETCH(QString, then);
        QTemporaryDir dir;
        const QString other = dir.filePath("Other.prb");
        // The hex escape ends at the T, which is no hex digit. A title line beginning with a
        // letter from A to F would be swallowed into the escape.
        WriteBytes(other, "\x01Title\r\nOther\r\n");
        WindowFixtureOf<ClockedWindow> w;
        ClockedWindow& f = w.Window;
        const MainWindowControls& c = f.Controls();
        QProgressBar* bar = c.Solving.progressBar;
        c.Menus.pruneSearchAction->setChecked(false);  // 10! selections, passed at the plain pace
        f.Controller().Search().Threads = 1;
        c.Page.valuesEdit->setText("0-9");
        c.Page.equationsEdit->setPlainText("A+B+C+D+E+F+G+H+I+J=1000");
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        f.Solving().SolveExhaustive();
        // Checked before the comparison, since a busy bar with value 0 and maximum 0 would also
        // count as equal to its maximum.
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());

        c.Page.equationsEdit->setPlainText("A+B+C+D+E+F+G+H+I=1000");
        int busyPumps = 0;
        // A QProgressBar with a range of 0 to 0 shows a busy indicator. The value may be -1 as
        // well as 0, because a reset puts it one below the minimum; a value left by the exhaustive
        // run would be above 0 and not counted.
        f.Clocked().OnPump = [&] { busyPumps += bar->maximum() == 0 && bar->value() <= 0; };
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        f.Solving().SolveIncremental();
        QVERIFY(busyPumps > 0);
        QCOMPARE(bar->value(), bar->maximum());
        // Removes the hook so that the next run is not counted.
        f.Clocked().OnPump = nullptr;

        c.Page.valuesEdit->setText("0-9");
        // This run has a solution, so the first solution label is filled too and the checks after
        // New or Open have something to see put back.
        c.Page.equationsEdit->setPlainText("SEND+MORE=MONEY");
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        f.Solving().SolveIncremental();
        QVERIFY(c.Solving.firstSolutionLabel->text().startsWith(" 1st solution found in "));
        w.Dialogs.Expect(DialogKind::YesNoCancel, Answer::No);
        if (then == "New") {
            f.Documents().NewProblem();
        } else {
            // Only opening asks this second question, so it is queued in this branch alone and
            // after the first.
            w.Dialogs.Expect(DialogKind::YesNo, Answer::No);
            f.Documents().LoadProblemFile(other);
        }
        QCOMPARE(c.Solving.progressLabel->text(), QString("Possible solutions"));
        QCOMPARE(c.Solving.firstSolutionLabel->text(), QString("First Solution Time here"));
        QCOMPARE(c.Solving.progressTimeLabel->text(), QString());
        QCOMPARE(bar->value(), 0);
        // A maximum above 0 shows that the bar has also left its busy state.
        QVERIFY(bar->maximum() > 0);
    }

    void solutionLimit_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("summary");
        QTest::newRow("exhaustive: no summary") << "ZentrixSolveBtn" << false;
        QTest::newRow("incremental: summary") << "IncSolveBtn" << true;
    }
    // Ten values with repeats give 10 * 10 * 10 = 1000 solutions, well past the limit. Both
    // engines report the limit first; only the incremental one adds its summary, so the second
    // dialog is queued only for that row.
    void solutionLimit() {
        QFETCH(QString, button);
        QFETCH(bool, summary);
        WindowFixture w;
        MainWindow& f = w.Window;
        f.Controls().Page.valuesEdit->setText("0-9");
        f.Controls().Page.equationsEdit->setPlainText("A+B+C>=0");
        f.Controls().Page.repeatsAllowedBox->setChecked(true);
        w.Dialogs.Expect(DialogKind::Message);
        if (summary) w.Dialogs.Expect(DialogKind::ConfirmAt);
        QTest::mouseClick(f.findChild<QPushButton*>(button), Qt::LeftButton);
        QCOMPARE(w.Dialogs.Calls[0].Text, QString("Max of 100 solutons found"));
        if (summary) QVERIFY(w.Dialogs.Calls[1].Text.startsWith("100 solutions found\r"));
        // One column of labels and 100 of solutions.
        QCOMPARE(ColumnCount(f.Controls().Page.solutionTable), 101);
        QVERIFY(!f.Controller().Running());
    }

    // Options > Count All Solutions: the incremental run past the table's
    // 100, its summary of the table, then the count in a message box; the
    // command is off while its run goes on.
    void countAllSolutions() {
        WindowFixture w;
        MainWindow& f = w.Window;
        f.Controls().Page.valuesEdit->setText("1-32");
        f.Controls().Page.equationsEdit->setPlainText("A<B");
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        w.Dialogs.Expect(DialogKind::Message);
        bool offDuringRun = false;
        // Looks at the window at the moment the summary is asked for, when the run still counts as
        // going on. After the trigger returns it would be too late.
        w.Dialogs.OnCall = [&](const DialogCall& call) {
            if (call.Kind == DialogKind::ConfirmAt)
                offDuringRun = f.Controller().Running() && !f.Controls().Menus.countAllAction->isEnabled();
        };
        f.Controls().Menus.countAllAction->trigger();
        QVERIFY(w.Dialogs.Calls[0].Text.startsWith("100 solutions found\r"));
        // A<B holds for one order of each pair out of 32 values: 32 * 31 / 2 = 496.
        QCOMPARE(w.Dialogs.Calls[1].Text, QString("Distinct solutions: 496 (not unique)"));
        QCOMPARE(ColumnCount(f.Controls().Page.solutionTable), 101);
        QVERIFY(offDuringRun);
        QVERIFY(f.Controls().Menus.countAllAction->isEnabled());
        QVERIFY(!f.Controller().Running());
    }

    // Stop during a count: the count so far, marked stopped.
    void countAllSolutionsStopped() {
        WindowFixtureOf<ClockedWindow> w;
        ClockedWindow& f = w.Window;
        f.Controls().Page.valuesEdit->setText("1-32");
        f.Controls().Page.equationsEdit->setPlainText("A<B");
        int pumps = 0;
        f.Clocked().OnPump = [&] {
            // The comparison with exactly 30 makes the click happen once. The stop has to fall
            // after the first solution and before the hundredth, so a change in how often the run
            // pumps events may call for another number.
            if (++pumps == 30) QTest::mouseClick(f.Controls().Solving.stopButton, Qt::LeftButton);
        };
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        w.Dialogs.Expect(DialogKind::Message);
        f.Controls().Menus.countAllAction->trigger();
        const int table = ColumnCount(f.Controls().Page.solutionTable) - 1;
        QVERIFY(table > 0 && table < 100);
        // Stopped before the table was full, the count equals the number of solutions in the
        // table, which is its columns less the one of labels.
        QCOMPARE(w.Dialogs.Calls[1].Text, QString("Distinct solutions: at least %1 (stopped)").arg(table));
    }

    // A problem the compiler refuses shows its message and no count.
    void countAllSolutionsRefused() {
        WindowFixture w;
        MainWindow& f = w.Window;
        f.Controls().Page.valuesEdit->setText("1-3");
        f.Controls().Page.equationsEdit->setPlainText("A+B");
        w.Dialogs.Expect(DialogKind::Message);
        f.Controls().Menus.countAllAction->trigger();
        // Comparing the whole list of texts also proves that neither a summary nor a count
        // followed the message.
        QCOMPARE(w.Dialogs.Texts(), QStringList({"Equation must contain one = or < or > sign\rA+B"}));
    }

    // What a new user does first: open a sample, prefill it, solve it both
    // ways, save it under a new name and open that again.
    void sampleProblemEndToEnd() {
        QTemporaryDir dir;
        WindowFixture w;
        MainWindow& f = w.Window;
        // ZENTRIX_EXAMPLES has to be a string literal, because it is joined to the file name by
        // the compiler.
        w.Dialogs.ExpectValue(DialogKind::OpenFile, QString(ZENTRIX_EXAMPLES "/Coins.prb"));
        w.Dialogs.Expect(DialogKind::YesNo, Answer::Yes);
        f.Controls().Menus.openAction->trigger();
        QCOMPARE(f.Title(), QString("Fifteen coins"));
        QVERIFY(!f.Controls().Page.pictureLabel->pixmap().isNull());
        QVERIFY(QFileInfo::exists(f.Document().PictureFileName));
        QCOMPARE(f.Controls().Page.valuesEdit->text(), QString("1-15"));
        QVERIFY(f.Controls().Page.repeatsAllowedBox->isChecked());
        QVERIFY(!f.Document().Modified);
        // Kept from the first opening, to be compared with what comes back after saving and
        // reading.
        const QString description = f.Controls().Page.descriptionEdit->toPlainText();

        for (const char* button : {"ZentrixSolveBtn", "IncSolveBtn"}) {
            w.Dialogs.Expect(DialogKind::ConfirmAt);
            QTest::mouseClick(f.findChild<QPushButton*>(button), Qt::LeftButton);
            // The three, as P, N, D, Q, are 5,4,5,1 and 5,7,1,2 and 10,1,1,3. Two of them use a
            // value twice, so the sample depends on repeats being allowed.
            QVERIFY2(w.Dialogs.Calls.back().Text.startsWith("3 solutions found\r"), button);
        }

        const QString purse = dir.filePath("Purse.prb");
        w.Dialogs.ExpectValue(DialogKind::SaveFile, purse);
        f.Controls().Menus.saveAsAction->trigger();
        QVERIFY(QFileInfo::exists(dir.filePath("Purse.bmp")));

        // Empties the window, so what is checked after loading must have come from the saved file.
        f.Controls().Menus.newAction->trigger();
        QCOMPARE(f.Controls().Page.equationsEdit->toPlainText(), QString());
        w.Dialogs.Expect(DialogKind::YesNo, Answer::Yes);
        f.Documents().LoadProblemFile(purse);
        QCOMPARE(f.Title(), QString("Fifteen coins"));
        QCOMPARE(f.Controls().Page.equationsEdit->toPlainText(), QString("P+N+D+Q=15\nP+5*N+10*D+25*Q=100"));
        QVERIFY(!f.Controls().Page.pictureLabel->pixmap().isNull());
        // The reopened problem must point to the picture written beside it, not to the one of the
        // sample.
        QCOMPARE(f.Document().PictureFileName, dir.filePath("Purse.bmp"));
        // Saved as the wrapped lines on screen, read back and reflowed: the same paragraphs.
        QCOMPARE(f.Controls().Page.descriptionEdit->toPlainText(), description);
    }
};

// The caller owns the object; the test main deletes it after running it.
QObject* CreateSolveTest() {
    return new SolveTest;
}

#include "SolveTest.moc"

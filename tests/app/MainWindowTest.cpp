/*
 * Drives the main window as a user does, through clicks, keys, focus changes and menu actions, and
 * checks its texts, menus, remembered settings, tab order and the way a run locks and releases the
 * controls. Dialogs are scripted: a test queues the expected ones in w.Dialogs before the action
 * that opens them, then reads the recorded calls in order. The click that starts a run returns
 * after the run has ended, so checks made during it sit in a zero timer set beforehand. Equations
 * are compiled when the focus leaves their editor, which is why tests move it to the values field.
 */
#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSet>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "app/Dialogs.h"
#include "app/ProgramFiles.h"
#include "app/TextUtilities.h"
#include "tests/app/UiTests.h"
#include "tests/app/WindowFixture.h"

namespace {

// A separator has an empty text, so it appears as "" in the expected lists.
QStringList TextsOf(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* action : actions) texts << action->text();
    return texts;
}

// A search long enough to be interrupted: 10! selections, none satisfying,
// searched plainly (pruning ends it at once).
// A problem that lasts through several pumps on one thread, whatever the
// machine (split, it could end before the first).
void TypeLongProblem(MainWindow& form) {
    form.Controller().Search().Threads = 1;
    form.Controls().Menus.pruneSearchAction->setChecked(false);
    // Typing leaves the problem modified, and closingDuringARunStopsIt relies on the save question
    // this brings up. Ten digits add up to 90 at the very most, far below 1000, so the search
    // finds nothing even when repeats are allowed.
    QTest::keyClicks(form.Controls().Page.valuesEdit, "0-9");
    QTest::keyClicks(form.Controls().Page.equationsEdit, "A+B+C+D+E+F+G+H+I+J=1000");
}

// Ten letters over ten digits without repeats: 10 * 9 * ... * 1.
constexpr std::int64_t kLongProblemSelections = 3628800;

// Whether the label's box holds its whole text as the label lays it out, and
// the box lies inside the page.
bool ShowsWholeText(const QLabel* label) {
    // A label keeps its word wrap apart from its alignment, but the font metrics take both in one
    // set of flags; leaving the wrap out would measure a wrapped text as one long line.
    const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QRect room = label->contentsRect();
    const QRect needed = label->fontMetrics().boundingRect(room, flags, label->text());
    // right() is the last column inside the box, so it has to be strictly less than the parent's
    // width.
    return room.contains(needed) && label->geometry().right() < label->parentWidget()->width();
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startState() {
        WindowFixture w;
        MainWindow& f = w.Window;
        // The caption's [*] shows an asterisk only while the problem is modified.
        QCOMPARE(f.windowTitle(), QString("Zentrix,  Version 3.5.2[*]"));
        QVERIFY(!f.isWindowModified());
        QCOMPARE(f.Controls().Page.pages->currentWidget(), f.Controls().Page.introPage);
        QCOMPARE(f.Title(), QString("New"));
        QCOMPARE(f.Controls().Page.fileNameLabel->text(), QString("File: None"));
        QVERIFY(!f.Controls().Solving.stopButton->isVisible());
        QVERIFY(!f.Controls().Page.showSetupButton->isEnabled());
        QVERIFY(!f.Controls().Solving.saveCsvButton->isEnabled());
        QVERIFY(f.Controls().Page.singleLetterVariablesBox->isChecked() &&
                f.Controls().Page.exactDivisionBox->isChecked() && !f.Controls().Page.repeatsAllowedBox->isChecked());
        QCOMPARE(f.Controls().Page.descriptionEdit->toPlainText(),
                 QString("Enter new problem description  here or click File menu above to  "
                         "load a problem.\n\nRight click for additional options."));
        QCOMPARE(f.Controls().Page.introText->TextMargins(), QMargins(16, 16, 16, 16));
        QVERIFY(!f.Document().Modified);
        // An unmodified problem closes without a question, and the empty call list after it is the
        // proof.
        QVERIFY(f.close());
        QVERIFY(w.Dialogs.Calls.empty());
    }

    // The caption's marker follows Modified through an edit, a save and New.
    void captionMarksAModifiedProblem() {
        QTemporaryDir dir;
        WindowFixture w;
        MainWindow& f = w.Window;
        // Typing in the values field marks the problem at once, unlike typing in the equations
        // editor, which counts when the editor is left.
        QTest::keyClicks(f.Controls().Page.valuesEdit, "1-3");
        QVERIFY(f.Document().Modified && f.isWindowModified());
        // The answer is queued first because the dialog is asked for inside trigger().
        w.Dialogs.ExpectValue(DialogKind::SaveFile, dir.filePath("Marked.prb"));
        f.Controls().Menus.saveAsAction->trigger();
        QVERIFY(!f.Document().Modified && !f.isWindowModified());
        QCOMPARE(f.Controls().Page.fileNameLabel->text(), QString("File: Marked.prb"));
        // The problem was just saved, so the marker seen after this can come from the change of
        // title alone.
        w.Dialogs.ExpectValue(DialogKind::EditTitle, QString("Marked"));
        f.Documents().ChangeTitle();
        QVERIFY(f.isWindowModified());
        // No discards the changed title and lets New go on; Cancel would have kept the problem.
        w.Dialogs.Expect(DialogKind::YesNoCancel, Answer::No);
        f.Controls().Menus.newAction->trigger();
        QVERIFY(!f.Document().Modified && !f.isWindowModified());
        QCOMPARE(f.Document().ProblemFileName, QString());
        QCOMPARE(f.Controls().Page.fileNameLabel->text(), QString("File: Marked.prb"));  // New keeps the label
    }

    void menusAndCommands() {
        WindowFixture w;
        MainWindow& f = w.Window;
        // The captions read as they always did; "&" marks each mnemonic.
        const QList<QAction*> menus = f.menuBar()->actions();
        QCOMPARE(TextsOf(menus), QStringList({"&File", "&Options", "&Help"}));
        QCOMPARE(TextsOf(menus[0]->menu()->actions()),
                 QStringList({"&New...", "&Open...", "&Recent Files", "", "&Save", "Save &As...", "", "&Exit"}));
        QCOMPARE(TextsOf(menus[1]->menu()->actions()),
                 QStringList({"Show &PostFix", "Change &Title... ", "Add/Change &Image...", "", "Forbid Leading &Zeros",
                              "", "&Count All Solutions", "P&rune Search"}));
        QCOMPARE(TextsOf(menus[2]->menu()->actions()),
                 QStringList({"&User's Guide", "&Keyboard Shortcuts", "", "&About Zentrix"}));
        // These items carry no mnemonics, and some differ in wording from their partners in the
        // menu bar, such as Load... for Open..., so the two lists are spelled out separately.
        QCOMPARE(TextsOf(f.Controls().Popup.contextMenu->actions()),
                 QStringList({"New...", "Load...", "Save", "Save As...", "Show PostFix", "Change Title... ",
                              "Add/Change Image.."}));
        QStringList names;
        // This is the list that runStateAndStop expects to find disabled during a run and enabled
        // after it, so a command added to it is locked with the rest.
        for (const QAction* action : f.Controls().Menus.problemActions) names << action->objectName();
        QCOMPARE(names, QStringList({"NewAction", "LoadAction", "SaveAction", "SaveAsAction", "Postfix", "CloseTab",
                                     "TitleAction", "ImageAction"}));
    }

    // Every menu and item of the menu bar has its own mnemonic; the standard
    // keys of a document program work, and F3 and F2 show beside their items
    // in both menus.
    void keysOfTheMenus() {
        WindowFixture w;
        MainWindow& f = w.Window;
        // Gives the letter after the first "&" in upper case, so "P&rune Search" gives R. A text
        // without "&", or with it as the last character, gives a null QChar, which the caller
        // treats as a failure.
        const auto mnemonic = [](const QAction* action) {
            const QString text = action->text();
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toUpper() : QChar();
        };
        const QList<QAction*> menus = f.menuBar()->actions();
        QList<QChar> titles;
        for (const QAction* menu : menus) titles << mnemonic(menu);
        QCOMPARE(titles, QList<QChar>({'F', 'O', 'H'}));
        for (const QAction* menu : menus) {
            // The set starts anew for each menu, since a letter has to be unique among the items
            // open together and not across menus: A serves both Save As and About.
            QSet<QChar> seen;
            for (const QAction* item : menu->menu()->actions()) {
                if (item->isSeparator()) continue;
                const QChar key = mnemonic(item);
                QVERIFY2(!key.isNull() && !seen.contains(key), qPrintable(item->text()));
                seen << key;
            }
        }
        // The order of the keys counts: the first is the action's primary shortcut, the one a menu
        // shows beside the item, so F3 and F2 must come before the Ctrl keys.
        const auto keysOf = [](const QAction* action) {
            QStringList keys;
            for (const QKeySequence& key : action->shortcuts()) keys << key.toString();
            return keys;
        };
        QCOMPARE(keysOf(f.Controls().Menus.newAction), QStringList({"Ctrl+N"}));
        QCOMPARE(keysOf(f.Controls().Menus.openAction), QStringList({"F3", "Ctrl+O"}));
        QCOMPARE(keysOf(f.Controls().Menus.saveAction), QStringList({"Ctrl+S"}));
        // The platform names no Save As key here: Ctrl+Shift+S stands in.
        QVERIFY(QKeySequence::keyBindings(QKeySequence::SaveAs).isEmpty());
        QCOMPARE(keysOf(f.Controls().Menus.saveAsAction), QStringList({"F2", "Ctrl+Shift+S"}));
        QCOMPARE(keysOf(f.Controls().Menus.exitAction), QStringList({"Ctrl+Q"}));
        // shortcut() returns the primary key alone, which is enough for what the popup displays.
        QCOMPARE(f.Controls().Popup.openItem->shortcut().toString(), QString("F3"));
        QCOMPARE(f.Controls().Popup.saveAsItem->shortcut().toString(), QString("F2"));

        // The keys from a control of the page, as a user presses them.
        f.Controls().Page.pages->setCurrentWidget(f.Controls().Page.problemPage);
        FocusOn(f.Controls().Page.valuesEdit);
        // An empty value is a cancelled file dialog: the command is reached, but nothing is opened
        // or saved.
        w.Dialogs.ExpectValue(DialogKind::OpenFile, std::nullopt);
        QTest::keyClick(f.Controls().Page.valuesEdit, Qt::Key_O, Qt::ControlModifier);
        w.Dialogs.ExpectValue(DialogKind::SaveFile, std::nullopt);
        // A new problem: Save asks for a name.
        QTest::keyClick(f.Controls().Page.valuesEdit, Qt::Key_S, Qt::ControlModifier);
        w.Dialogs.ExpectValue(DialogKind::SaveFile, std::nullopt);
        QTest::keyClick(f.Controls().Page.valuesEdit, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        // The typed text makes the problem modified, so Ctrl+N has to ask first. The Cancel answer
        // is why the field still holds 1-3 at the end.
        QTest::keyClicks(f.Controls().Page.valuesEdit, "1-3");
        w.Dialogs.Expect(DialogKind::YesNoCancel, Answer::Cancel);
        QTest::keyClick(f.Controls().Page.valuesEdit, Qt::Key_N, Qt::ControlModifier);
        // One text for each key press, in the order pressed. Both Save on an unnamed problem and
        // Save As ask for a file name, hence the repeated entry.
        QCOMPARE(w.Dialogs.Texts(), QStringList({"Select a problem", "Enter new problem file name",
                                                 "Enter new problem file name", "Save new file?"}));
        QCOMPARE(f.Controls().Page.valuesEdit->text(), QString("1-3"));
    }

    // Help: F1 opens the guide as the attribution line does; the keys and
    // About (version and terms) in message boxes, the keys as the menus
    // hold them.
    void helpMenu() {
        WindowFixture w;
        MainWindow& f = w.Window;
        // Opening the guide is recorded in OpenedAddresses and not in Calls, so the two message
        // boxes below are calls 0 and 1.
        QTest::keyClick(&f, Qt::Key_F1);
        QCOMPARE(w.Dialogs.OpenedAddresses.size(), std::size_t(1));
        QCOMPARE(w.Dialogs.OpenedAddresses.front(), QUrl::fromLocalFile(AttributionPath()));
        w.Dialogs.Expect(DialogKind::Message);
        w.Dialogs.Expect(DialogKind::Message);
        f.Controls().Menus.shortcutsAction->trigger();
        f.Controls().Menus.aboutAction->trigger();
        const QString keys = w.Dialogs.Calls[0].Text;
        // A line is the keys, primary first and joined by "or", then a tab and the caption without
        // its "&".
        for (const char* line : {"F3 or Ctrl+O\tOpen...", "F2 or Ctrl+Shift+S\tSave As...", "Ctrl+S\tSave",
                                 "Ctrl+N\tNew...", "Ctrl+Q\tExit", "F1\tUser's Guide", "Esc\tStop Solving"})
            QVERIFY2(keys.contains(line), line);
        const QString about = w.Dialogs.Calls[1].Text;
        QVERIFY2(about.startsWith("Zentrix, version 3.5.2\n"), qPrintable(about));
        QVERIFY(about.contains("Licence") && about.contains(qVersion()));
    }

    // Alt+F opens the File menu, as the mnemonic says.
    void altFOpensTheFileMenu() {
        WindowFixture w;
        MainWindow& f = w.Window;
        QMenu* file = f.menuBar()->actions().first()->menu();
        bool shown = false;
        // Set before the key press, so that it runs once the menu has had its chance to open. It
        // also closes the menu, which would otherwise stay up as a popup and take the input that
        // follows.
        QTimer::singleShot(0, &f, [&] {
            shown = file->isVisible();
            file->close();
        });
        QTest::keyClick(&f, Qt::Key_F, Qt::AltModifier);
        // The timer may still be pending when keyClick returns; QTRY_VERIFY keeps handling events
        // until it has run or the wait times out.
        QTRY_VERIFY(shown);
    }

    // The search switch starts checked and keeps the user's last choice from
    // one window (one start of the program) to the next; the runs' search follows it.
    void pruneSearchRemembered() {
        const QString program = QCoreApplication::applicationName();
        // Clearing the stored settings puts the program back to its first start. Without it the
        // checks on the default would depend on what an earlier test or run had left.
        QSettings(program, program).clear();
        {
            WindowFixture w;
            QVERIFY(w.Window.Controls().Menus.pruneSearchAction->isCheckable());
            QVERIFY(w.Window.Controls().Menus.pruneSearchAction->isChecked());
            QVERIFY(w.Window.Controller().Search().Prune);
            QVERIFY(w.Window.Controller().Search().Threads >= 1);
            // trigger() acts as a click on the item does: it toggles the check mark and emits
            // triggered as well as toggled, where setChecked() would emit toggled alone.
            w.Window.Controls().Menus.pruneSearchAction->trigger();
            QVERIFY(!w.Window.Controller().Search().Prune);
        }
        {
            // The window of the block above is destroyed by now, so the unchecked state can have
            // come from the stored settings alone.
            WindowFixture w;
            QVERIFY(!w.Window.Controls().Menus.pruneSearchAction->isChecked());
            QVERIFY(!w.Window.Controller().Search().Prune);
            // Back to checked, which the third window confirms; it also leaves the default in the
            // settings for the tests that follow.
            w.Window.Controls().Menus.pruneSearchAction->trigger();
        }
        WindowFixture w;
        QVERIFY(w.Window.Controls().Menus.pruneSearchAction->isChecked());
        QVERIFY(w.Window.Controller().Search().Prune);
    }

    void shortcutsWorkFromAnyControl_data() {
        QTest::addColumn<QString>("control");
        // Editors, a line field, the grid, a check box and a button handle keys differently, and
        // one that took F3 or F2 for itself would block the shortcut.
        for (const char* name : {"Memo1", "Digitsedt", "EquEdt", "SolutionGrid", "RepeatBox", "ZentrixSolveBtn"})
            QTest::newRow(name) << name;
    }
    void shortcutsWorkFromAnyControl() {
        QFETCH(QString, control);
        WindowFixture w;
        w.Window.Controls().Page.pages->setCurrentWidget(w.Window.Controls().Page.problemPage);
        auto* widget = w.Window.findChild<QWidget*>(control);
        QVERIFY(widget != nullptr);
        FocusOn(widget);
        // Without this a control that refused the focus would pass the test on another control's
        // behalf.
        QCOMPARE(QApplication::focusWidget(), widget);
        w.Dialogs.ExpectValue(DialogKind::OpenFile, std::nullopt);
        QTest::keyClick(widget, Qt::Key_F3);
        w.Dialogs.ExpectValue(DialogKind::SaveFile, std::nullopt);
        QTest::keyClick(widget, Qt::Key_F2);
        QCOMPARE(w.Dialogs.Texts(), QStringList({"Select a problem", "Enter new problem file name"}));
    }

    void leavingTheEquationsEditor_data() {
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("equations");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("listing");
        QTest::addColumn<QStringList>("labels");
        // Leaving the editor compiles nothing while the values field is empty: the listing stays
        // empty and column 0 holds just the blank corner.
        QTest::newRow("no values: nothing compiled") << "" << "A+B=C" << QStringList() << "" << QStringList({""});
        // The listing puts a space before each token and the relation sign last, so A+B=C becomes
        // " A B + C =". Column 0 then has the corner and a label for each variable.
        QTest::newRow("values: compiled") << "1-3" << "A+B=C" << QStringList() << " A B + C ="
                                          << QStringList({"", "A=", "B=", "C="});
        QTest::newRow("values: error shown at once")
            << "1-3" << "A+B" << QStringList({"Equation must contain one = or < or > sign\rA+B"}) << ""
            << QStringList({""});
        // The text after the NUL has to survive in the message; handled as a C string it would end
        // at "0". The range is invalid and yields no digits, so the three variables of A+B=C bring
        // a second message, about 3 exceeding 0. The equation itself compiles, which is why the
        // listing is filled though the table has no labels.
        const QString withNul = QStringLiteral("0") + QChar(0) + QStringLiteral("-9");
        QTest::newRow("values: a NUL stays in its message")
            << withNul << "A+B=C"
            << QStringList({"Invalid range specified " + withNul,
                            "Number of variables (3) exceeds the number of available digits (0)"})
            << " A B + C =" << QStringList({""});
    }
    void leavingTheEquationsEditor() {
        QFETCH(QString, values);
        QFETCH(QString, equations);
        QFETCH(QStringList, messages);
        QFETCH(QString, listing);
        QFETCH(QStringList, labels);
        WindowFixture w;
        MainWindow& f = w.Window;
        f.Controls().Page.pages->setCurrentWidget(f.Controls().Page.problemPage);
        f.Controls().Page.valuesEdit->setText(values);
        // Filling the values field can itself mark the problem, so the mark is cleared here for
        // the checks below to see the editor's effect alone.
        f.Documents().SetModified(false);
        FocusOn(f.Controls().Page.equationsEdit);
        QTest::keyClicks(f.Controls().Page.equationsEdit, equations);
        QVERIFY(!f.Document().Modified);  // typing in the editor counts only when it is left
        // The messages come up while the focus is leaving the editor, so one dialog for each is
        // queued before the move.
        for (int i = 0; i < messages.size(); ++i) w.Dialogs.Expect(DialogKind::Message);
        FocusOn(f.Controls().Page.valuesEdit);
        QCOMPARE(w.Dialogs.Texts(), messages);
        // Leaving the edited field marks the problem in every row, even where nothing was compiled
        // or an error was shown.
        QVERIFY(f.Document().Modified);
        QCOMPARE(w.Postfix.listingText->toPlainText(), listing);
        QCOMPARE(ColumnTexts(f.Controls().Page.solutionTable, 0), labels);

        // Cancel at the save question makes close() return false and keeps the window.
        w.Dialogs.Expect(DialogKind::YesNoCancel, Answer::Cancel);
        QVERIFY(!f.close());
        QCOMPARE(w.Dialogs.Calls.back().Text, QString("Save new file?"));
    }

    // On one thread, and split over several, with either engine: the window
    // answers during the run and the Stop button ends it. Split, the problem
    // takes repeats, so its 10^10 selections outlast the first look at the
    // events; the incremental one has a first equation to split at.
    void runStateAndStop_data() {
        QTest::addColumn<bool>("split");
        QTest::addColumn<bool>("incremental");
        QTest::addColumn<bool>("escape");  // Esc instead of a click on Stop
        QTest::newRow("one thread") << false << false << false;
        QTest::newRow("split") << true << false << false;
        QTest::newRow("incremental, split") << true << true << false;
        // Esc presses the button, which takes a tenth of a second: a long run.
        QTest::newRow("Esc stops it") << true << false << true;
    }
    void runStateAndStop() {
        QFETCH(bool, split);
        QFETCH(bool, incremental);
        QFETCH(bool, escape);
        WindowFixture w;
        MainWindow& f = w.Window;
        f.Controls().Page.pages->setCurrentWidget(f.Controls().Page.problemPage);
        TypeLongProblem(f);
        // The two settings go together: two threads are on offer, and ForceSplit is on for a
        // problem that is to be shared out between them.
        if (split) {
            f.Controller().Search().Threads = 2;
            f.Controller().Search().ForceSplit = true;
        }
        // K stands alone in the first equation, which gives the engine K's ten digits to divide
        // before the long sum is reached.
        if (incremental) f.Controls().Page.equationsEdit->setPlainText("K>=0\nA+B+C+D+E+F+G+H+I+J=1000");
        // Repeats are allowed in just the split rows, which raises the search from 10! to 10^10
        // selections.
        f.Controls().Page.repeatsAllowedBox->setChecked(split);
        // Ten letters, each free to take any of ten digits, make 10^10 selections. That is beyond
        // 32 bits, hence the 64-bit type.
        const std::int64_t selections = split ? 10000000000 : kLongProblemSelections;
        bool checked = false;
        // Runs inside the mouseClick below, when the engine first lets events through.
        QTimer::singleShot(0, &f, [&] {
            checked = true;
            QVERIFY(f.Controller().Running());
            QVERIFY(f.Controls().Solving.stopButton->isVisible());
            for (const QAction* action : f.Controls().Menus.problemActions)
                QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
            QVERIFY(QApplication::overrideCursor() != nullptr);
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            // Problem-changing commands outside the list are refused while the engine reads the problem.
            f.findChild<QAction*>("New1")->trigger();
            f.Documents().ChangePicture();
            QCOMPARE(f.Controls().Page.valuesEdit->text(), QString("0-9"));
            QVERIFY(w.Dialogs.Calls.empty());
            if (escape)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else
                QTest::mouseClick(f.Controls().Solving.stopButton, Qt::LeftButton);
        });
        // The summary at the end of a run is a dialog too, so it is queued before the run starts.
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        QTest::mouseClick(incremental ? f.Controls().Solving.incrementalButton : f.Controls().Solving.exhaustiveButton,
                          Qt::LeftButton);
        // A timer body that was not reached would fail nothing, so the flag shows that the checks
        // above did run.
        QVERIFY(checked);
        const std::int64_t work = f.Controller().Signals().Work();
        if (incremental)
            QVERIFY(work < 11 * selections);
        else
            QVERIFY(work < selections);
        // The summary says the search was cut short, and the exhaustive
        // figure is what was left untried.
        QVERIFY(w.Dialogs.Calls.back().Text.startsWith("0 solutions found\r Run time was "));
        QVERIFY(w.Dialogs.Calls.back().Text.endsWith(" seconds\rThe run was stopped before the search was complete."));
        if (!incremental) {
            // The label groups its digits and the expected number does not, so the commas are
            // removed before comparing. After 1,000 tries on one thread, 3,628,800 - 1,000 leaves
            // "3,627,800 possible solutions remaining".
            const QString left = QString::number(selections - work) + " possible solutions remaining";
            QCOMPARE(f.Controls().Solving.progressLabel->text().remove(','), left);
        }
        // The summary opens 5 pixels right of and below the window's outer corner; frameGeometry()
        // includes the title bar, which geometry() would leave out.
        QCOMPARE(w.Dialogs.Calls.back().At, f.frameGeometry().topLeft() + QPoint(5, 5));
        QVERIFY(!f.Controller().Running());
        QVERIFY(!f.Controls().Solving.stopButton->isVisible());
        // The wait cursor set for the run has to be taken off again, or it would stay over the
        // whole application.
        QVERIFY(QApplication::overrideCursor() == nullptr);
        for (const QAction* action : f.Controls().Menus.problemActions) QVERIFY(action->isEnabled());
    }

    void closingDuringARunStopsIt_data() {
        // The answer travels through the test data as an int and is cast back where it is queued.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("close cancelled") << int(Answer::Cancel) << false;
        QTest::newRow("close accepted") << int(Answer::No) << true;
    }
    void closingDuringARunStopsIt() {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        WindowFixture w;
        MainWindow& f = w.Window;
        f.Controls().Page.pages->setCurrentWidget(f.Controls().Page.problemPage);
        TypeLongProblem(f);
        // The order matters: the save question comes while the run is still going, and the summary
        // follows when the run ends.
        w.Dialogs.Expect(DialogKind::YesNoCancel, Answer(answer));
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        QTimer::singleShot(0, &f, [&f] { f.close(); });
        QTest::mouseClick(f.Controls().Solving.incrementalButton, Qt::LeftButton);
        QCOMPARE(w.Dialogs.Calls[0].Text, QString("Save new file?"));
        QVERIFY(w.Dialogs.Calls[1].Text.startsWith("0 solutions found"));
        // The run is cut short in both rows. Cancel keeps the window open but does not let the
        // search go on.
        QVERIFY(f.Controller().Signals().Work() < kLongProblemSelections);
        QVERIFY(!f.Controller().Running());
        QCOMPARE(f.isVisible(), !closed);
    }

    void postfixWindowShowsTheLatestListing() {
        WindowFixture w;
        MainWindow& f = w.Window;
        f.Controls().Page.pages->setCurrentWidget(f.Controls().Page.problemPage);
        // The values must be there before the editor is left, since without them nothing is
        // compiled.
        f.Controls().Page.valuesEdit->setText("1-5");
        FocusOn(f.Controls().Page.equationsEdit);
        QTest::keyClicks(f.Controls().Page.equationsEdit, "A+B*C=D");
        FocusOn(f.Controls().Page.valuesEdit);
        f.Controls().Menus.showPostfixAction->trigger();
        QVERIFY(w.Postfix.isVisible());
        // Multiplication binds tighter than addition, so B C * is complete before the +.
        QCOMPARE(w.Postfix.listingText->toPlainText(), QString(" A B C * + D ="));
        w.Postfix.close();
        // The postfix window was the active one, and a control gets the keyboard focus when its
        // window is active.
        f.activateWindow();
        FocusOn(f.Controls().Page.equationsEdit);
        // The new equation has to follow the first; typed at another place it would split or
        // precede it.
        f.Controls().Page.equationsEdit->moveCursor(QTextCursor::End);
        QTest::keyClick(f.Controls().Page.equationsEdit, Qt::Key_Return);
        QTest::keyClicks(f.Controls().Page.equationsEdit, "A-B-C=D");
        FocusOn(f.Controls().Page.valuesEdit);
        // This time the popup menu's item opens the window, which the menu bar's action did above.
        f.findChild<QAction*>("ShowPostFix1")->trigger();
        QVERIFY(w.Postfix.isVisible());
        // Subtraction groups from the left: A-B first, then C is taken from the result.
        QCOMPARE(w.Postfix.listingText->toPlainText(), QString(" A B C * + D =\n A B - C - D ="));
    }

    void postfixWindowNotesEquationsThatMayWrapUnderTheListing() {
        WindowFixture w;
        MainWindow& f = w.Window;
        f.Controls().Page.pages->setCurrentWidget(f.Controls().Page.problemPage);
        f.Controls().Page.valuesEdit->setText("0-9");
        FocusOn(f.Controls().Page.equationsEdit);
        QTest::keyClicks(f.Controls().Page.equationsEdit, "A+B=C");
        QTest::keyClick(f.Controls().Page.equationsEdit, Qt::Key_Return);
        // Powers group from the right, so both ** come at the end of the listing. With 9 for each
        // letter the result is 9 to the power 9^9, far outside 64 bits.
        QTest::keyClicks(f.Controls().Page.equationsEdit, "A**B**C=D");
        FocusOn(f.Controls().Page.valuesEdit);
        f.Controls().Menus.showPostfixAction->trigger();
        // A blank line parts the note from the listing, and the equation is named by its number
        // and its text. A+B=C cannot exceed 18 and gets no note.
        QCOMPARE(w.Postfix.listingText->toPlainText(),
                 QString(" A B + C =\n A B C ** ** D =\n\n"
                         "Equation 2 (A**B**C=D) may wrap around: a value can leave the signed 64-bit range."));
        w.Postfix.close();
        f.activateWindow();
        FocusOn(f.Controls().Page.equationsEdit);
        // With the whole text selected, the first typed key replaces both old equations.
        f.Controls().Page.equationsEdit->selectAll();
        QTest::keyClicks(f.Controls().Page.equationsEdit, "A+B=C");
        QTest::keyClick(f.Controls().Page.equationsEdit, Qt::Key_Return);
        // A single power reaches 9^9 = 387,420,489 at most, which fits, so the note has to go.
        QTest::keyClicks(f.Controls().Page.equationsEdit, "A**B=D");
        FocusOn(f.Controls().Page.valuesEdit);
        // The window was closed above and not shown again, so this also checks that the listing is
        // rewritten while hidden.
        QCOMPARE(w.Postfix.listingText->toPlainText(), QString(" A B + C =\n A B ** D ="));
    }

    void messageBoxText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // The program's own messages use a lone carriage return as their line break.
        QTest::newRow("lone carriage return") << "Unbalanced\r(A" << "Unbalanced\n(A";
        // The pair counts as one line break; replacing the carriage return by itself would leave
        // two.
        QTest::newRow("carriage return, line feed") << "one\r\ntwo" << "one\ntwo";
        // A NUL is shown as a space, so the text after it stays readable.
        QTest::newRow("NUL") << QStringLiteral("0") + QChar(0) + QStringLiteral("-9") << "0 -9";
    }
    void messageBoxText() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(MessageBoxText(text), shown);
    }

    void attributionLineOpensTheShippedGuide_data() {
        QTest::addColumn<bool>("browser");
        QTest::newRow("browser shows it") << true;
        QTest::newRow("no browser: the file is named") << false;
    }
    void attributionLineOpensTheShippedGuide() {
        QFETCH(bool, browser);
        WindowFixture w;
        // Sets what the scripted dialogs report when asked to open an address. On failure a
        // message box must tell the user where the file is.
        w.Dialogs.AddressesOpen = browser;
        if (!browser) w.Dialogs.Expect(DialogKind::Message);
        QTest::mouseClick(w.Window.Controls().Page.guideLink, Qt::LeftButton);
        QCOMPARE(w.Dialogs.OpenedAddresses.size(), std::size_t(1));
        const QUrl address = w.Dialogs.OpenedAddresses.front();
        QVERIFY(address.isLocalFile());
        // The address has to lead to a file that exists on the machine running the test, not just
        // look like a local path.
        QVERIFY2(QFileInfo::exists(address.toLocalFile()), qPrintable(address.toString()));
        QCOMPARE(w.Dialogs.Calls.size(), std::size_t(browser ? 0 : 1));
        // The message shows the path with the platform's own separators, while the URL uses
        // forward slashes.
        if (!browser)
            QVERIFY2(w.Dialogs.Calls[0].Text.endsWith(QDir::toNativeSeparators(address.toLocalFile())),
                     qPrintable(w.Dialogs.Calls[0].Text));
    }

    // Tab moves the focus on and Shift+Tab back, out of and into each editor
    // and the grid in one step; nothing is typed.
    void tabMovesTheFocus_data() {
        QTest::addColumn<QString>("control");
        for (const char* name : {"Memo1", "EquEdt", "SolutionGrid"}) QTest::newRow(name) << name;
    }
    void tabMovesTheFocus() {
        QFETCH(QString, control);
        WindowFixture w;
        MainWindow& f = w.Window;
        f.Controls().Page.valuesEdit->setText("1-3");
        f.Controls().Page.equationsEdit->setPlainText("; a comment\nA+B=C");
        // With 1-3 the solutions are 1+2=3 and 2+1=3. Together with the label column that makes 3
        // columns, and the comment line adds no row of its own.
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        f.Solving().SolveIncremental();  // cells to walk: 4 rows, 3 columns
        QTableView* table = f.Controls().Page.solutionTable;
        QCOMPARE(ColumnCount(table), 3);
        // The current cell is in the middle of the grid, so a grid that used Tab to walk its cells
        // would have somewhere to go and keep the focus.
        table->setCurrentIndex(table->model()->index(1, 1));
        auto* widget = f.findChild<QWidget*>(control);
        QVERIFY(widget != nullptr);
        f.Controls().Page.pages->setCurrentWidget(f.Controls().Page.problemPage);
        const auto texts = [&f] {
            return QStringList(
                {f.Controls().Page.descriptionEdit->toPlainText(), f.Controls().Page.equationsEdit->toPlainText()});
        };
        // Taken after the solve and before the first key, so a tab character typed into either
        // editor shows up in the comparison at the end.
        const QStringList before = texts();
        FocusOn(widget);
        QTest::keyClick(widget, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        QVERIFY(next != nullptr && next != widget);
        // Qt reports Shift+Tab as Key_Backtab, so that is the key to send.
        QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), widget);
        // The first two presses went forward and came back; this one leaves the control in the
        // backward direction.
        QTest::keyClick(widget, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(QApplication::focusWidget() != widget);
        QCOMPARE(texts(), before);
    }

    // Tab walks the page as it reads, down the problem's column and then to
    // the table beside it, passing over what is disabled or hidden; text
    // typed after a Tab from the description goes into the values field.
    void tabFollowsThePage() {
        WindowFixture w;
        MainWindow& f = w.Window;
        f.Controls().Page.pages->setCurrentWidget(f.Controls().Page.problemPage);
        FocusOn(f.Controls().Page.descriptionEdit);
        QStringList visited;
        // Eight presses lead from the description to the grid. The setup button comes next on the
        // page but is passed over as disabled, and so is the save button; the Stop button is
        // hidden.
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, QStringList({"Digitsedt", "VarSingle", "RepeatBox", "DivideBox", "EquEdt", "ZentrixSolveBtn",
                                       "IncSolveBtn", "SolutionGrid"}));
        FocusOn(f.Controls().Page.descriptionEdit);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The keys go to whatever has the focus, so the text lands in the values field just when
        // the Tab before them did its work.
        QTest::keyClicks(QApplication::focusWidget(), "1-9");
        QCOMPARE(f.Controls().Page.valuesEdit->text(), QString("1-9"));
        // The typed 1-9 made the problem modified, so closing asks; No discards it.
        w.Dialogs.Expect(DialogKind::YesNoCancel, Answer::No);
        QVERIFY(f.close());
    }

    // What a run refuses is shown disabled for the run, and back as it was after.
    void runDisablesWhatItRefuses_data() {
        QTest::addColumn<bool>("setupShown");
        QTest::newRow("saved setup button off") << false;
        QTest::newRow("saved setup button on") << true;
    }
    void runDisablesWhatItRefuses() {
        QFETCH(bool, setupShown);
        WindowFixture w;
        MainWindow& f = w.Window;
        f.Controls().Page.pages->setCurrentWidget(f.Controls().Page.problemPage);
        TypeLongProblem(f);
        // Set by hand, since the button is disabled in a new window. With both states tried, a run
        // that simply enabled the button at its end would fail the first row.
        f.Controls().Page.showSetupButton->setEnabled(setupShown);
        // Problem-changing commands, found by object name; the two in the next list stay usable
        // because they leave the problem as it is or end the program.
        const QStringList refused({"New1", "Load1", "Save1", "SaveAs1", "ChangeTitle1", "AddImage2", "AddImage1"});
        const QStringList available({"ShowPostFix1", "Exit1"});
        // The states come back in the order of the names, so a mismatch in the comparison points
        // to the item concerned.
        const auto enabledOf = [&f](const QStringList& names) {
            QList<bool> states;
            for (const QString& name : names) states << f.findChild<QAction*>(name)->isEnabled();
            return states;
        };
        bool checked = false;
        QTimer::singleShot(0, &f, [&] {
            checked = true;
            QVERIFY(f.Controller().Running());
            QCOMPARE(enabledOf(refused), QList<bool>(refused.size(), false));
            QCOMPARE(enabledOf(available), QList<bool>(available.size(), true));
            QVERIFY(!f.Controls().Page.showSetupButton->isEnabled());
            // Ends the run from inside it; the click below returns after that, once the summary
            // has been answered.
            f.Solving().StopSolving();
        });
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        QTest::mouseClick(f.Controls().Solving.exhaustiveButton, Qt::LeftButton);
        QVERIFY(checked);
        // Both lists are enabled again, while the setup button goes back to the state it had
        // before.
        QCOMPARE(enabledOf(refused + available), QList<bool>(refused.size() + available.size(), true));
        QCOMPARE(f.Controls().Page.showSetupButton->isEnabled(), setupShown);
    }

    // The widest texts the run writes fit their labels, each line of the
    // progress on a line of its own (never wrapped), the count of tries
    // grouped as the rate beside it is.
    void progressTextsShowWhole_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // The smallest signed 64-bit number, with 19 digits and a sign, is the widest count that
        // can be written.
        QTest::newRow("largest count") << "Label3" << "-9,223,372,036,854,775,808 possible solutions remaining"
                                       << "-9,223,372,036,854,775,808 possible solutions remaining";
        QTest::newRow("16 digits") << "Label3" << "1,234,567,890,123,456 possible solutions remaining"
                                   << "1,234,567,890,123,456 possible solutions remaining";
        // The run writes plain digits and a carriage return; the label shows the digits in groups
        // of three and a line feed. The equation number and the leading space stay as they were.
        QTest::newRow("incremental") << "Label3" << "Trying solution 9223372036854775807\r Current equation 50"
                                     << "Trying solution 9,223,372,036,854,775,807\n Current equation 50";
        QTest::newRow("first solution") << "FirstSoltimeLbl" << " 1st solution found in 86399999.99 seconds"
                                        << " 1st solution found in 86399999.99 seconds";
    }
    void progressTextsShowWhole() {
        QFETCH(QString, label);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        WindowFixture w;
        MainWindow& f = w.Window;
        f.Controls().Page.pages->setCurrentWidget(f.Controls().Page.problemPage);
        const std::string written = text.toStdString();
        // Writes through the observer, the way a run does, so the text passes the same conversion
        // without a search being needed.
        if (label == "Label3")
            f.Controller().Observer().SetProgressText(written);
        else
            f.Controller().Observer().SetFirstSolutionText(written);
        const auto* widget = f.findChild<QLabel*>(label);
        QCOMPARE(widget->text(), shown);
        QVERIFY2(ShowsWholeText(widget), qPrintable(widget->text()));
        // A wrapped line could fit the box and still break the rule of one line each, so wrapping
        // is ruled out separately. pixelSize() is -1 for a font sized in points, so the check also
        // demands a size set in pixels.
        if (label == "Label3") QVERIFY(!widget->wordWrap() && widget->font().pixelSize() >= 9);
        // However large the label is made for its text, it must end above the progress bar and
        // keep its top left corner.
        QVERIFY(f.Controls().Solving.progressLabel->geometry().bottom() <
                f.Controls().Solving.progressBar->geometry().top());
        QCOMPARE(f.Controls().Solving.progressLabel->pos(), QPoint(577, 524));
    }
};

// The caller owns the object, which has no parent.
QObject* CreateMainWindowTest() {
    return new MainWindowTest;
}

#include "MainWindowTest.moc"

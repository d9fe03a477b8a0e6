/*
 * Drives the main window through its document commands (new, open, save, save as, title, picture
 * and CSV export) and checks the fields, the document's names and modified flag, the dialogs asked
 * for and the bytes left on disk. A command runs its dialogs inside the call that starts it, so a
 * test queues the answers on the fixture's scripted dialogs first, triggers the command, then
 * reads the recorded calls in the order they came. Files live in temporary folders made by each
 * test that needs them. Tests with rows take them from the slot of the same name ending in _data.
 * Two tests near the middle set up real Qt message boxes instead, and one a real file dialog,
 * without running them modally.
 */
#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QTabWidget>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/TextUtilities.h"
#include "tests/app/UiTests.h"
#include "tests/app/WindowFixture.h"

namespace {

// A problem file as it lies on disk: each section is a line that starts with a control byte,
// followed by its content lines, all ended by CR LF. Some literals are split after the escape
// because a hex escape swallows every hex digit that follows: "\x04Equations" would take the E as
// part of the number, while "\x01Title" is fine since T is no hex digit. The flags read 1, 1 and
// 0, so that a test can tell a box that was set from one that was cleared.
const QByteArray kKnights =
    "\x01Title\r\nKnights\r\n"
    "\x02" "Description\r\nA knight's\r\ntour puzzle.\r\n"
    "\x03Numbers\r\n1-4\r\n"
    "\x04" "Equations\r\n; comment line\r\nA+B=C\r\nC<5\r\n"
    "\x06SingleCharacterVariables?\r\n1\r\n"
    "\x07" "DuplicateVarValuesOK?\r\n1\r\n"
    "\x08" "Divides must be exact?\r\n0\r\n";

// Gives the filter texts in the order of the request, so one comparison covers their number,
// wording and order.
QStringList FilterTexts(const FileDialogRequest& request) {
    QStringList texts;
    for (const auto& filter : request.Filters) texts << filter.Text;
    return texts;
}

// The content line right after a section's marker line.
QByteArray LineAfterMarker(const QByteArray& file, char code) {
    // Splitting at the line feed leaves the carriage return on each piece:
    // "\x03Numbers\r\n1-2\r\n" gives "\x03Numbers\r", "1-2\r" and an empty last piece, and the
    // result is "1-2". The last byte is dropped unseen, so the content line must end in CR LF.
    const QList<QByteArray> lines = file.split('\n');
    // The bound stops one short of the end because the line after the marker is read as well. The
    // first marker found wins.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].startsWith(code)) return lines[i + 1].chopped(1);  // drop the CR
    // A value of its own, so that a section that is absent is not mistaken for one whose content
    // line is empty, which gives an empty array.
    return "<none>";
}

// Goes by what the label shows, not by the document's PictureFileName: the two can differ, as when
// a refused file leaves its name recorded while no picture is shown.
bool HasPicture(const MainWindow& form) {
    return !form.Controls().Page.pictureLabel->pixmap().isNull();
}

// Makes the working folder a fresh one for a test and puts the old one back.
class WorkingFolder {
public:
    // The old folder is read in the initialiser list, which runs before the body changes it.
    explicit WorkingFolder(const QString& folder) : previous_(QDir::currentPath()) { QDir::setCurrent(folder); }
    // Runs as well when a failed check returns early from the test, so the following tests do not
    // start in this one's folder.
    ~WorkingFolder() { QDir::setCurrent(previous_); }
    // A copy would put the folder back a second time, at a moment of its own.
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    QString previous_;
};

// Lays dialog buttons out as GNOME does: the negative answers first.
class GnomeButtonOrder final : public QProxyStyle {
public:
    // Answers the one hint that decides the order of dialog buttons and passes each other hint on
    // to the proxied style, so that the rest of the look is unchanged.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_DialogButtonLayout) return QDialogButtonBox::GnomeLayout;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

}  // namespace

// Qt Test runs the private slots as tests. Where a slot has a partner ending in _data, that
// partner is called first to make the table, and the test then runs once for each row, reading its
// columns by name with QFETCH.
class DocumentCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The answer travels as an int and is cast back in the test. The column goesOn says whether
    // New cleared the window, and written whether the problem reached the disk first.
    void askToSaveAnswers_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("hasFile");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("written");
        QTest::newRow("cancel keeps everything") << int(Answer::Cancel) << false << false << false;
        QTest::newRow("box closed keeps everything") << int(Answer::Closed) << true << false << false;
        QTest::newRow("no discards") << int(Answer::No) << true << true << false;
        // Yes followed by a cancelled save dialog lets New go on, so the typed values are gone
        // though nothing was written. A save that was tried and failed is treated differently:
        // failedSaveKeepsTheProblem expects the problem to stay.
        QTest::newRow("yes, new file, save dialog cancelled") << int(Answer::Yes) << false << true << false;
        QTest::newRow("yes, named file, saved") << int(Answer::Yes) << true << true << true;
    }
    void askToSaveAnswers() {
        QFETCH(int, answer);
        QFETCH(bool, hasFile);
        QFETCH(bool, goesOn);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const QString path = dir.filePath("Mine.prb");
        WindowFixture w;
        MainWindow& f = w.Window;
        // This gives the problem a name but makes no file. Mine.prb can therefore exist at the end
        // only if the command wrote it, which is what the check on "written" rests on.
        if (hasFile) f.Documents().SetCurrentFile(path);
        QTest::keyClicks(f.Controls().Page.valuesEdit, "1-2");
        QVERIFY(f.Document().Modified);

        w.Dialogs.Expect(DialogKind::YesNoCancel, Answer(answer));
        // The save dialog comes only when the answer is Yes and the problem has no name yet;
        // nullopt is that dialog cancelled.
        if (answer == int(Answer::Yes) && !hasFile) w.Dialogs.ExpectValue(DialogKind::SaveFile, std::nullopt);
        f.Controls().Menus.newAction->trigger();

        QCOMPARE(w.Dialogs.Calls[0].Text, hasFile ? "Save file " + path + "?" : QString("Save new file?"));
        QCOMPARE(f.Controls().Page.valuesEdit->text(), goesOn ? QString() : QString("1-2"));
        QCOMPARE(f.Document().Modified, !goesOn);
        // Only the row "box closed" expects the path here: it is the one that has a file and does
        // not go on. The rows that go on end with an unnamed problem, and "cancel" never had a
        // name.
        QCOMPARE(f.Document().ProblemFileName, goesOn || !hasFile ? QString() : path);
        QCOMPARE(QFileInfo::exists(path), written);
        if (written) QCOMPARE(LineAfterMarker(ReadBytes(path), '\x03'), QByteArray("1-2"));
        if (goesOn) QCOMPARE(f.Controls().Page.pages->currentWidget(), f.Controls().Page.problemPage);
    }

    void openWithoutPrefillThenShowSetup() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Knights.prb");
        WriteBytes(path, kKnights);
        WindowFixture w;
        MainWindow& f = w.Window;
        // The text is set so that the test can show it survives an open without prefill. The
        // modified mark is then taken off, so that Open has nothing to ask about saving and the
        // first recorded call is the file dialog.
        f.Controls().Page.valuesEdit->setText("5-7");
        f.Documents().SetModified(false);

        w.Dialogs.ExpectValue(DialogKind::OpenFile, path);
        w.Dialogs.Expect(DialogKind::YesNo, Answer::No);
        // The key is sent to the description editor, not to the window, so the shortcut has to
        // work while the user is in a text field.
        QTest::keyClick(f.Controls().Page.descriptionEdit, Qt::Key_F3);
        const FileDialogRequest& request = w.Dialogs.Calls[0].File;
        QCOMPARE(FilterTexts(request), QStringList({"Problem Definition(*.prb)", "Image files   (*.bmp,  *.jpg)",
                                                    "Any file (*.*)"}));
        QCOMPARE(request.SelectedFilter, 0);
        QCOMPARE(request.InitialFolder, QString(ZENTRIX_EXAMPLES));  // the samples, the first time
        QCOMPARE(w.Dialogs.Calls[1].Text, QString("Prefill setup and equations?"));

        QCOMPARE(f.Title(), QString("Knights"));
        // The description's two lines in the file, "A knight's" and "tour puzzle.", come back as
        // one line joined by a space.
        QCOMPARE(f.Controls().Page.descriptionEdit->toPlainText(), QString("A knight's tour puzzle."));
        // After No to the prefill question the title and description are the file's, but the
        // values stay as typed and the equations are empty. The file's setup is held back, and the
        // setup button is enabled to bring it in later.
        QCOMPARE(f.Controls().Page.valuesEdit->text(), QString("5-7"));
        QCOMPARE(f.Controls().Page.equationsEdit->toPlainText(), QString());
        QCOMPARE(f.Controls().Page.fileNameLabel->text(), QString("File: Knights.prb"));
        QCOMPARE(f.Document().ProblemFileName, path);
        QCOMPARE(f.Document().SaveTargetName, path);
        QCOMPARE(f.Controls().Page.pages->currentWidget(), f.Controls().Page.problemPage);
        QVERIFY(f.Controls().Page.showSetupButton->isEnabled());
        QVERIFY(!f.Document().Modified);

        const QString savedEquations = "; comment line\nA+B=C\nC<5";
        QTest::mouseClick(f.Controls().Page.showSetupButton, Qt::LeftButton);
        QCOMPARE(f.Controls().Page.valuesEdit->text(), QString("1-4"));
        QCOMPARE(f.Controls().Page.equationsEdit->toPlainText(), savedEquations);
        QVERIFY(f.Controls().Page.singleLetterVariablesBox->isChecked() &&
                f.Controls().Page.repeatsAllowedBox->isChecked() && !f.Controls().Page.exactDivisionBox->isChecked());
        // The cursor is back at the start, so a long list of equations shows from its first line.
        QCOMPARE(f.Controls().Page.equationsEdit->textCursor().position(), 0);
        QVERIFY(!f.Document().Modified);

        // Leaving the editor compiles the equations it was given; a visit
        // alone is no edit.
        FocusOn(f.Controls().Page.equationsEdit);
        FocusOn(f.Controls().Page.valuesEdit);
        QVERIFY(!f.Document().Modified);
        // The listing holds the equations in postfix form: "A+B=C" becomes "A B + C =" and "C<5"
        // becomes "C 5 <". Three lines in the editor give two here, since the comment line
        // compiles to nothing.
        QCOMPARE(w.Postfix.listingText->toPlainText(), QString(" A B + C =\n C 5 <"));
        QTest::mouseClick(f.Controls().Page.showSetupButton, Qt::LeftButton);
        // Comment lines too, not just the compiled ones.
        QCOMPARE(f.Controls().Page.equationsEdit->toPlainText(), savedEquations);
    }

    // Each row opens one faulty file in a window that holds a problem from
    // previous.prb, and compares what the window holds afterwards.
    void openFailures_data() {
        // The columns are kept apart because the failures stop at different points. A format error
        // comes after the reset and leaves the title "Previous" with the description cleared, a
        // file that cannot be opened leaves both, and a bad flag line keeps the title already
        // read, "Half read", but does not move the save target.
        QTest::addColumn<QString>("kind");  // "file", "missing" or "fifo"
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");  // %1 stands for the path
        QTest::addColumn<bool>("prefillAsked");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("targetMoves");  // SaveTargetName and the label name the new file
        QTest::addColumn<bool>("descriptionKept");
        QTest::addColumn<bool>("modified");
        // A format error: no prefill question, the setup button stays off.
        QTest::newRow("format error")
            << "file" << QByteArray("just text\r\n\x01Title\r\nIgnored\r\n")
            << "Puzzle file format error, no Title, Description, Numbers, or Equations line found before line\r"
               "just text"
            << false << "Previous" << true << false << false;
        // A file that cannot be opened: the error is shown and nothing is
        // reset. A FIFO is refused at once instead of holding the window.
        QTest::newRow("missing") << "missing" << QByteArray()
                                 << "Cannot open file \"%1\". No such file or directory" << false << "Previous"
                                 << false << true << false;
        // Opening a FIFO for reading normally waits until somebody writes to it, and nobody does
        // here. A loader that simply opened the path would hang this row instead of failing it.
        QTest::newRow("fifo") << "fifo" << QByteArray() << "Cannot open file \"%1\". Not a regular file" << false
                              << "Previous" << false << true << false;
        // A flag line that is no digit: the command is abandoned with what was read.
        QTest::newRow("flag not a digit")
            << "file" << QByteArray("\x01Title\r\nHalf read\r\n\x06SingleCharacterVariables?\r\nx\r\n")
            << "'x' is not a valid integer value" << false << "Half read" << false << false << false;
        // A picture line that fails is reported and leaves the problem marked modified.
        QTest::newRow("picture missing") << "file" << QByteArray("\x01Title\r\nT\r\n\x05Imagefile\r\ngone.jpg\r\n")
                                         << "Image file gone.jpg does not exist." << true << "T" << true << false
                                         << true;
    }
    void openFailures() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QFETCH(bool, prefillAsked);
        QFETCH(QString, title);
        QFETCH(bool, targetMoves);
        QFETCH(bool, descriptionKept);
        QFETCH(bool, modified);
        QTemporaryDir dir;
        const QString previous = dir.filePath("previous.prb");
        const QString path = dir.filePath("faulty.prb");
        if (kind == "file") WriteBytes(path, content);
        // The file system call makes the FIFO, with reading and writing for the owner; the check
        // on 0 ends the row at once where it could not be made.
        if (kind == "fifo") QCOMPARE(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
        WindowFixture w;
        MainWindow& f = w.Window;
        f.SetTitle("Previous");
        f.Controls().Page.descriptionEdit->setPlainText("kept");
        f.Documents().SetCurrentFile(previous);

        // The order of the queue is the order the command asks in: the message about the fault
        // first, then the prefill question in the one row that gets that far.
        w.Dialogs.Expect(DialogKind::Message);
        if (prefillAsked) w.Dialogs.Expect(DialogKind::YesNo, Answer::No);
        f.Documents().LoadProblemFile(path);
        QCOMPARE(w.Dialogs.Calls.size(), std::size_t(prefillAsked ? 2 : 1));
        // The path is put in only where the text has a place for it, because QString::arg warns
        // when there is no marker to replace.
        QCOMPARE(w.Dialogs.Calls[0].Text, message.contains("%1") ? message.arg(path) : message);
        QCOMPARE(f.Title(), title);
        // The document holds two names. ProblemFileName takes the new path in every row, even
        // where the file could not be opened, while SaveTargetName, which the label follows, moves
        // only where the row says so. In the other rows the target is still previous.prb.
        QCOMPARE(f.Document().ProblemFileName, path);
        const QString target = targetMoves ? path : previous;
        QCOMPARE(f.Document().SaveTargetName, target);
        QCOMPARE(f.Controls().Page.fileNameLabel->text(), "File: " + QFileInfo(target).fileName());
        QCOMPARE(f.Controls().Page.descriptionEdit->toPlainText(), descriptionKept ? QString("kept") : QString());
        // The setup button is on exactly where the prefill question was asked, that is, where the
        // file was read to its end.
        QCOMPARE(f.Controls().Page.showSetupButton->isEnabled(), prefillAsked);
        QCOMPARE(f.Document().Modified, modified);
        QCOMPARE(f.isWindowModified(), modified);
    }

    // The reader's messages appear over a window already cleared for the new
    // problem, and only once the file is open.
    void readingMessagesComeAfterTheReset() {
        QTemporaryDir dir;
        const QString knights = dir.filePath("Knights.prb");
        const QString noPicture = dir.filePath("nopicture.prb");
        WriteBytes(knights, kKnights);
        // The picture line stands before the title line on purpose: its message comes up in the
        // middle of the read, when the new title has not been reached.
        WriteBytes(noPicture, "\x05Imagefile\r\ngone.jpg\r\n\x01Title\r\nT\r\n");
        WindowFixture w;
        MainWindow& f = w.Window;
        w.Dialogs.Expect(DialogKind::YesNo, Answer::Yes);
        // Loading a full problem with Yes fills each field first. Without that, a field found
        // empty later could simply have been empty all along.
        f.Documents().LoadProblemFile(knights);
        f.Documents().SetModified(false);

        QStringList seen;
        // The hook looks at the window while the command is still waiting for its box, a moment
        // that checks made after the command cannot see. The prefill question passes through it
        // too and is left out, so the list holds one set of values only.
        w.Dialogs.OnCall = [&](const DialogCall& call) {
            if (call.Kind != DialogKind::Message) return;
            seen << f.Title() << f.Controls().Page.descriptionEdit->toPlainText()
                 << f.Controls().Page.equationsEdit->toPlainText()
                 << QString::number(f.Controls().Page.repeatsAllowedBox->isChecked())
                 << f.Controls().Page.valuesEdit->text();
        };
        w.Dialogs.Expect(DialogKind::Message);
        w.Dialogs.Expect(DialogKind::YesNo, Answer::No);
        f.Documents().LoadProblemFile(noPicture);
        // The title line comes after the picture line, so it is not read yet;
        // the values field keeps its text through a read.
        QCOMPARE(seen, QStringList({"Knights", "", "", "0", "1-4"}));
        QCOMPARE(f.Title(), QString("T"));
    }

    // A name typed without an extension is saved as a problem file, which
    // the dialog's filter shows again.
    void titleFromTheFileName_data() {
        // The expected titles are the saved name less its last four characters: "Knights.dat"
        // leaves "Knights", and "a.pr", which is four long, leaves nothing. The caption is
        // replaced only when it is exactly "New", so "new" stays.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("title");
        QTest::newRow("New becomes the name") << "New" << "Knights.prb" << "Knights.prb" << "Knights";
        QTest::newRow("no extension typed") << "New" << "Knights" << "Knights.prb" << "Knights";
        QTest::newRow("another extension kept") << "New" << "Knights.dat" << "Knights.dat" << "Knights";
        QTest::newRow("four characters or fewer") << "New" << "a.pr" << "a.pr" << "";
        QTest::newRow("lower-case new stays") << "new" << "Knights.prb" << "Knights.prb" << "new";
    }
    void titleFromTheFileName() {
        QFETCH(QString, caption);
        QFETCH(QString, typed);
        QFETCH(QString, fileName);
        QFETCH(QString, title);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        WindowFixture w;
        MainWindow& f = w.Window;
        f.SetTitle(caption);
        // The dialog returns the name as typed, while the checks below look at the path with the
        // row's fileName. For "Knights" the two differ, which shows that the extension was added
        // by the command.
        w.Dialogs.ExpectValue(DialogKind::SaveFile, dir.filePath(typed));
        QTest::keyClick(f.Controls().Page.valuesEdit, Qt::Key_F2);
        // A reference into the recorded calls, so it is read out here, before the export below
        // records another call.
        const FileDialogRequest& request = w.Dialogs.Calls[0].File;
        QCOMPARE(FilterTexts(request), QStringList({"Zentrix  Problems (*.prb)"}));
        QCOMPARE(request.DefaultExtension, QString("prb"));
        QVERIFY(request.ConfirmReplace);
        QCOMPARE(f.Title(), title);
        // The title in the file is compared as well as the one in the window, since the name has
        // to be turned into a title before the file is written. For "a.pr" the content line is
        // there but empty, which LineAfterMarker tells from an absent section.
        QCOMPARE(LineAfterMarker(ReadBytes(path), '\x01'), title.toUtf8());
        QCOMPARE(f.Document().ProblemFileName, path);
        QVERIFY(!f.Document().Modified);

        // The CSV export proposes the problem's name with its extension replaced.
        w.Dialogs.ExpectValue(DialogKind::SaveFile, std::nullopt);
        f.Documents().ExportSolutionsCsv();
        // Only the last extension is replaced: "Knights.dat" proposes "Knights.CSV" and "a.pr"
        // proposes "a.CSV", both in the problem's folder. The dialog was cancelled, but the
        // request it was given is recorded all the same.
        QCOMPARE(w.Dialogs.Calls.back().File.FileName, QFileInfo(path).path() + "/" + QFileInfo(path).completeBaseName() +
                                                            ".CSV");
    }

    // The file dialogs start where the user works: at first Open in the
    // sample problems and the save dialogs in the documents folder (never
    // the program's folder, which an installed program cannot write), then
    // in the folder of the problem last opened or saved, or of the last CSV
    // export, also at the next start of the program.
    void fileDialogsStartWhereTheUserWorks() {
        QTemporaryDir dir;
        // A second folder for the export, so that the folder of the last problem and that of the
        // last CSV file can be told apart.
        QTemporaryDir csvDir;
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The standard location is only a path and need not exist on the machine that runs the
        // test, so it is made first.
        QVERIFY(QDir().mkpath(documents));
        WindowFixture w;
        MainWindow& f = w.Window;
        // "title: folder" of the dialog the command ran, cancelled.
        const auto startsIn = [&w](DialogKind kind, QAction* command) {
            // Cancelling leaves the problem and the remembered folder as they were, so the helper
            // can be called repeatedly without changing what the next call sees. The title is
            // returned along with the folder to show that the right dialog opened.
            w.Dialogs.ExpectValue(kind, std::nullopt);
            command->trigger();
            return w.Dialogs.Calls.back().File.Title + ": " + w.Dialogs.Calls.back().File.InitialFolder;
        };
        const QString open = QStringLiteral("Select a problem: ");
        const QString saveAs = QStringLiteral("Enter new problem file name: ");
        QCOMPARE(startsIn(DialogKind::OpenFile, f.Controls().Menus.openAction), open + ZENTRIX_EXAMPLES);
        QCOMPARE(startsIn(DialogKind::SaveFile, f.Controls().Menus.saveAsAction), saveAs + documents);

        w.Dialogs.ExpectValue(DialogKind::SaveFile, dir.filePath("Sums"));
        f.Controls().Menus.saveAsAction->trigger();
        QCOMPARE(f.Document().ProblemFileName, dir.filePath("Sums.prb"));
        // Queued for the New command below: the typed values mark the problem modified, so New
        // asks first, and No throws them away.
        w.Dialogs.Expect(DialogKind::YesNoCancel, Answer::No);
        QTest::keyClicks(f.Controls().Page.valuesEdit, "1-3");
        f.Controls().Menus.newAction->trigger();
        // New has left the problem without a file name, yet both dialogs start in the folder of
        // Sums.prb. The folder is thus remembered by itself and not taken from the current
        // problem.
        QCOMPARE(startsIn(DialogKind::OpenFile, f.Controls().Menus.openAction), open + dir.path());
        QCOMPARE(startsIn(DialogKind::SaveFile, f.Controls().Menus.saveAsAction), saveAs + dir.path());

        f.Controls().Page.valuesEdit->setText("1-3");
        f.Controls().Page.equationsEdit->setPlainText("A+B=C");
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        // There must be a solved table before the export has anything to write; the summary box
        // that ends the run takes the answer queued above.
        f.Solving().SolveExhaustive();
        w.Dialogs.ExpectValue(DialogKind::SaveFile, csvDir.filePath("Sums.CSV"));
        f.Documents().ExportSolutionsCsv();
        // The export dialog itself still starts in the problem's folder. Only the file chosen in
        // it moves the remembered folder to csvDir, which the next window then shows.
        QCOMPARE(w.Dialogs.Calls.back().File.InitialFolder, dir.path());
        QVERIFY(QFileInfo::exists(csvDir.filePath("Sums.CSV")));

        // The next start of the program.
        ScriptedDialogs dialogs;
        // A second window stands for the next start while the first is still open, so the folder
        // must have been stored when the export was done and not when the window closed. The
        // dialogs are declared before the window, so they outlive it.
        MainWindow next(dialogs);
        next.show();
        QVERIFY(QTest::qWaitForWindowExposed(&next));
        dialogs.ExpectValue(DialogKind::OpenFile, std::nullopt);
        next.Controls().Menus.openAction->trigger();
        QCOMPARE(dialogs.Calls.back().File.InitialFolder, csvDir.path());
        QVERIFY(dialogs.ScriptUsedUp());
        w.Dialogs.Expect(DialogKind::YesNoCancel, Answer::No);  // the typed problem, discarded at the end
        QVERIFY(f.close());
    }

    void saveAsToAnotherExistingFile() {
        QTemporaryDir dir;
        const QString mine = dir.filePath("Mine.prb");
        const QString other = dir.filePath("Other.prb");
        // Known contents, so that a replacement the user declined would show.
        WriteBytes(other, "old");
        WindowFixture w;
        MainWindow& f = w.Window;
        f.Documents().SetCurrentFile(mine);
        QTest::keyClicks(f.Controls().Page.valuesEdit, "1-9");

        // The dialog's own replace question declined: the dialog returns nothing.
        w.Dialogs.ExpectValue(DialogKind::SaveFile, std::nullopt);
        f.Controls().Menus.saveAsAction->trigger();
        QCOMPARE(f.Document().SaveTargetName, mine);

        // Here the file dialog returns an existing file, and the command asks its own question on
        // top, with No as the default.
        w.Dialogs.ExpectValue(DialogKind::SaveFile, other);
        w.Dialogs.Expect(DialogKind::YesNo, Answer::No);
        f.Controls().Menus.saveAsAction->trigger();
        QCOMPARE(w.Dialogs.Calls.back().Text, "Overwrite " + other + "?");
        QCOMPARE(w.Dialogs.Calls.back().Default, Answer::No);
        QCOMPARE(ReadBytes(other), QByteArray("old"));
        QVERIFY(!QFileInfo::exists(mine));
        // After No the names part: the problem is still Mine.prb, which was never written, but the
        // save target is already Other.prb. The modified mark stays, since nothing has been saved.
        QCOMPARE(f.Document().ProblemFileName, mine);
        QCOMPARE(f.Document().SaveTargetName, other);
        QVERIFY(f.Document().Modified);

        w.Dialogs.Expect(DialogKind::YesNo, Answer::Yes);
        // A plain Save goes to the target left by the declined Save As. Because that is an
        // existing file other than the problem's own, the question comes again, and only Yes
        // brings both names together and clears the modified mark.
        f.Controls().Menus.saveAction->trigger();
        QCOMPARE(w.Dialogs.Calls.back().Text, "Overwrite " + other + "?");
        QCOMPARE(LineAfterMarker(ReadBytes(other), '\x03'), QByteArray("1-9"));
        QCOMPARE(f.Document().ProblemFileName, other);
        QCOMPARE(f.Controls().Page.fileNameLabel->text(), QString("File: Other.prb"));
        QVERIFY(!f.Document().Modified);
    }

    void failedSaveKeepsTheProblem() {
        QTemporaryDir dir;
        // The folder does not exist, so the write fails for any user; taking away permissions
        // would not stop a test run as root.
        const QString unwritable = dir.filePath("no-such-folder/Knights.prb");
        WindowFixture w;
        MainWindow& f = w.Window;
        QTest::keyClicks(f.Controls().Page.valuesEdit, "1-3");

        w.Dialogs.ExpectValue(DialogKind::SaveFile, unwritable);
        w.Dialogs.Expect(DialogKind::Message);
        f.Controls().Menus.saveAsAction->trigger();
        QVERIFY(!w.Dialogs.Calls.back().Text.isEmpty());
        QVERIFY(f.Document().Modified);
        QCOMPARE(f.Document().ProblemFileName, QString());
        // A successful save would have turned "New" into "Knights". The title, the name and the
        // label must all be as before, or the window would claim a file that is not there.
        QCOMPARE(f.Title(), QString("New"));
        QCOMPARE(f.Controls().Page.fileNameLabel->text(), QString("File: None"));

        // Yes to saving before New, and the save fails: the problem stays.
        w.Dialogs.Expect(DialogKind::YesNoCancel, Answer::Yes);
        w.Dialogs.ExpectValue(DialogKind::SaveFile, unwritable);
        w.Dialogs.Expect(DialogKind::Message);
        f.Controls().Menus.newAction->trigger();
        // Yes to saving does not allow New to clear the window when the write fails; the typed
        // values would otherwise be lost with no copy on disk.
        QCOMPARE(f.Controls().Page.valuesEdit->text(), QString("1-3"));
        QVERIFY(f.Document().Modified);
    }

    void changeTitle() {
        WindowFixture w;
        MainWindow& f = w.Window;
        w.Dialogs.ExpectValue(DialogKind::EditTitle, std::nullopt);
        f.Controls().Menus.changeTitleAction->trigger();
        QCOMPARE(w.Dialogs.Calls.back().Text, QString("New"));
        QCOMPARE(f.Title(), QString("New"));
        QVERIFY(!f.Document().Modified);
        w.Dialogs.ExpectValue(DialogKind::EditTitle, QString("Coins"));
        // The same command is reached through a second action, found by its object name.
        // Cancelling above changed nothing, so the modified mark seen at the end comes from this
        // change alone.
        f.findChild<QAction*>("ChangeTitle1")->trigger();
        QCOMPARE(f.Title(), QString("Coins"));
        QVERIFY(f.Document().Modified);
    }

    // The filter each command asks for, and the one a real dialog set up from
    // that request shows when it opens.
    void fileDialogsOpenOnTheirFilter_data() {
        // The column "selected" counts from 0. Open and the picture command differ in which filter
        // is picked: in the list checked by openWithoutPrefillThenShowSetup, 0 is the problem
        // files and 1 the image files.
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("patterns");
        QTest::newRow("open") << "LoadAction" << int(DialogKind::OpenFile) << 0 << QStringList({"*.prb"});
        QTest::newRow("picture") << "AddImage1" << int(DialogKind::OpenFile) << 1 << QStringList({"*.bmp", "*.jpg"});
        QTest::newRow("save as") << "SaveAsAction" << int(DialogKind::SaveFile) << 0 << QStringList({"*.prb"});
    }
    void fileDialogsOpenOnTheirFilter() {
        QFETCH(QString, command);
        QFETCH(int, kind);
        QFETCH(int, selected);
        QFETCH(QStringList, patterns);
        WindowFixture w;
        w.Dialogs.ExpectValue(DialogKind(kind), std::nullopt);
        w.Window.findChild<QAction*>(command)->trigger();
        // Copied, not referred to, as it is handed on to set up the real dialog.
        const FileDialogRequest request = w.Dialogs.Calls.back().File;
        QCOMPARE(request.SelectedFilter, selected);
        QCOMPARE(request.Filters.value(selected).Patterns, patterns);

        QFileDialog dialog;
        const bool save = DialogKind(kind) == DialogKind::SaveFile;
        // The dialog is set up but never run, so the test can read its title and filters without
        // waiting for anyone to close it.
        PrepareFileDialog(dialog, request, save ? FileDialogMode::Save : FileDialogMode::Open);
        QCOMPARE(dialog.windowTitle(), request.Title);
        QCOMPARE(dialog.nameFilters().size(), request.Filters.size());
        QCOMPARE(dialog.selectedNameFilter(), dialog.nameFilters().value(selected));
        // A Qt name filter ends with its patterns in brackets, parted by blanks, so the picture
        // row looks for "(*.bmp *.jpg)". The display text writes them with a comma, and would not
        // match if it had been passed on alone.
        QVERIFY2(dialog.selectedNameFilter().endsWith("(" + patterns.join(' ') + ")"),
                 qPrintable(dialog.selectedNameFilter()));
    }

    // The boxes quote what the user typed or named, so their text is shown
    // as it stands: "<b>1</b>" is no bold 1, "&amp;" no ampersand.
    void boxesShowTheirTextAsItStands_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("message") << int(BoxKind::Message);
        QTest::newRow("summary") << int(BoxKind::Confirmation);
        QTest::newRow("question") << int(BoxKind::Question);
        QTest::newRow("question with Cancel") << int(BoxKind::QuestionWithCancel);
    }
    void boxesShowTheirTextAsItStands() {
        QFETCH(int, kind);
        QMessageBox box;
        PrepareBox(box, BoxKind(kind), QStringLiteral("Invalid digit <b>1</b>&amp;"));
        // This is the name Qt itself gives to the label that holds a message box's text. It is
        // checked for null first because it is no part of the public interface.
        const QLabel* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), QString("Invalid digit <b>1</b>&amp;"));
        // Comparing the text is not enough: a label returns its markup unchanged even when it
        // draws it bold. The format shows how it is drawn.
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    // A title or a file name is shown as it stands: an "&" in the title
    // makes no mnemonic of the tab, markup in a file name no bold label.
    void titleAndFileNameShownAsTheyStand() {
        QTemporaryDir dir;
        const QString path = dir.filePath("<b>Cats.prb");
        WriteBytes(path, "\x01Title\r\nCats & Dogs\r\n\x03Numbers\r\n1-3\r\n");
        WindowFixture w;
        MainWindow& f = w.Window;
        w.Dialogs.Expect(DialogKind::YesNo, Answer::No);
        f.Documents().LoadProblemFile(path);
        QCOMPARE(f.Title(), QString("Cats & Dogs"));
        const QTabWidget* pages = f.Controls().Page.pages;
        // In a tab's text a single "&" marks a shortcut and a doubled one is drawn as one. The
        // check asks which shortcut the text would give, and an empty sequence means none.
        QVERIFY(QKeySequence::mnemonic(pages->tabText(pages->indexOf(f.Controls().Page.problemPage))).isEmpty());
        QCOMPARE(f.Controls().Page.fileNameLabel->text(), QString("File: <b>Cats.prb"));
        QCOMPARE(f.Controls().Page.fileNameLabel->textFormat(), Qt::PlainText);

        // Two ampersands typed must stay two in the title and in the file: any doubling done for
        // the tab must neither be added to the title nor taken out of it.
        w.Dialogs.ExpectValue(DialogKind::EditTitle, QString("Tom && Jerry"));
        f.Documents().ChangeTitle();
        QCOMPARE(w.Dialogs.Calls.back().Text, QString("Cats & Dogs"));  // the title as the dialog shows it
        QCOMPARE(f.Title(), QString("Tom && Jerry"));
        // The problem was opened from this path, so saving it there needs no overwrite question,
        // and none is queued.
        f.Documents().Save();
        QCOMPARE(LineAfterMarker(ReadBytes(path), '\x01'), QByteArray("Tom && Jerry"));
    }

    // Enter answers a question Yes, or No where Yes throws something away,
    // also where the desktop lays the buttons out with No or Cancel first
    // (the focus would start there).
    void enterAnswersTheDefault_data() {
        QTest::addColumn<bool>("withCancel");
        QTest::addColumn<int>("defaultAnswer");
        QTest::newRow("Yes, No") << false << int(Answer::Yes);
        QTest::newRow("Yes, No, Cancel") << true << int(Answer::Yes);
        QTest::newRow("Yes, No: No by default") << false << int(Answer::No);
    }
    void enterAnswersTheDefault() {
        QFETCH(bool, withCancel);
        QFETCH(int, defaultAnswer);
        // Declared before the box so that it outlives it: setting a style on a widget does not
        // hand over its ownership.
        GnomeButtonOrder style;
        QMessageBox box;
        // Set on the inner button box alone, before the box is prepared, so the buttons are laid
        // out in the other order whatever desktop the test runs on.
        box.findChild<QDialogButtonBox*>()->setStyle(&style);
        PrepareBox(box, withCancel ? BoxKind::QuestionWithCancel : BoxKind::Question,
                   QStringLiteral("Prefill setup and equations?"), Answer(defaultAnswer));
        box.setWindowModality(Qt::NonModal);  // shown, never run: the test main refuses modal boxes
        box.show();
        // The window must be active before the key is sent, since there may be no focus widget
        // until then.
        QVERIFY(QTest::qWaitForWindowActive(&box));
        // Shows that the style took effect. With Yes first, the focus could land on the default by
        // itself and the rows that expect Yes would prove nothing.
        QVERIFY(box.button(QMessageBox::No)->x() < box.button(QMessageBox::Yes)->x());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The button reported as clicked must be the default even though No stands to the left of
        // Yes.
        QCOMPARE(box.clickedButton(),
                 box.button(Answer(defaultAnswer) == Answer::No ? QMessageBox::No : QMessageBox::Yes));
    }

    // Each row brings a window to a start state through the commands
    // themselves, then runs the picture command once:
    // - "none": no picture, no file name, nothing beside (the working folder
    //   holds a folder named .jpg, which is no picture file);
    // - "photo": photo.BMP shown;
    // - "beside": saved as Knights.prb, no picture, Knights.bmp beside it;
    // - "rejected": "beside", then photo.png chosen and refused.
    void pictureCommand_data() {
        // The columns removeAnswer, chosen and message also decide which dialogs the test queues,
        // so a row describes both the script and the outcome. File names are given without a
        // folder and completed in the test.
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("removeAnswer");   // -1: not asked
        QTest::addColumn<QString>("chosen");     // "": the open dialog is not reached
        QTest::addColumn<QString>("preset");     // the open dialog's file name
        QTest::addColumn<QString>("message");    // "": none
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("pictureFileName");
        QTest::addColumn<bool>("modified");
        const int no = int(Answer::No);
        const int yes = int(Answer::Yes);
        // The extension check ignores case.
        QTest::newRow("straight to the dialog") << "none" << -1 << "photo.BMP" << "" << "" << true << "photo.BMP" << false;
        // No keeps the shown picture and leads on to the open dialog, which offers its name. The
        // chosen file then fails to load, and both the picture and the name are as before, with
        // the problem unmodified.
        QTest::newRow("a broken picture keeps the shown one and its name")
            << "photo" << no << "broken.bmp" << "photo.BMP" << "Bitmap image is not valid" << true << "photo.BMP"
            << false;
        // Yes ends the command there: the picture and its name are cleared, the problem is marked
        // modified, and no open dialog follows.
        QTest::newRow("the shown picture removed") << "photo" << yes << "" << "" << "" << false << "" << true;
        // The remove question comes though no picture is shown, since Knights.bmp lies beside the
        // problem; there is no Knights.jpg, so the second choice becomes the preset. The refused
        // photo.png is still recorded as the picture's name, but the problem is not marked
        // modified.
        QTest::newRow("looks beside the problem: .jpg, then .bmp")
            << "beside" << no << "photo.png" << "Knights.bmp"
            << "Ignored - Only \".bmp\" or \".jpg\" image files are allowed" << false << "photo.png" << false;
        // No picture is shown in this state either, yet Yes clears the recorded name and marks the
        // problem modified.
        QTest::newRow("the rejected file is the next preset") << "rejected" << yes << "" << "" << "" << false << ""
                                                              << true;
    }
    void pictureCommand() {
        QFETCH(QString, start);
        QFETCH(int, removeAnswer);
        QFETCH(QString, chosen);
        QFETCH(QString, preset);
        QFETCH(QString, message);
        QFETCH(bool, shown);
        QFETCH(QString, pictureFileName);
        QFETCH(bool, modified);
        QTemporaryDir dir;
        // Declared after the temporary folder, so it is destroyed first and the process has left
        // that folder by the time it is deleted.
        WorkingFolder folder(dir.path());
        // An empty name stays empty, because filePath("") would give the folder itself and the
        // rows use "" for "none".
        const auto in = [&dir](const QString& name) { return name.isEmpty() ? name : dir.filePath(name); };
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(in("photo.BMP"), "BMP"));
        QVERIFY(image.save(in("photo.png"), "PNG"));
        WriteBytes(in("broken.bmp"), "not a bitmap");
        // For a problem without a name, the picture beside it comes down to a bare ".jpg" in the
        // working folder. A lookup that only asked whether the path exists would take this folder
        // for a picture and ask to remove it, which the "none" row does not expect.
        QVERIFY(QDir(dir.path()).mkdir(".jpg"));
        WindowFixture w;
        MainWindow& f = w.Window;
        if (start == "photo") {
            w.Dialogs.ExpectValue(DialogKind::OpenFile, in("photo.BMP"));
            f.Controls().Menus.changePictureAction->trigger();
        }
        if (start == "beside" || start == "rejected") {
            w.Dialogs.ExpectValue(DialogKind::SaveFile, in("Knights.prb"));
            f.Controls().Menus.saveAsAction->trigger();
            // Written after the save, so the picture lies beside the problem without the window
            // having loaded it or copied it there.
            QVERIFY(image.save(in("Knights.bmp"), "BMP"));
        }
        if (start == "rejected") {
            w.Dialogs.Expect(DialogKind::YesNo, Answer::No);
            w.Dialogs.ExpectValue(DialogKind::OpenFile, in("photo.png"));
            w.Dialogs.Expect(DialogKind::Message);
            f.Controls().Menus.changePictureAction->trigger();
        }
        // The dialogs of the preparation must all have been used, or a leftover answer would be
        // taken by the command under test.
        QVERIFY(w.Dialogs.ScriptUsedUp());

        // Where the calls of the command under test begin; those before it belong to the
        // preparation.
        const std::size_t first = w.Dialogs.Calls.size();
        if (removeAnswer >= 0) w.Dialogs.Expect(DialogKind::YesNo, Answer(removeAnswer));
        if (!chosen.isEmpty()) w.Dialogs.ExpectValue(DialogKind::OpenFile, in(chosen));
        if (!message.isEmpty()) w.Dialogs.Expect(DialogKind::Message);
        f.Controls().Menus.changePictureAction->trigger();
        // Walks over the new calls in the order they were queued, moving on by one for each dialog
        // the row expects. When it ends at the size of the list, no further dialog came up.
        std::size_t at = first;
        if (removeAnswer >= 0) {
            QCOMPARE(w.Dialogs.Calls[at].Text, QString("Remove current image?"));
            QCOMPARE(w.Dialogs.Calls[at++].Default, Answer::No);  // Enter keeps the picture
        }
        if (!chosen.isEmpty()) {
            const FileDialogRequest& request = w.Dialogs.Calls[at++].File;
            QCOMPARE(request.Title, QString("Select an image"));
            QCOMPARE(request.SelectedFilter, 1);
            QCOMPARE(request.FileName, in(preset));
        }
        if (!message.isEmpty()) QCOMPARE(w.Dialogs.Calls[at++].Text, message);
        QCOMPARE(w.Dialogs.Calls.size(), at);
        QCOMPARE(HasPicture(f), shown);
        QCOMPARE(f.Document().PictureFileName, in(pictureFileName));
        QCOMPARE(f.Document().Modified, modified);
    }

    // A picture that cannot be loaded is reported, whatever the view showed
    // before: by the picture command, which keeps the shown picture, and by
    // Open, which has cleared the view for the new problem.
    void everyFailedPictureLoadSaysSo_data() {
        QTest::addColumn<QString>("shownBefore");  // "": none
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("byOpen");
        // Three pictures shown before, four kinds of damage and two ways to load make 24 rows. The
        // row's name is put together from all three, so a failure tells which combination it was.
        for (const char* shown : {"", "shown.jpg", "shown.bmp"}) {
            for (const char* damage : {"scan zeroed", "cut short", "empty", "text"}) {
                for (const bool byOpen : {false, true}) {
                    const QString name = QString("%1, %2, %3").arg(shown[0] ? shown : "nothing shown", damage,
                                                                  byOpen ? "open" : "picture command");
                    QTest::newRow(qPrintable(name)) << shown << damage << byOpen;
                }
            }
        }
    }
    void everyFailedPictureLoadSaysSo() {
        QFETCH(QString, shownBefore);
        QFETCH(QString, damage);
        QFETCH(bool, byOpen);
        QTemporaryDir dir;
        QImage image(64, 48, QImage::Format_RGB32);
        // A gradient, so that the pixels differ from one another. The factors keep the channels
        // within a byte: at most 63 * 4 = 252 and 47 * 5 = 235.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 4, y * 5, 128));
        QVERIFY(image.save(dir.filePath("shown.jpg"), "JPG"));
        QVERIFY(image.save(dir.filePath("shown.bmp"), "BMP"));
        QByteArray jpeg = ReadBytes(dir.filePath("shown.jpg"));
        // The two bytes that mark the start of the scan in a JPEG file; the compressed pixels
        // follow a short header after them.
        const qsizetype scan = jpeg.indexOf("\xff\xda");
        QVERIFY(scan > 0);
        // Left as it is for the damage "empty", which has no line of its own below.
        QByteArray damaged;
        // Keeps the length and both ends of the file and blanks what lies between. With 1000 bytes
        // and the scan at 600, that is 620 bytes kept, 378 zeros and the last 2 bytes, 1000 again.
        // The headers are still good, so only decoding the pixels can show the fault.
        if (damage == "scan zeroed") damaged = jpeg.left(scan + 20) + QByteArray(jpeg.size() - scan - 22, '\0') + jpeg.right(2);
        if (damage == "cut short") damaged = jpeg.left(jpeg.size() * 2 / 3);
        if (damage == "text") damaged = "no picture at all";
        // The extension is one the picture command accepts, so a refusal comes from the contents
        // and not from the name.
        const QString broken = dir.filePath("broken.jpg");
        WriteBytes(broken, damaged);

        WindowFixture w;
        MainWindow& f = w.Window;
        if (!shownBefore.isEmpty()) {
            w.Dialogs.ExpectValue(DialogKind::OpenFile, dir.filePath(shownBefore));
            f.Controls().Menus.changePictureAction->trigger();
            QVERIFY(HasPicture(f));
        }
        // Null when nothing was shown; two null images compare equal, so the check at the end also
        // covers a view that has to stay empty.
        const QImage before = f.Controls().Page.pictureLabel->pixmap().toImage();
        const std::size_t first = w.Dialogs.Calls.size();
        if (byOpen) {
            const QString problem = dir.filePath("Pictured.prb");
            WriteBytes(problem, "\x01Title\r\nPictured\r\n\x05Imagefile\r\nbroken.jpg\r\n");
            w.Dialogs.Expect(DialogKind::Message);
            // The failed picture does not end the read, so the prefill question still follows the
            // message.
            w.Dialogs.Expect(DialogKind::YesNo, Answer::No);
            f.Documents().LoadProblemFile(problem);
        } else {
            if (!shownBefore.isEmpty()) w.Dialogs.Expect(DialogKind::YesNo, Answer::No);  // keep the shown picture
            w.Dialogs.ExpectValue(DialogKind::OpenFile, broken);
            w.Dialogs.Expect(DialogKind::Message);
            f.Controls().Menus.changePictureAction->trigger();
        }
        QVERIFY(w.Dialogs.ScriptUsedUp());
        QStringList messages;
        for (std::size_t i = first; i < w.Dialogs.Calls.size(); ++i)
            if (w.Dialogs.Calls[i].Kind == DialogKind::Message) messages << w.Dialogs.Calls[i].Text;
        // One message exactly: a failure must neither pass in silence nor be reported twice.
        QCOMPARE(messages.size(), 1);
        if (byOpen) {
            QCOMPARE(messages[0], QString("Image file broken.jpg appears to be invalid."));
            QVERIFY(!HasPicture(f));
        } else {
            QVERIFY2(!messages[0].isEmpty(), "the reason is given");
            // The picture command leaves the view pixel for pixel as it was, whereas Open above
            // ends with an empty view, even if a good picture was shown before.
            QCOMPARE(f.Controls().Page.pictureLabel->pixmap().toImage(), before);
        }
    }

    // Saving copies the shown picture beside the problem under its name;
    // removing the picture afterwards leaves that copy on disk.
    void savingCopiesThePictureBeside() {
        QTemporaryDir dir;
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString photo = dir.filePath("photo.BMP");
        QVERIFY(image.save(photo, "BMP"));
        WindowFixture w;
        MainWindow& f = w.Window;
        w.Dialogs.ExpectValue(DialogKind::OpenFile, photo);
        f.Controls().Menus.changePictureAction->trigger();
        w.Dialogs.ExpectValue(DialogKind::SaveFile, dir.filePath("Knights.prb"));
        f.Controls().Menus.saveAsAction->trigger();
        // The copy takes the problem's base name but the picture's own extension, capitals
        // included: photo.BMP becomes Knights.BMP, which is a different name from Knights.bmp
        // where the file system minds case.
        QVERIFY(QFileInfo::exists(dir.filePath("Knights.BMP")));
        // From now on the document refers to the copy, so the problem no longer depends on where
        // the photo was picked.
        QCOMPARE(f.Document().PictureFileName, dir.filePath("Knights.BMP"));

        w.Dialogs.Expect(DialogKind::YesNo, Answer::Yes);
        f.findChild<QAction*>("AddImage2")->trigger();
        QVERIFY(!HasPicture(f));
        QCOMPARE(f.Document().PictureFileName, QString());
        QVERIFY(f.Document().Modified);
        QVERIFY(QFileInfo::exists(dir.filePath("Knights.BMP")));
    }
};

// The class is visible in this source file alone, so this function is how others get at it. The
// object has no parent, and whoever calls this has to delete it.
QObject* CreateDocumentCommandsTest() {
    return new DocumentCommandsTest;
}

#include "DocumentCommandsTest.moc"

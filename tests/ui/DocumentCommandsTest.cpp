/*
 * Drives the main window's document commands (new, open, save, save as, title, picture) through
 * actions, keys and direct calls, and checks fields, names and the files written. Each test builds
 * its own window fixture, queues the replies its dialogs will give in the order the boxes come up,
 * triggers a command, then reads the recorded calls to see what was asked. Problem files are built
 * as raw bytes in a temporary folder, where a control character opens each section and its content
 * follows on the next lines. Within one test the steps build on each other, so moving one changes
 * what later checks see.
 */
#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "ui/MorrowUtils.h"
#include "tests/ui/UiTests.h"
#include "tests/ui/WindowFixture.h"

namespace {

// Some markers are written as a separate literal because a hex escape takes in every hex digit
// that follows: "\x02Description" would read D and e as part of the number. T, N and S are not hex
// digits, so those sections need no split. The three flags are 1, 1 and 0, so a reader that mixes
// up the last with either of the others is noticed. There is no picture section (\x05), so loading
// this raises no picture message.
const QByteArray kKnights =
    "\x01Title\r\nKnights\r\n"
    "\x02" "Description\r\nA knight's\r\ntour puzzle.\r\n"
    "\x03Numbers\r\n1-4\r\n"
    "\x04" "Equations\r\n; comment line\r\nA+B=C\r\nC<5\r\n"
    "\x06SingleCharacterVariables?\r\n1\r\n"
    "\x07" "DuplicateVarValuesOK?\r\n1\r\n"
    "\x08" "Divides must be exact?\r\n0\r\n";

QStringList FilterTexts(const TFileDialogRequest& request) {
    QStringList texts;
    for (const auto& filter : request.Filters) texts << filter.Text;
    return texts;
}

// The content line right after a section's marker line.
QByteArray LineAfterMarker(const QByteArray& file, char code) {
    // Splitting at LF leaves the CR on each line: "\x03Numbers\r\n1-2\r\n" gives "\x03Numbers\r",
    // "1-2\r" and an empty piece, and the result is "1-2". The content line must therefore end in
    // CR LF.
    const QList<QByteArray> lines = file.split('\n');
    // The bound keeps lines[i + 1] in range, so a marker on the very last piece counts as not
    // found.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].startsWith(code)) return lines[i + 1].chopped(1);  // drop the CR
    // Differs from an empty result, which means that the section is there with an empty line, as
    // for the empty title in titleFromTheFileName.
    return "<none>";
}

bool HasPicture(const TForm1& form) {
    return !form.Image1->pixmap().isNull();
}

// Makes the working folder a fresh one for a test and puts the old one back.
class TWorkingFolder {
public:
    // The initializer runs before the body, so the old folder is read before it is changed.
    explicit TWorkingFolder(const QString& folder) : previous_(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~TWorkingFolder() { QDir::setCurrent(previous_); }
    // A copy would put the old folder back a second time, at a moment nobody expects.
    TWorkingFolder(const TWorkingFolder&) = delete;
    TWorkingFolder& operator=(const TWorkingFolder&) = delete;

private:
    QString previous_;
};

}  // namespace

// Qt Test runs the private slots one by one, and a slot with a matching _data function once for
// each row. A failed QVERIFY or QCOMPARE returns from the slot at once, so the steps after it do
// not run.
class TDocumentCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void askToSaveAnswers_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("hasFile");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("written");
        QTest::newRow("cancel keeps everything") << int(TAnswer::Cancel) << false << false << false;
        QTest::newRow("box closed keeps everything") << int(TAnswer::Closed) << true << false << false;
        QTest::newRow("no discards") << int(TAnswer::No) << true << true << false;
        // A cancelled save dialog does not stop the New command: the window is cleared although
        // nothing was written. A save that fails does stop it, see failedSaveKeepsTheProblem.
        QTest::newRow("yes, new file, save dialog cancelled") << int(TAnswer::Yes) << false << true << false;
        QTest::newRow("yes, named file, saved") << int(TAnswer::Yes) << true << true << true;
    }
    void askToSaveAnswers() {
        QFETCH(int, answer);
        QFETCH(bool, hasFile);
        QFETCH(bool, goesOn);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const QString path = dir.filePath("Mine.prb");
        TWindowFixture w;
        TForm1& f = w.Form;
        // Both names are set, as for a problem that already has a file, so a Yes saves to path
        // with no file dialog. The file itself does not exist yet, which lets the exists check
        // below show whether it was written.
        if (hasFile) f.ProblemFileName = f.SaveTargetName = path;
        QTest::keyClicks(f.Digitsedt, "1-2");
        QVERIFY(f.Modified);

        w.Dialogs.Expect(TDialogKind::YesNoCancel, TAnswer(answer));
        // The save dialog comes up just for a Yes without a file name; nullopt stands for the user
        // cancelling it.
        if (answer == int(TAnswer::Yes) && !hasFile) w.Dialogs.ExpectValue(TDialogKind::SaveFile, std::nullopt);
        f.NewAction->trigger();

        QCOMPARE(w.Dialogs.Calls[0].Text, hasFile ? "Save file " + path + "?" : QString("Save new file?"));
        QCOMPARE(f.Digitsedt->text(), goesOn ? QString() : QString("1-2"));
        QCOMPARE(f.Modified, !goesOn);
        // The path is expected in one row, "box closed": it has a file and does not go on. In the
        // other rows the name was empty from the start or New has cleared it.
        QCOMPARE(f.ProblemFileName, goesOn || !hasFile ? QString() : path);
        QCOMPARE(QFileInfo::exists(path), written);
        if (written) QCOMPARE(LineAfterMarker(ReadBytes(path), '\x03'), QByteArray("1-2"));
        if (goesOn) QCOMPARE(f.PageControl1->currentWidget(), f.ProbSheet);
    }

    void openWithoutPrefillThenShowSetup() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Knights.prb");
        WriteBytes(path, kKnights);
        TWindowFixture w;
        TForm1& f = w.Form;
        f.Digitsedt->setText("5-7");
        // Cleared after the text is set, so the check after the open tells what the open itself
        // did to the flag.
        f.Modified = false;

        w.Dialogs.ExpectValue(TDialogKind::OpenFile, path);
        // No to the prefill question: title and description are taken over, while values,
        // equations and options wait for the Show Setup button.
        w.Dialogs.Expect(TDialogKind::YesNo, TAnswer::No);
        QTest::keyClick(f.Memo1, Qt::Key_F3);
        // The reference points into the record of calls, so it is read before a later command can
        // add to that record.
        const TFileDialogRequest& request = w.Dialogs.Calls[0].File;
        QCOMPARE(FilterTexts(request), QStringList({"Problem Definition(*.prb)", "Image files   (*.bmp,  *.jpg)",
                                                    "Any file (*.*)"}));
        QCOMPARE(request.SelectedFilter, 0);
        QCOMPARE(request.InitialFolder, QCoreApplication::applicationDirPath());
        QCOMPARE(w.Dialogs.Calls[1].Text, QString("Prefill setup and equations?"));

        QCOMPARE(f.Title(), QString("Knights"));
        // The file has the description on two lines; they are joined with a space.
        QCOMPARE(f.Memo1->toPlainText(), QString("A knight's tour puzzle."));
        // The value typed before the open survives it, and the file's 1-4 is not shown yet.
        QCOMPARE(f.Digitsedt->text(), QString("5-7"));
        QCOMPARE(f.EquEdt->toPlainText(), QString());
        QCOMPARE(f.FileNameLbl->text(), QString("File: Knights.prb"));
        QCOMPARE(f.ProblemFileName, path);
        QCOMPARE(f.SaveTargetName, path);
        QCOMPARE(f.PageControl1->currentWidget(), f.ProbSheet);
        QVERIFY(f.ShowSetupBtn->isEnabled());
        QVERIFY(!f.Modified);

        const QString savedEquations = "; comment line\nA+B=C\nC<5";
        QTest::mouseClick(f.ShowSetupBtn, Qt::LeftButton);
        QCOMPARE(f.Digitsedt->text(), QString("1-4"));
        QCOMPARE(f.EquEdt->toPlainText(), savedEquations);
        // The file's flags 1, 1 and 0 in order: single-letter variables on, repeats on, exact
        // division off.
        QVERIFY(f.VarSingle->isChecked() && f.RepeatBox->isChecked() && !f.DivideBox->isChecked());
        QCOMPARE(f.EquEdt->textCursor().position(), 0);
        QVERIFY(!f.Modified);

        // Leaving the editor compiles and marks the problem modified, typed into or not.
        FocusOn(f.EquEdt);
        // The editor must have the focus first, since it is the leaving that compiles.
        FocusOn(f.Digitsedt);
        QVERIFY(f.Modified);
        // Two lines for three in the editor, as the comment line yields none: A+B=C becomes " A B
        // + C =" and C<5 becomes " C 5 <".
        QCOMPARE(w.PostFix.PostFixMemo->toPlainText(), QString(" A B + C =\n C 5 <"));
        QTest::mouseClick(f.ShowSetupBtn, Qt::LeftButton);
        QCOMPARE(f.EquEdt->toPlainText(), savedEquations);  // comment lines too, not just the compiled ones
    }

    void openFailures() {
        QTemporaryDir dir;
        const QString bad = dir.filePath("bad.prb");
        WriteBytes(bad, "just text\r\n\x01Title\r\nIgnored\r\n");
        TWindowFixture w;
        TForm1& f = w.Form;
        f.Digitsedt->setText("1-3");
        f.Modified = false;

        w.Dialogs.Expect(TDialogKind::Message);
        f.LoadProblemFile(bad);
        QCOMPARE(w.Dialogs.Calls.size(), std::size_t(1));  // no prefill question after a format error
        QCOMPARE(w.Dialogs.Calls[0].Text, QString("Puzzle file format error, no Title, Description, Numbers, or "
                                                  "Equations line found before line\rjust text"));
        QCOMPARE(f.FileNameLbl->text(), QString("File: bad.prb"));
        // The save target follows even a file with a format error, because the file could be
        // opened. The cases below rely on bad being the target from here on.
        QCOMPARE(f.SaveTargetName, bad);
        QCOMPARE(f.Title(), QString("New"));
        QVERIFY(!f.ShowSetupBtn->isEnabled());
        QVERIFY(!f.Modified);

        // A file that cannot be opened: the error is shown and nothing is reset.
        // A FIFO is refused at once instead of holding the window.
        const QString pipe = dir.filePath("pipe.prb");
        // Opening a named pipe for reading normally blocks until a writer comes, so a load that
        // simply opened it would hang the test here.
        QCOMPARE(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
        for (const QString& unopenable : {dir.filePath("missing.prb"), pipe}) {
            f.Memo1->setPlainText("kept");
            f.Modified = false;
            w.Dialogs.Expect(TDialogKind::Message);
            f.LoadProblemFile(unopenable);
            QVERIFY(w.Dialogs.Calls.back().Text.startsWith("Cannot open file"));
            QCOMPARE(f.Memo1->toPlainText(), QString("kept"));
            // The two names part here: ProblemFileName takes the file that was asked for, while
            // SaveTargetName stays with the last one that was opened and read to an end.
            QCOMPARE(f.ProblemFileName, unopenable);
            QCOMPARE(f.SaveTargetName, bad);
        }

        // A flag line that is no digit: reported, the command abandoned with what was read.
        const QString badFlag = dir.filePath("badflag.prb");
        // No reply to a prefill question is queued, as the command ends with the error message.
        WriteBytes(badFlag, "\x01Title\r\nHalf read\r\n\x06SingleCharacterVariables?\r\nx\r\n");
        w.Dialogs.Expect(TDialogKind::Message);
        f.LoadProblemFile(badFlag);
        QVERIFY(!w.Dialogs.Calls.back().Text.isEmpty());
        QCOMPARE(f.Title(), QString("Half read"));
        // The title and ProblemFileName have changed by the time the read is given up; the save
        // target and the label still name bad.prb.
        QCOMPARE(f.ProblemFileName, badFlag);
        QCOMPARE(f.SaveTargetName, bad);
        QCOMPARE(f.FileNameLbl->text(), QString("File: bad.prb"));
        QVERIFY(!f.Modified);

        // A picture line that fails is reported and leaves the problem marked modified.
        const QString noPicture = dir.filePath("nopicture.prb");
        WriteBytes(noPicture, "\x01Title\r\nT\r\n\x05Imagefile\r\ngone.jpg\r\n");
        w.Dialogs.Expect(TDialogKind::Message);
        w.Dialogs.Expect(TDialogKind::YesNo, TAnswer::No);
        f.LoadProblemFile(noPicture);
        // The message is the last call but one, because the prefill question follows it.
        QCOMPARE(w.Dialogs.Calls.rbegin()[1].Text, QString("Image file gone.jpg does not exist."));
        QVERIFY(f.Modified);
    }

    // The reader's messages appear over a window already cleared for the new
    // problem, and only once the file is open.
    void readingMessagesComeAfterTheReset() {
        QTemporaryDir dir;
        const QString knights = dir.filePath("Knights.prb");
        const QString noPicture = dir.filePath("nopicture.prb");
        WriteBytes(knights, kKnights);
        // The picture line stands first so that its message comes up before the file's own title
        // is read.
        WriteBytes(noPicture, "\x05Imagefile\r\ngone.jpg\r\n\x01Title\r\nT\r\n");
        TWindowFixture w;
        TForm1& f = w.Form;
        // Yes fills every field from the first file, so that the reset has something to clear.
        w.Dialogs.Expect(TDialogKind::YesNo, TAnswer::Yes);
        f.LoadProblemFile(knights);
        f.Modified = false;

        QStringList seen;
        // Takes down the window's state at the moment the message is shown, which checks made
        // after the load could not see. One message adds five entries, so a second one would fail
        // the comparison too.
        w.Dialogs.OnCall = [&](const TDialogCall& call) {
            if (call.Kind != TDialogKind::Message) return;
            seen << f.Title() << f.Memo1->toPlainText() << f.EquEdt->toPlainText()
                 << QString::number(f.RepeatBox->isChecked()) << f.Digitsedt->text();
        };
        w.Dialogs.Expect(TDialogKind::Message);
        w.Dialogs.Expect(TDialogKind::YesNo, TAnswer::No);
        f.LoadProblemFile(noPicture);
        // The title line comes after the picture line, so it is not read yet;
        // the values field keeps its text through a read.
        QCOMPARE(seen, QStringList({"Knights", "", "", "0", "1-4"}));
        QCOMPARE(f.Title(), QString("T"));
    }

    void titleFromTheFileName_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("title");
        QTest::newRow("New becomes the name") << "New" << "Knights.prb" << "Knights";
        // The title is the file name less its last four characters, the length of ".prb":
        // "Knights.prb" gives "Knights" and "abcd" gives nothing. The extension is not looked for.
        QTest::newRow("four characters or fewer") << "New" << "abcd" << "";
        // The title is replaced just when it is exactly "New".
        QTest::newRow("lower-case new stays") << "new" << "Knights.prb" << "new";
    }
    void titleFromTheFileName() {
        QFETCH(QString, caption);
        QFETCH(QString, fileName);
        QFETCH(QString, title);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        TWindowFixture w;
        TForm1& f = w.Form;
        f.SetTitle(caption);
        w.Dialogs.ExpectValue(TDialogKind::SaveFile, path);
        QTest::keyClick(f.Digitsedt, Qt::Key_F2);
        const TFileDialogRequest& request = w.Dialogs.Calls[0].File;
        QCOMPARE(FilterTexts(request), QStringList({"Zentrix  Problems (*.prb)"}));
        QCOMPARE(request.DefaultExtension, QString("txt"));
        QVERIFY(request.ConfirmReplace);
        QCOMPARE(f.Title(), title);
        QCOMPARE(LineAfterMarker(ReadBytes(path), '\x01'), title.toUtf8());
        // The name is used as the dialog returned it; "abcd" gets no extension from the command.
        QCOMPARE(f.ProblemFileName, path);
        QVERIFY(!f.Modified);

        // The CSV export proposes the problem's name with its extension replaced.
        w.Dialogs.ExpectValue(TDialogKind::SaveFile, std::nullopt);
        f.SaveCSVBtnClick();
        // Unlike the title, this goes by the last dot: "Knights.prb" gives "Knights.CSV" and
        // "abcd" gives "abcd.CSV".
        QCOMPARE(w.Dialogs.Calls.back().File.FileName, QFileInfo(path).path() + "/" + QFileInfo(path).completeBaseName() +
                                                            ".CSV");
    }

    void saveAsToAnotherExistingFile() {
        QTemporaryDir dir;
        const QString mine = dir.filePath("Mine.prb");
        const QString other = dir.filePath("Other.prb");
        WriteBytes(other, "old");
        TWindowFixture w;
        TForm1& f = w.Form;
        f.ProblemFileName = f.SaveTargetName = mine;
        QTest::keyClicks(f.Digitsedt, "1-9");

        // The dialog's own replace question declined: the dialog returns nothing.
        w.Dialogs.ExpectValue(TDialogKind::SaveFile, std::nullopt);
        f.SaveAsAction->trigger();
        QCOMPARE(f.SaveTargetName, mine);

        w.Dialogs.ExpectValue(TDialogKind::SaveFile, other);
        // The fixture's dialog has returned an existing file, so the window asks its own overwrite
        // question on top of the dialog's.
        w.Dialogs.Expect(TDialogKind::YesNo, TAnswer::No);
        f.SaveAsAction->trigger();
        QCOMPARE(w.Dialogs.Calls.back().Text, "Overwrite " + other + "?");
        QCOMPARE(ReadBytes(other), QByteArray("old"));
        QVERIFY(!QFileInfo::exists(mine));
        QCOMPARE(f.ProblemFileName, mine);
        // The save target has moved to the chosen file although the overwrite was declined, while
        // ProblemFileName still names the old one.
        QCOMPARE(f.SaveTargetName, other);
        QVERIFY(f.Modified);

        w.Dialogs.Expect(TDialogKind::YesNo, TAnswer::Yes);
        // A plain save now goes to that target without a file dialog, and asks about overwriting
        // again. After the Yes both names agree.
        f.SaveAction->trigger();
        QCOMPARE(w.Dialogs.Calls.back().Text, "Overwrite " + other + "?");
        QCOMPARE(LineAfterMarker(ReadBytes(other), '\x03'), QByteArray("1-9"));
        QCOMPARE(f.ProblemFileName, other);
        QCOMPARE(f.FileNameLbl->text(), QString("File: Other.prb"));
        QVERIFY(!f.Modified);
    }

    void failedSaveKeepsTheProblem() {
        QTemporaryDir dir;
        // The folder is not created, so the file cannot be opened for writing.
        const QString unwritable = dir.filePath("no-such-folder/Knights.prb");
        TWindowFixture w;
        TForm1& f = w.Form;
        QTest::keyClicks(f.Digitsedt, "1-3");

        w.Dialogs.ExpectValue(TDialogKind::SaveFile, unwritable);
        w.Dialogs.Expect(TDialogKind::Message);
        f.SaveAsAction->trigger();
        QVERIFY(!w.Dialogs.Calls.back().Text.isEmpty());
        QVERIFY(f.Modified);
        QCOMPARE(f.ProblemFileName, QString());
        // A save that worked would have turned "New" into "Knights"; the title must not change
        // before the file is written.
        QCOMPARE(f.Title(), QString("New"));
        QCOMPARE(f.FileNameLbl->text(), QString("File: None"));

        // Yes to saving before New, and the save fails: the problem stays.
        w.Dialogs.Expect(TDialogKind::YesNoCancel, TAnswer::Yes);
        w.Dialogs.ExpectValue(TDialogKind::SaveFile, unwritable);
        w.Dialogs.Expect(TDialogKind::Message);
        f.NewAction->trigger();
        QCOMPARE(f.Digitsedt->text(), QString("1-3"));
        QVERIFY(f.Modified);
    }

    void changeTitle() {
        TWindowFixture w;
        TForm1& f = w.Form;
        w.Dialogs.ExpectValue(TDialogKind::EditTitle, std::nullopt);
        f.TitleAction->trigger();
        // The title box starts with the current title, and cancelling it changes neither the title
        // nor the flag.
        QCOMPARE(w.Dialogs.Calls.back().Text, QString("New"));
        QCOMPARE(f.Title(), QString("New"));
        QVERIFY(!f.Modified);
        w.Dialogs.ExpectValue(TDialogKind::EditTitle, QString("Coins"));
        // A second action, found by its object name, leads to the same title box.
        f.findChild<QAction*>("ChangeTitle1")->trigger();
        QCOMPARE(f.Title(), QString("Coins"));
        QVERIFY(f.Modified);
    }

    // The filter each command asks for, and the one a real dialog set up from
    // that request shows when it opens.
    void fileDialogsOpenOnTheirFilter_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("patterns");
        QTest::newRow("open") << "LoadAction" << int(TDialogKind::OpenFile) << 0 << QStringList({"*.prb"});
        QTest::newRow("picture") << "AddImage1" << int(TDialogKind::OpenFile) << 1 << QStringList({"*.bmp", "*.jpg"});
        QTest::newRow("save as") << "SaveAsAction" << int(TDialogKind::SaveFile) << 0 << QStringList({"*.prb"});
    }
    void fileDialogsOpenOnTheirFilter() {
        QFETCH(QString, command);
        QFETCH(int, kind);
        QFETCH(int, selected);
        QFETCH(QStringList, patterns);
        TWindowFixture w;
        w.Dialogs.ExpectValue(TDialogKind(kind), std::nullopt);
        w.Form.findChild<QAction*>(command)->trigger();
        // A copy, as the request is still needed after the dialog below has been set up from it.
        const TFileDialogRequest request = w.Dialogs.Calls.back().File;
        QCOMPARE(request.SelectedFilter, selected);
        // value() gives an empty filter for an index out of range, so a wrong selection fails the
        // comparison instead of stopping the program.
        QCOMPARE(request.Filters.value(selected).Patterns, patterns);

        // Set up but not shown, so no user or event loop is needed.
        QFileDialog dialog;
        const bool save = TDialogKind(kind) == TDialogKind::SaveFile;
        PrepareFileDialog(dialog, request, save ? TFileDialogMode::Save : TFileDialogMode::Open);
        QCOMPARE(dialog.windowTitle(), request.Title);
        QCOMPARE(dialog.nameFilters().size(), request.Filters.size());
        QCOMPARE(dialog.selectedNameFilter(), dialog.nameFilters().value(selected));
        // Qt takes the patterns from the parentheses, separated by spaces. The picture filter must
        // thus end in "(*.bmp *.jpg)", although its text in the request has a comma between them.
        QVERIFY2(dialog.selectedNameFilter().endsWith("(" + patterns.join(' ') + ")"),
                 qPrintable(dialog.selectedNameFilter()));
    }

    void pictureCommand() {
        QTemporaryDir dir;
        // Declared after dir and so destroyed before it: the process has left the temporary folder
        // by the time that is removed. The working folder matters because the ".jpg" folder made
        // below has to be found there.
        TWorkingFolder folder(dir.path());
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString photo = dir.filePath("photo.BMP");
        const QString png = dir.filePath("photo.png");
        const QString broken = dir.filePath("broken.bmp");
        // The format is named, so the content does not depend on the upper-case extension.
        QVERIFY(image.save(photo, "BMP"));
        QVERIFY(image.save(png, "PNG"));
        WriteBytes(broken, "not a bitmap");
        TWindowFixture w;
        TForm1& f = w.Form;

        // No picture, no file name, nothing beside (a folder is no picture
        // file): straight to the dialog.
        QVERIFY(QDir(dir.path()).mkdir(".jpg"));
        w.Dialogs.ExpectValue(TDialogKind::OpenFile, photo);
        f.AddImage1->trigger();
        const TFileDialogRequest& request = w.Dialogs.Calls.back().File;
        QCOMPARE(request.Title, QString("Select an image"));
        QCOMPARE(request.SelectedFilter, 1);
        QCOMPARE(request.FileName, QString());
        QVERIFY(HasPicture(f));  // the extension check ignores case
        QCOMPARE(f.PictureFileName, photo);
        QVERIFY(!f.Modified);

        // A picture that fails to load leaves the shown one and its name.
        w.Dialogs.Expect(TDialogKind::YesNo, TAnswer::No);
        // Keeping the current picture leads on to the file dialog, which is preset to that
        // picture.
        w.Dialogs.ExpectValue(TDialogKind::OpenFile, broken);
        w.Dialogs.Expect(TDialogKind::Message);
        f.AddImage1->trigger();
        // Calls[0] is the dialog of the first command, so this one's question, dialog and message
        // are 1, 2 and 3.
        QCOMPARE(w.Dialogs.Calls[1].Text, QString("Remove current image?"));
        QCOMPARE(w.Dialogs.Calls[2].File.FileName, photo);
        QVERIFY(HasPicture(f));
        QCOMPARE(f.PictureFileName, photo);

        // Saving copies the picture beside the problem under its name.
        const QString knights = dir.filePath("Knights.prb");
        w.Dialogs.ExpectValue(TDialogKind::SaveFile, knights);
        f.SaveAsAction->trigger();
        QVERIFY(QFileInfo::exists(dir.filePath("Knights.BMP")));
        // The copy keeps the extension as it was written, BMP, and the window now refers to the
        // copy instead of the photo.
        QCOMPARE(f.PictureFileName, dir.filePath("Knights.BMP"));

        w.Dialogs.Expect(TDialogKind::YesNo, TAnswer::Yes);
        f.findChild<QAction*>("AddImage2")->trigger();
        QVERIFY(!HasPicture(f));
        QCOMPARE(f.PictureFileName, QString());
        QVERIFY(f.Modified);
        // Removing the picture takes it out of the problem but leaves the file on disk.
        QVERIFY(QFileInfo::exists(dir.filePath("Knights.BMP")));

        // With no picture the command looks beside the problem: .jpg, then .bmp.
        QVERIFY(image.save(dir.filePath("Knights.bmp"), "BMP"));
        // The picture found beside the problem counts as a current one, so the remove question
        // comes first although none is shown.
        w.Dialogs.Expect(TDialogKind::YesNo, TAnswer::No);
        w.Dialogs.ExpectValue(TDialogKind::OpenFile, png);
        w.Dialogs.Expect(TDialogKind::Message);
        f.AddImage1->trigger();
        QCOMPARE(w.Dialogs.Calls.rbegin()[1].File.FileName, dir.filePath("Knights.bmp"));
        QCOMPARE(w.Dialogs.Calls.back().Text, QString("Ignored - Only \".bmp\" or \".jpg\" image files are allowed"));
        QVERIFY(!HasPicture(f));
        // A file of the wrong type leaves its name behind, whereas the broken bitmap above left
        // the old name in place.
        QCOMPARE(f.PictureFileName, png);

        // The rejected file is now the preset, so the command offers to remove it.
        w.Dialogs.Expect(TDialogKind::YesNo, TAnswer::Yes);
        // Yes ends the command with the removal, so no file dialog reply is queued.
        f.AddImage1->trigger();
        QCOMPARE(w.Dialogs.Calls.back().Text, QString("Remove current image?"));
        QCOMPARE(f.PictureFileName, QString());
    }
};

// The class is known just inside this .cpp, so the test runner gets it through this function. The
// object has no parent, and deleting it is left to the caller.
QObject* CreateDocumentCommandsTest() {
    return new TDocumentCommandsTest;
}

#include "DocumentCommandsTest.moc"

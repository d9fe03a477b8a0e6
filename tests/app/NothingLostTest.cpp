// A save or an export that cannot be completed must leave the previous file
// byte for byte, say why, and leave the window's problem as it was, still
// marked modified. And what is saved must come back whole when reopened.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <memory>

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "app/TextUtilities.h"
#include "tests/app/UiTests.h"
#include "tests/app/WindowFixture.h"

namespace {

enum class Breakage { ReadOnlyFolder, FullDisk, PictureIsAFolder };

// A scratch folder: a small tmpfs of its own when this process may mount one
// (so it can be filled or made read-only even for root), else a plain
// temporary folder.
class ScratchFolder {
public:
    ScratchFolder() {
        path_ = dir_.path();
        mounted_ = ::mount("tmpfs", path_.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~ScratchFolder() {
        if (mounted_) ::umount2(path_.toLocal8Bit().constData(), MNT_DETACH);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    QString Path() const { return path_; }
    QString File(const QString& name) const { return QDir(path_).filePath(name); }
    bool Mounted() const { return mounted_; }
    QStringList Names() const {
        return QDir(path_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                     QDir::Name);
    }

private:
    QTemporaryDir dir_;
    QString path_;
    bool mounted_ = false;
};

// Makes writing into the folder fail in one of the ways a user meets, for as
// long as it lives; Possible() is false when this machine cannot arrange it.
class BrokenFolder {
public:
    BrokenFolder(ScratchFolder& folder, Breakage kind, const QString& pictureFile)
        : folder_(folder), kind_(kind), picture_(pictureFile) {}
    ~BrokenFolder() { Mend(); }
    BrokenFolder(const BrokenFolder&) = delete;
    BrokenFolder& operator=(const BrokenFolder&) = delete;

    QString Why() const { return why_; }

    // Breaks the folder; false (with Why) when this cannot be done here.
    bool Break() {
        switch (kind_) {
        case Breakage::ReadOnlyFolder: return MakeReadOnly();
        case Breakage::FullDisk: return FillDisk();
        case Breakage::PictureIsAFolder:
            picturePreviously_ = ReadBytes(picture_);
            return QFile::remove(picture_) && QDir().mkdir(picture_);
        }
        return false;
    }

    // The write-failure injection that stands in for a full disk where no
    // tmpfs could be mounted: active only while the command runs.
    void BeforeCommand() {
        if (!limitFileSize_) return;
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &savedLimit_);
        rlimit tight = savedLimit_;
        tight.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &tight);
    }
    void AfterCommand() {
        if (!limitFileSize_) return;
        ::setrlimit(RLIMIT_FSIZE, &savedLimit_);
        std::signal(SIGXFSZ, previousSignal_);
    }

    // Puts the folder back as it was, so a later save can succeed.
    void Mend() {
        if (readOnlyMount_) {
            ::mount("tmpfs", folder_.Path().toLocal8Bit().constData(), "tmpfs", MS_REMOUNT, "size=64k");
            readOnlyMount_ = false;
        }
        if (readOnlyMode_) {
            ::chmod(folder_.Path().toLocal8Bit().constData(), 0700);
            for (const QString& name : folder_.Names()) ::chmod(folder_.File(name).toLocal8Bit().constData(), 0600);
            readOnlyMode_ = false;
        }
        if (!filler_.isEmpty()) {
            QFile::remove(filler_);
            filler_.clear();
        }
        if (!picturePreviously_.isNull()) {
            QDir().rmdir(picture_);
            WriteBytes(picture_, picturePreviously_);
            picturePreviously_ = QByteArray();
        }
    }

private:
    bool MakeReadOnly() {
        const QByteArray path = folder_.Path().toLocal8Bit();
        if (::geteuid() != 0) {
            // A writable file in a closed folder is still rewritten in place,
            // so its files are closed too.
            for (const QString& name : folder_.Names()) ::chmod(folder_.File(name).toLocal8Bit().constData(), 0400);
            readOnlyMode_ = ::chmod(path.constData(), 0500) == 0;
            return readOnlyMode_;
        }
        // Permission bits do not stop root; a read-only file system does.
        if (folder_.Mounted() &&
            ::mount("tmpfs", path.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0) {
            readOnlyMount_ = true;
            return true;
        }
        why_ = QStringLiteral("running as root without a mountable tmpfs: permission bits would not stop the save");
        return false;
    }

    bool FillDisk() {
        if (!folder_.Mounted()) {
            limitFileSize_ = true;
            return true;
        }
        filler_ = folder_.File(QStringLiteral("filler"));
        const int fd = ::open(filler_.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) return false;
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), static_cast<std::size_t>(block.size())) > 0) {
        }
        // Whatever is left is less than a block; take it too.
        while (::write(fd, "f", 1) > 0) {
        }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }

    ScratchFolder& folder_;
    Breakage kind_;
    QString picture_;
    QString why_;
    QString filler_;
    QByteArray picturePreviously_;
    bool readOnlyMount_ = false;
    bool readOnlyMode_ = false;
    bool limitFileSize_ = false;
    rlimit savedLimit_{};
    void (*previousSignal_)(int) = SIG_DFL;
};

QByteArray BitmapBytes() {
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    image.setPixel(1, 1, qRgb(250, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// A problem saved earlier, with its picture beside it.
const QByteArray kKnights =
    "\x01Title\r\nKnights\r\n"
    "\x02" "Description\r\nA tour.\r\n"
    "\x03Numbers\r\n1-4\r\n"
    "\x04" "Equations\r\nA+B=C\r\n"
    "\x05Imagefile\r\nKnights.bmp\r\n"
    "\x06SingleCharacterVariables?\r\n1\r\n"
    "\x07" "DuplicateVarValuesOK?\r\n0\r\n"
    "\x08" "Divides must be exact?\r\n1\r\n";

// What the window shows of its problem, to see that a failed command changed none of it.
struct WindowProblem {
    QString Title, Description, Values, Equations, FileLabel, ProblemFileName, SaveTargetName, PictureFileName;
    bool Single = false, Repeat = false, Divide = false, PictureShown = false, Modified = false;
    QStringList Grid;

    explicit WindowProblem(const MainWindow& f)
        : Title(f.Title()),
          Description(f.Controls().Page.descriptionEdit->document()->toRawText()),
          Values(f.Controls().Page.valuesEdit->text()),
          Equations(f.Controls().Page.equationsEdit->document()->toRawText()),
          FileLabel(f.Controls().Page.fileNameLabel->text()),
          ProblemFileName(f.Document().ProblemFileName),
          SaveTargetName(f.Document().SaveTargetName),
          PictureFileName(f.Document().PictureFileName),
          Single(f.Controls().Page.singleLetterVariablesBox->isChecked()),
          Repeat(f.Controls().Page.repeatsAllowedBox->isChecked()),
          Divide(f.Controls().Page.exactDivisionBox->isChecked()),
          PictureShown(!f.Controls().Page.pictureLabel->pixmap().isNull()),
          Modified(f.Document().Modified) {
        for (int col = 0; col < ColumnCount(f.Controls().Page.solutionTable); ++col)
            Grid << ColumnTexts(f.Controls().Page.solutionTable, col);
    }
    bool operator==(const WindowProblem&) const = default;
};

// QCOMPARE prints both sides of a failed comparison through this.
char* toString(const WindowProblem& p) {
    return qstrdup(qPrintable(QStringList({p.Title, p.Description, p.Values, p.Equations, p.FileLabel,
                                           p.ProblemFileName, p.SaveTargetName, p.PictureFileName,
                                           QString::number(p.Single), QString::number(p.Repeat),
                                           QString::number(p.Divide), QString::number(p.PictureShown),
                                           QString::number(p.Modified), p.Grid.join(',')})
                                  .join(" | ")));
}

void AddBreakRows() {
    QTest::addColumn<int>("kind");
    QTest::newRow("folder not writable") << int(Breakage::ReadOnlyFolder);
    QTest::newRow("disk full") << int(Breakage::FullDisk);
}

}  // namespace

class NothingLostTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A description of one enormous line (a damaged or hostile file) opens
    // at once, shown in pieces that cannot be edited, and is saved whole.
    // The bound is generous: before, 1 MB took minutes.
    void hugeDescriptionLineOpensAtOnce_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("1 MB, no blank") << (1 << 20);
        QTest::newRow("16 MB, no blank") << (16 << 20);
    }
    void hugeDescriptionLineOpensAtOnce() {
        QFETCH(int, length);
        QTemporaryDir dir;
        const QString path = dir.filePath("Long.prb");
        QByteArray line(length, 'x');
        for (int i = 0; i < length; i += 4096) line[i] = char('a' + i / 4096 % 26);
        WriteBytes(path, "\x01Title\r\nLong\r\n\x02" "Description\r\n" + line + "\r\nend\r\n\x03Numbers\r\n1-3\r\n");
        WindowFixture w;
        MainWindow& f = w.Window;
        f.Controls().Page.pages->setCurrentWidget(f.Controls().Page.problemPage);
        w.Dialogs.Expect(DialogKind::YesNo, Answer::No);
        QElapsedTimer clock;
        clock.start();
        f.Documents().LoadProblemFile(path);
        QCoreApplication::processEvents();
        QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(f.Controls().Page.descriptionEdit->isReadOnly());
        QVERIFY(!f.Document().Modified);

        const QString copy = dir.filePath("Copy.prb");
        w.Dialogs.ExpectValue(DialogKind::SaveFile, copy);
        f.Controls().Menus.saveAsAction->trigger();
        const QByteArray saved = ReadBytes(copy);
        QVERIFY(saved.contains("\x02" "Description\r\n" + line + "\r\nend\r\n\x03"));

        w.Dialogs.Expect(DialogKind::YesNo, Answer::No);
        f.Documents().LoadProblemFile(dir.filePath("Copy.prb"));
        f.Documents().NewProblem();
        QVERIFY(!f.Controls().Page.descriptionEdit->isReadOnly());
    }

    // A line typed into the equations editor counts as a change from the
    // first key: the caption shows it, and whatever discards the problem
    // (closing, Ctrl+Q, New, another file) asks first, though the editor was
    // never left. Cancel keeps the line.
    void typedEquationsAreNotLost_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("saveFirst");  // the problem saved before the line is typed
        for (const char* command : {"close", "Ctrl+Q", "Ctrl+N", "open"}) {
            QTest::newRow(command) << command << false;
            QTest::newRow(qPrintable(QString(command) + ", after a save")) << command << true;
        }
    }
    void typedEquationsAreNotLost() {
        QFETCH(QString, command);
        QFETCH(bool, saveFirst);
        QTemporaryDir dir;
        const QString problem = dir.filePath("Coins.prb");
        const QString other = dir.filePath("Other.prb");
        const QByteArray coins = "\x01Title\r\nCoins\r\n\x03Numbers\r\n1-15\r\n\x04" "Equations\r\nP+N=15\r\n";
        WriteBytes(problem, coins);
        WriteBytes(other, coins);
        WindowFixture w;
        MainWindow& f = w.Window;
        w.Dialogs.Expect(DialogKind::YesNo, Answer::No);
        f.OpenFileFromCommandLine(problem);
        if (saveFirst) f.Controls().Menus.saveAction->trigger();
        QVERIFY(!f.isWindowModified());
        QTest::mouseClick(f.Controls().Page.equationsEdit->viewport(), Qt::LeftButton);
        QTest::keyClicks(f.Controls().Page.equationsEdit, "A+B=C");
        QVERIFY(f.isWindowModified());

        if (command == "open") w.Dialogs.ExpectValue(DialogKind::OpenFile, other);
        w.Dialogs.Expect(DialogKind::YesNoCancel, Answer::Cancel);
        if (command == "close") QVERIFY(!f.close());
        if (command == "Ctrl+Q") QTest::keyClick(f.Controls().Page.equationsEdit, Qt::Key_Q, Qt::ControlModifier);
        if (command == "Ctrl+N") QTest::keyClick(f.Controls().Page.equationsEdit, Qt::Key_N, Qt::ControlModifier);
        if (command == "open") QTest::keyClick(f.Controls().Page.equationsEdit, Qt::Key_F3);
        QCOMPARE(w.Dialogs.Calls.back().Text, "Save file " + problem + "?");
        QVERIFY(f.isVisible());
        QCOMPARE(f.Controls().Page.equationsEdit->toPlainText(), QString("A+B=C"));
        QCOMPARE(f.Document().ProblemFileName, problem);

        // Typed back to what it was, the text is no change.
        f.Controls().Page.equationsEdit->selectAll();
        QTest::keyClick(f.Controls().Page.equationsEdit, Qt::Key_Delete);
        QVERIFY(!f.isWindowModified());
        QVERIFY(f.close());
    }

    void failedSaveKeepsFileAndProblem_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("byClosing");
        QTest::newRow("folder not writable") << int(Breakage::ReadOnlyFolder) << false;
        QTest::newRow("disk full") << int(Breakage::FullDisk) << false;
        QTest::newRow("picture cannot be written") << int(Breakage::PictureIsAFolder) << false;
        QTest::newRow("disk full, Yes to saving on close") << int(Breakage::FullDisk) << true;
    }
    void failedSaveKeepsFileAndProblem() {
        QFETCH(int, kind);
        QFETCH(bool, byClosing);
        ScratchFolder folder;
        const QString problem = folder.File("Knights.prb");
        const QString picture = folder.File("Knights.bmp");
        const QByteArray pictureBytes = BitmapBytes();
        WriteBytes(problem, kKnights);
        WriteBytes(picture, pictureBytes);
        WindowFixture w;
        MainWindow& f = w.Window;
        w.Dialogs.Expect(DialogKind::YesNo, Answer::Yes);
        f.Documents().LoadProblemFile(problem);
        QVERIFY(!f.Controls().Page.pictureLabel->pixmap().isNull());
        f.Controls().Page.pages->setCurrentWidget(f.Controls().Page.problemPage);
        QTest::keyClicks(f.Controls().Page.valuesEdit, ",7");
        QVERIFY(f.Document().Modified);
        const WindowProblem before(f);
        const QStringList names = folder.Names();

        BrokenFolder broken(folder, Breakage(kind), picture);
        if (!broken.Break()) QSKIP(qPrintable(broken.Why()));
        if (byClosing) w.Dialogs.Expect(DialogKind::YesNoCancel, Answer::Yes);
        w.Dialogs.Expect(DialogKind::Message);
        broken.BeforeCommand();
        bool closed = false;
        if (byClosing)
            closed = f.close();
        else
            f.Controls().Menus.saveAction->trigger();
        broken.AfterCommand();

        const DialogCall& shown = w.Dialogs.Calls.back();
        QCOMPARE(shown.Kind, DialogKind::Message);
        QVERIFY2(shown.Text.contains(folder.Path()), qPrintable(shown.Text));
        QVERIFY(!closed);
        QCOMPARE(WindowProblem(f), before);
        if (Breakage(kind) == Breakage::PictureIsAFolder) QVERIFY(QFileInfo(picture).isDir());
        broken.Mend();
        QCOMPARE(ReadBytes(problem), kKnights);
        QCOMPARE(ReadBytes(picture), pictureBytes);
        QCOMPARE(folder.Names(), names);  // no temporary file left behind

        // Nothing was lost: once the folder is sound again the same save goes through.
        f.Controls().Menus.saveAction->trigger();
        QVERIFY(!f.Document().Modified);
        QVERIFY(ReadBytes(problem).contains("\x03Numbers\r\n1-4,7\r\n"));
    }

    void failedCsvExportKeepsFileAndSolutions_data() { AddBreakRows(); }
    void failedCsvExportKeepsFileAndSolutions() {
        QFETCH(int, kind);
        ScratchFolder folder;
        const QString csv = folder.File("Sums.CSV");
        const QByteArray oldCsv = "Earlier\r\n,A=,\r\n#1,5,\r\n";
        WriteBytes(csv, oldCsv);
        WindowFixture w;
        MainWindow& f = w.Window;
        f.Controls().Page.pages->setCurrentWidget(f.Controls().Page.problemPage);
        QTest::keyClicks(f.Controls().Page.valuesEdit, "1-3");
        f.Controls().Page.equationsEdit->setPlainText("A+B=C");
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        QTest::mouseClick(f.Controls().Solving.exhaustiveButton, Qt::LeftButton);
        QVERIFY(f.Controls().Solving.saveCsvButton->isEnabled());
        const WindowProblem before(f);
        QVERIFY(before.Modified);
        const QStringList names = folder.Names();

        BrokenFolder broken(folder, Breakage(kind), QString());
        if (!broken.Break()) QSKIP(qPrintable(broken.Why()));
        w.Dialogs.ExpectValue(DialogKind::SaveFile, csv);
        w.Dialogs.Expect(DialogKind::Message);
        broken.BeforeCommand();
        QTest::mouseClick(f.Controls().Solving.saveCsvButton, Qt::LeftButton);
        broken.AfterCommand();

        QVERIFY2(w.Dialogs.Calls.back().Text.contains(csv), qPrintable(w.Dialogs.Calls.back().Text));
        QCOMPARE(WindowProblem(f), before);
        QVERIFY(f.Controls().Solving.saveCsvButton->isEnabled());
        broken.Mend();
        QCOMPARE(ReadBytes(csv), oldCsv);
        QCOMPARE(folder.Names(), names);

        w.Dialogs.ExpectValue(DialogKind::SaveFile, csv);
        QTest::mouseClick(f.Controls().Solving.saveCsvButton, Qt::LeftButton);
        QCOMPARE(ReadBytes(csv), QByteArray("New\r\n,A=,B=,C=,\r\n#1,1,2,3,\r\n#2,2,1,3,\r\n"));
    }

    // The solutions may not replace the problem file that is open, whatever
    // name the export is given for it.
    void csvExportOverTheOpenProblemIsRefused_data() {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("the problem file itself") << false;
        QTest::newRow("a link to it") << true;
    }
    void csvExportOverTheOpenProblemIsRefused() {
        QFETCH(bool, throughLink);
        QTemporaryDir dir;
        const QString problem = dir.filePath("Sums.prb");
        const QByteArray problemBytes = "\x03Numbers\r\n1-3\r\n\x04" "Equations\r\nA+B=C\r\n";
        WriteBytes(problem, problemBytes);
        const QString target = throughLink ? dir.filePath("Sums.CSV") : problem;
        if (throughLink) QVERIFY(QFile::link(problem, target));
        WindowFixture w;
        MainWindow& f = w.Window;
        w.Dialogs.Expect(DialogKind::YesNo, Answer::Yes);
        f.Documents().LoadProblemFile(problem);
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        QTest::mouseClick(f.Controls().Solving.exhaustiveButton, Qt::LeftButton);
        QVERIFY(f.Controls().Solving.saveCsvButton->isEnabled());

        w.Dialogs.ExpectValue(DialogKind::SaveFile, target);
        w.Dialogs.Expect(DialogKind::Message);
        QTest::mouseClick(f.Controls().Solving.saveCsvButton, Qt::LeftButton);
        const QString shown = w.Dialogs.Calls.back().Text;
        QVERIFY2(shown.contains("would be written over the problem file"), qPrintable(shown));
        QCOMPARE(ReadBytes(problem), problemBytes);
        QVERIFY(QFileInfo(target).isSymLink() == throughLink);
    }

    // Texts of the old 8-bit code page and of UTF-8 alike come back as they
    // were typed, and a second save writes the very same bytes.
    void savedAndReopenedKeepsEveryCharacter_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("title");
        // Windows-1252: accents, euro, curly quotes, S caron, y diaeresis and an
        // undefined byte (0x81); a description paragraph long enough to wrap,
        // with two blanks at some places, a hyphenated word and a word longer
        // than the editor is wide.
        const QByteArray longWord(120, 'w');
        QTest::newRow("Windows-1252")
            << QByteArray("\x01Title\r\nCaf\xE9 \x80 \x93quoted\x94 \x8A \xFF\x81\r\n"
                          "\x02" "Description\r\n"
                          "Le\xA0na\xEFve gar\xE7on  mange  une cr\xEApe \xE0 la cr\xE8me br\xFBl\xE9" "e, "
                          "well-known jusqu'\xE0 la fin du jour et encore un peu plus tard dans la soir\xE9" "e.\r\n"
                          "\r\n" + longWord + " fin\r\n"
                          "\x03Numbers\r\n1-3, \xB1" "5\r\n"
                          "\x04" "Equations\r\n; Gr\xF6\xDF" "e \xA9 \xBD\xA0\xA0|\r\nA+B=C\r\n"
                          "\x06SingleCharacterVariables?\r\n0\r\n"
                          "\x07" "DuplicateVarValuesOK?\r\n1\r\n"
                          "\x08" "Divides must be exact?\r\n0\r\n")
            << QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cquoted\xE2\x80\x9D \xC5\xA0 \xC3\xBF\xC2\x81");
        QTest::newRow("UTF-8")
            << QByteArray("\x01Title\r\n\xC5\x81\xC3\xB3" "d\xC5\xBA \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC "
                          "\xF0\x9F\x98\x80\r\n"
                          "\x02" "Description\r\n\xCE\xB1\xCE\xB2\xCE\xB3 \xD0\xB4\xD0\xB5\r\n"
                          "\x03Numbers\r\n0-9\r\n"
                          "\x04" "Equations\r\nSEND+MORE=MONEY ; \xE2\x88\x91\r\n"
                          "\x06SingleCharacterVariables?\r\n1\r\n"
                          "\x07" "DuplicateVarValuesOK?\r\n0\r\n"
                          "\x08" "Divides must be exact?\r\n1\r\n")
            << QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80");
    }
    void savedAndReopenedKeepsEveryCharacter() {
        QFETCH(QByteArray, file);
        QFETCH(QString, title);
        QTemporaryDir dir;
        const QString original = dir.filePath("Original.prb");
        const QString first = dir.filePath("First.prb");
        const QString second = dir.filePath("Second.prb");
        WriteBytes(original, file);

        WindowFixture w;
        MainWindow& f = w.Window;
        w.Dialogs.Expect(DialogKind::YesNo, Answer::Yes);
        f.Documents().LoadProblemFile(original);
        QVERIFY(!f.Document().Modified);
        QCOMPARE(f.Title(), title);
        QVERIFY(!f.Controls().Page.descriptionEdit->toPlainText().contains(QChar::ReplacementCharacter));
        const WindowProblem opened(f);

        w.Dialogs.ExpectValue(DialogKind::SaveFile, first);
        f.Controls().Menus.saveAsAction->trigger();
        QVERIFY(!f.Document().Modified);
        w.Dialogs.Expect(DialogKind::YesNo, Answer::Yes);
        f.Documents().LoadProblemFile(first);
        const WindowProblem reopened(f);
        QCOMPARE(reopened.Title, opened.Title);
        QCOMPARE(reopened.Description, opened.Description);
        QCOMPARE(reopened.Values, opened.Values);
        QCOMPARE(reopened.Equations, opened.Equations);
        QCOMPARE(reopened.Single, opened.Single);
        QCOMPARE(reopened.Repeat, opened.Repeat);
        QCOMPARE(reopened.Divide, opened.Divide);

        w.Dialogs.ExpectValue(DialogKind::SaveFile, second);
        f.Controls().Menus.saveAsAction->trigger();
        QCOMPARE(ReadBytes(second), ReadBytes(first));
    }
};

QObject* CreateNothingLostTest() {
    return new NothingLostTest;
}

#include "NothingLostTest.moc"

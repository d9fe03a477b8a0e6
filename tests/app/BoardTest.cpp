// The board beside the table: the picked solution as a grid with its
// equations, or over the problem's picture at the places the user gave the
// variables, kept in a side file beside the problem; copied or saved as a
// picture.
#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>

#include "app/BoardView.h"
#include "app/TextUtilities.h"
#include "tests/app/UiTests.h"
#include "tests/app/WindowFixture.h"

namespace {

// A problem of nine variables with a picture of one colour beside it.
const QByteArray kSquare =
    "\x01Title\r\nSquare\r\n\x03Numbers\r\n1-9\r\n"
    "\x04" "Equations\r\nA+B+C=15\r\nD+E+F=15\r\nA+D+G=15\r\nB+E+H=15\r\nA+E+I=15\r\nC+E+G=15\r\n"
    "\x05Imagefile\r\nSquare.bmp\r\n";
const QColor kPictureColour(20, 90, 200);

void WriteSquare(const QTemporaryDir& dir) {
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(kPictureColour);
    picture.save(dir.filePath("Square.bmp"), "BMP");
    WriteBytes(dir.filePath("Square.prb"), kSquare);
}

// Opens the problem, fills it in and solves it: the board shows solution #1.
void OpenAndSolve(WindowFixture& w, const QString& path) {
    w.Dialogs.Expect(DialogKind::YesNo, Answer::Yes);
    w.Window.Documents().LoadProblemFile(path);
    w.Window.Controls().Page.pages->setCurrentWidget(w.Window.Controls().Page.problemPage);
    w.Dialogs.Expect(DialogKind::ConfirmAt);
    w.Window.Solving().SolveIncremental();
}

// A variable's name dropped on a widget at a point, as a drag from the board ends.
void DropName(QWidget* target, const QString& name, QPoint at) {
    QMimeData data;
    data.setData(BoardView::kVariableMime, name.toUtf8());
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

bool Near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40;
}

}  // namespace

class BoardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gridColumns() {
        const std::pair<int, int> cases[] = {{1, 1}, {4, 2}, {8, 3}, {9, 3}, {10, 4}, {16, 4}, {50, 8}};
        for (const auto& [count, columns] : cases) QCOMPARE(BoardView::GridColumns(count), columns);
    }

    // Without a place given: the variables as a square grid in the table's
    // order, each cell's value drawn in it, and the equations with the
    // values put in under it; a click on another solution's column shows it.
    void gridWithoutPlacement() {
        QTemporaryDir dir;
        WriteSquare(dir);
        QFile::remove(dir.filePath("Square.bmp"));  // no picture: the grid
        WindowFixture w;
        w.Dialogs.Expect(DialogKind::Message);  // the picture is missing
        OpenAndSolve(w, dir.filePath("Square.prb"));
        BoardView* board = w.Window.Controls().Page.board;
        QVERIFY(!board->ShowsPicture());
        const BoardView::Content& shown = board->Shown();
        QCOMPARE(shown.Solution, 1);
        QCOMPARE(shown.Names, QStringList({"A", "B", "C", "D", "E", "F", "G", "H", "I"}));
        QCOMPARE(shown.Equations.first(), QString("%1+%2+%3=15").arg(shown.Values[0]).arg(shown.Values[1]).arg(shown.Values[2]));
        QCOMPARE(shown.Equations.size(), 6);
        const QRectF first = board->GridCell(0);
        QCOMPARE(board->GridCell(2).top(), first.top());
        QCOMPARE(board->GridCell(3).left(), first.left());
        QVERIFY(board->GridCell(4).top() > first.bottom() - 1);
        const QImage image = board->Render();
        const QRect centre = board->GridCell(4).toRect().adjusted(6, 6, -6, -6);
        int inked = 0;
        for (int y = centre.top(); y <= centre.bottom(); ++y)
            for (int x = centre.left(); x <= centre.right(); ++x)
                inked += Near(image.pixelColor(x, y), board->palette().color(QPalette::Text));
        QVERIFY(inked > 5);  // the value drawn in its cell

        QTableView* table = w.Window.Controls().Page.solutionTable;
        table->setCurrentIndex(table->model()->index(0, 2));
        QCOMPARE(board->Shown().Solution, 2);
    }

    // Placed on the picture (dropped on the board, or on the picture view),
    // a variable's value is drawn at its place in a marker over the
    // picture; the places are saved beside the problem and come back with
    // it; a place of a variable the problem no longer has is kept unseen.
    void placesOverThePicture() {
        QTemporaryDir dir;
        WriteSquare(dir);
        WriteBytes(BoardFileFor(dir.filePath("Square.prb")),
                   R"({"zentrix_board": 1, "places": {"Z": [0.5, 0.5], "e": [0.5, 0.5]}})");
        WindowFixture w;
        OpenAndSolve(w, dir.filePath("Square.prb"));
        BoardView* board = w.Window.Controls().Page.board;
        QVERIFY(board->ShowsPicture());
        QVERIFY(!w.Window.Document().Modified);
        const QRectF picture = board->PictureRect();
        QCOMPARE(picture.width() / picture.height(), 1.5);  // the picture kept in proportion
        QCOMPARE(*board->MarkerCentre(4), picture.center());
        QVERIFY(!board->MarkerCentre(0));
        QImage image = board->Render();
        const QPoint beside = picture.topLeft().toPoint() + QPoint(3, 3);
        QVERIFY(Near(image.pixelColor(beside), kPictureColour));
        QVERIFY(Near(image.pixelColor(picture.center().toPoint() + QPoint(0, 9)), Qt::white));  // E's marker

        DropName(board, "A", (picture.topLeft() + QPointF(picture.width() / 4, picture.height() / 4)).toPoint());
        QVERIFY(w.Window.Document().Modified);
        const QPointF a = *board->MarkerCentre(0);
        QVERIFY(std::abs(a.x() - (picture.left() + picture.width() / 4)) < 1.5);
        QLabel* view = w.Window.Controls().Page.pictureLabel;
        DropName(view, "B", QPoint(view->width() - 1, view->height() / 2));
        QVERIFY(board->MarkerCentre(1)->x() > picture.right() - 2);
        DropName(board, "E", QPoint(2, board->height() - 4));  // off the picture: back to the row
        QVERIFY(!board->MarkerCentre(4));

        w.Dialogs.Expect(DialogKind::YesNoCancel, Answer::Yes);
        w.Window.Documents().NewProblem();
        const BoardReadResult saved = ReadBoardFile(BoardFileFor(dir.filePath("Square.prb")));
        QVERIFY(saved.Error.isEmpty());
        QCOMPARE(QStringList(saved.Placement.Places.size() == 3 ? QStringList{} : QStringList{"3 places"}), QStringList());
        QVERIFY(saved.Placement.Find("Z") && saved.Placement.Find("A") && saved.Placement.Find("B"));
        QVERIFY(!board->ShowsPicture());
        OpenAndSolve(w, dir.filePath("Square.prb"));
        QVERIFY(board->ShowsPicture() && board->MarkerCentre(0) && board->MarkerCentre(1));
    }

    // The side file's bytes read back as they were written; a file that is
    // no board's places is refused whole, with the file named and the
    // reason, and left as it was when the problem is saved again.
    void sideFileRoundTripAndBadInput_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not JSON") << QByteArray("{places") << "at character";
        QTest::newRow("another file") << QByteArray(R"({"title": "x"})") << "it holds no board's places";
        QTest::newRow("out of the picture") << QByteArray(R"({"zentrix_board": 1, "places": {"A": [1.5, 0]}})")
                                            << "the place of \"A\" is no pair of fractions from 0 to 1";
        QTest::newRow("no pair") << QByteArray(R"({"zentrix_board": 1, "places": {"A": "middle"}})")
                                 << "the place of \"A\"";
    }
    void sideFileRoundTripAndBadInput() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        BoardPlacement placement;
        const QPointF a(0.125, 0.75), words(0, 1);
        placement.Set("A", &a);
        placement.Set("Long name, \"quoted\"", &words);
        const QString good = dir.filePath("good.prb.board");
        QString error;
        QVERIFY(WriteBoardFile(good, placement, error));
        const BoardReadResult back = ReadBoardFile(good);
        QVERIFY2(back.Found && back.Error.isEmpty(), qPrintable(back.Error));
        QCOMPARE(back.Placement, placement);
        QVERIFY(!ReadBoardFile(dir.filePath("none.prb.board")).Found);

        WriteSquare(dir);
        const QString side = BoardFileFor(dir.filePath("Square.prb"));
        WriteBytes(side, bytes);
        WindowFixture w;
        w.Dialogs.Expect(DialogKind::Message);
        OpenAndSolve(w, dir.filePath("Square.prb"));
        const QString message = w.Dialogs.Calls[0].Text;
        QVERIFY2(message.contains(side) && message.contains(reason), qPrintable(message));
        QVERIFY(!w.Window.Controls().Page.board->ShowsPicture());
        w.Window.Documents().Save();
        QCOMPARE(ReadBytes(side), bytes);
    }

    // The board as a picture: to the clipboard, and to a PNG file beside the
    // problem by default.
    void copyAndSaveAsPicture() {
        QTemporaryDir dir;
        WriteSquare(dir);
        WindowFixture w;
        OpenAndSolve(w, dir.filePath("Square.prb"));
        BoardView* board = w.Window.Controls().Page.board;
        w.Window.Controls().Page.copyBoardAction->trigger();
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), board->size() * board->devicePixelRatioF());
        const QString png = dir.filePath("Square.png");
        w.Dialogs.ExpectValue(DialogKind::SaveFile, png);
        w.Window.Controls().Page.saveBoardAction->trigger();
        const FileDialogRequest& request = w.Dialogs.Calls.back().File;
        QCOMPARE(request.FileName, png);
        QCOMPARE(request.DefaultExtension, QString("png"));
        QImage saved;
        QVERIFY(saved.load(png, "PNG"));
        QCOMPARE(saved.size(), copied.size());
    }
};

QObject* CreateBoardTest() {
    return new BoardTest;
}

#include "BoardTest.moc"

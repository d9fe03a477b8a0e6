/*
 * Checks where the controls of the Problems page stand as the window is resized: exactly on the
 * base layout at the opening size, stretched or shifted when larger, scrolled when smaller.
 * kBasePlaces gives the starting rectangles, and the expectations for a larger window are computed
 * from them. QtTest calls init and cleanup around each test function, so each begins with a fresh
 * window already showing that page. Geometry is read after ResizePageBy has let pending events
 * run.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>

#include "tests/app/UiTests.h"
#include "tests/app/WindowFixture.h"
#include "app/BoardView.h"
#include "app/GrowingPage.h"
#include "app/TextUtilities.h"

namespace {

// Controls of the Problems page with their places in the base layout.
struct Place {
    const char* Control;
    QRect Base;
};
// Rectangles are x, y, width, height. StopBtn lies over the solve and save buttons: it covers rows
// 615 to 704, they take 623 to 694.
const Place kBasePlaces[] = {
    {"Memo1", {17, 10, 344, 191}},         {"Image1", {375, 17, 185, 175}},
    {"SolutionGrid", {592, 87, 281, 230}}, {"Board", {592, 322, 281, 175}},
    {"ShowSetupBtn", {25, 217, 536, 24}},
    {"Digitsedt", {226, 273, 313, 25}},    {"VarSingle", {26, 327, 527, 18}},
    {"RepeatBox", {26, 356, 410, 18}},     {"EquEdt", {34, 455, 514, 149}},
    {"ZentrixSolveBtn", {34, 623, 143, 27}}, {"IncSolveBtn", {337, 623, 203, 27}},
    {"StopBtn", {34, 615, 514, 90}},       {"SaveCSVBtn", {34, 666, 359, 29}},
    {"ProgressBar1", {572, 566, 244, 14}},
};

QWidget* Control(MainWindow& form, const char* name) {
    auto* widget = form.findChild<QWidget*>(QString::fromLatin1(name));
    if (widget == nullptr) QTest::qFail(name, __FILE__, __LINE__);
    return widget;
}

// The cast is unchecked, so problemPage has to be a QScrollArea.
QScrollArea* Page(MainWindow& form) {
    return static_cast<QScrollArea*>(form.Controls().Page.problemPage);
}

// Resizes the window so the Problems page's visible area changes by delta.
void ResizePageBy(MainWindow& form, QSize delta) {
    form.resize(form.size() + delta);
    // Resizing can leave layout work posted as events; handling it here means callers read settled
    // geometry.
    QCoreApplication::processEvents();
}

bool ScrollBarsShown(MainWindow& form) {
    return Page(form)->horizontalScrollBar()->isVisible() || Page(form)->verticalScrollBar()->isVisible();
}

}  // namespace

class GrowingPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        fixture_ = std::make_unique<WindowFixture>();
        fixture_->Window.Controls().Page.pages->setCurrentWidget(fixture_->Window.Controls().Page.problemPage);
        QCoreApplication::processEvents();
    }
    void cleanup() { fixture_.reset(); }

    // The window opens showing the base layout exactly, and comes back to it.
    void opensAtTheBaseLayout() {
        MainWindow& f = fixture_->Window;
        QCOMPARE(Page(f)->viewport()->size(), GrowingPage::kBaseSize);
        QVERIFY(!ScrollBarsShown(f));
        const auto checkPlaces = [&f] {
            for (const Place& place : kBasePlaces) {
                QWidget* widget = Control(f, place.Control);
                QVERIFY2(widget->geometry() == place.Base, place.Control);
            }
        };
        checkPlaces();
        // The three changes sum to zero after passing above and below the base size (width +120,
        // then -200, then 0), so a rounding error or a leftover scroll range would show.
        ResizePageBy(f, {120, 80});
        ResizePageBy(f, {-320, -280});
        ResizePageBy(f, {200, 200});
        checkPlaces();
        QVERIFY(!ScrollBarsShown(f));
    }

    // A larger window: the description and the equations editor share the
    // extra height, and so do the solution table and the board under it,
    // which take all the extra width; the controls below them move down
    // with the bottom edge.
    void largerWindowGrowsTheEditorsAndTheTable() {
        MainWindow& f = fixture_->Window;
        // Odd numbers show how a remainder is shared: of 201 extra pixels of height the upper
        // control gets 100 and the lower one 101.
        const QSize delta(301, 201);
        ResizePageBy(f, delta);
        QVERIFY(!ScrollBarsShown(f));
        const auto place = [&f](const char* name) {
            for (const Place& p : kBasePlaces)
                if (QLatin1String(p.Control) == QLatin1String(name)) return p.Base;
            return Control(f, name)->geometry();
        };
        // adjusted() moves edges, so the description grows from 191 to 291 pixels in height.
        QCOMPARE(f.Controls().Page.descriptionEdit->geometry(), place("Memo1").adjusted(0, 0, 0, 100));
        // Top edge down 100, bottom edge down 201: the height goes from 149 to 250.
        QCOMPARE(f.Controls().Page.equationsEdit->geometry(), place("EquEdt").adjusted(0, 100, 0, 201));
        QCOMPARE(f.Controls().Page.solutionTable->geometry(), place("SolutionGrid").adjusted(0, 0, 301, 100));
        QCOMPARE(f.Controls().Page.board->geometry(), place("Board").adjusted(0, 100, 301, 201));
        QCOMPARE(f.Controls().Page.pictureLabel->geometry(), place("Image1"));
        // The values field sits between the two editors, so it moves by the upper one's growth and
        // not by the full 201.
        QCOMPARE(f.Controls().Page.valuesEdit->geometry(), place("Digitsedt").translated(0, 100));
        for (const char* name : {"ZentrixSolveBtn", "IncSolveBtn", "StopBtn", "SaveCSVBtn", "ProgressBar1"})
            QVERIFY2(Control(f, name)->geometry() == place(name).translated(0, 201), name);
        // The setup button has no exact check above; this one holds it clear of the description,
        // whose bottom edge is now at 300.
        QVERIFY(f.Controls().Page.descriptionEdit->geometry().bottom() <
                f.Controls().Page.showSetupButton->geometry().top());
        QVERIFY(f.Controls().Page.equationsEdit->geometry().bottom() <
                f.Controls().Solving.exhaustiveButton->geometry().top());
        QVERIFY(f.Controls().Page.solutionTable->geometry().bottom() < f.Controls().Page.board->geometry().top());
        QVERIFY(f.Controls().Page.board->geometry().bottom() < f.Controls().Solving.progressLabel->geometry().top());
    }

    // A smaller window keeps the base layout whole and scrolls to every part of it.
    void smallerWindowScrolls() {
        MainWindow& f = fixture_->Window;
        ResizePageBy(f, {-300, -250});
        QScrollArea* page = Page(f);
        QVERIFY(page->horizontalScrollBar()->isVisible());
        QVERIFY(page->verticalScrollBar()->isVisible());
        QWidget* controls = page->widget();
        QCOMPARE(controls->size(), GrowingPage::kBaseSize);
        // Direct children, because geometry() is relative to the parent: a nested widget's
        // rectangle would be in other coordinates than rect().
        for (QWidget* widget : controls->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(controls->rect().contains(widget->geometry()), qPrintable(widget->objectName()));
        for (QWidget* widget :
             {static_cast<QWidget*>(f.Controls().Page.descriptionEdit),
              static_cast<QWidget*>(f.Controls().Solving.saveCsvButton),
              static_cast<QWidget*>(f.Controls().Solving.firstSolutionLabel),
              static_cast<QWidget*>(f.Controls().Page.solutionTable)}) {
            // Zero margins ask for just enough scrolling to bring the widget into view, and it
            // must then lie in the viewport whole.
            page->ensureWidgetVisible(widget, 0, 0);
            const QRect shown(widget->mapTo(page->viewport(), QPoint(0, 0)), widget->size());
            QVERIFY2(page->viewport()->rect().contains(shown), qPrintable(widget->objectName()));
        }
    }

private:
    // Rebuilt by init and released by cleanup, so no window passes from one test to the next.
    std::unique_ptr<WindowFixture> fixture_;
};

QObject* CreateGrowingPageTest() {
    return new GrowingPageTest;
}

#include "GrowingPageTest.moc"

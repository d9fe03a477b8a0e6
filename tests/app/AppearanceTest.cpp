// How the window looks to a new user: readable under a dark palette, on
// screen at its first showing whatever the screen, and with the time of a
// run beside its progress bar.
#include <algorithm>
#include <cmath>
#include <map>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QElapsedTimer>
#include <QTimer>

#include "tests/app/UiTests.h"
#include "tests/app/WindowFixture.h"
#include "app/SettledEstimate.h"
#include "app/TextUtilities.h"

namespace {

// A dark desktop palette, as a dark theme gives it: light text on dark grey
// and a light link colour.
QPalette DarkPalette() {
    QPalette dark;
    const QColor window(53, 53, 53), base(35, 35, 35), text(240, 240, 240);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::BrightText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Link, QColor(122, 176, 255));
    dark.setColor(QPalette::ToolTipBase, window);
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(130, 130, 130));
    return dark;
}

// Relative luminance and contrast ratio as accessibility guidelines define them.
double Luminance(QRgb colour) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text drawn in a part of the screen: its background is
// its commonest colour, its text the colour that stands out most from it.
double TextContrast(const QImage& shot) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) ++counts[shot.pixel(x, y) | 0xff000000u];
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    double best = 1;
    for (const auto& entry : counts) best = std::max(best, Contrast(entry.first, background));
    return best;
}

QImage Shot(QWidget* widget, const QRect& part = QRect()) {
    return widget->grab(part.isNull() ? widget->rect() : part).toImage();
}

}  // namespace

class AppearanceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { QApplication::setPalette(QPalette()); }

    // Every control that sets a colour sets the one that goes with it, so its
    // text reads (contrast of 4.5:1 at least) under a dark palette, whether
    // the palette was dark at the start or turned dark while the window was
    // open; the attribution line takes the palette's link colour.
    void darkPaletteKeepsColouredControlsReadable_data() {
        QTest::addColumn<bool>("darkFromTheStart");
        QTest::newRow("dark from the start") << true;
        QTest::newRow("turned dark") << false;
    }
    void darkPaletteKeepsColouredControlsReadable() {
        QFETCH(bool, darkFromTheStart);
        if (darkFromTheStart) QApplication::setPalette(DarkPalette());
        WindowFixture w;
        MainWindow& f = w.Window;
        const MainWindowControls& c = f.Controls();
        c.Page.pages->setCurrentWidget(c.Page.problemPage);
        c.Page.valuesEdit->setText("1-3");
        c.Page.equationsEdit->setPlainText("A+B=C");
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        QTest::mouseClick(c.Solving.exhaustiveButton, Qt::LeftButton);
        QCOMPARE(ColumnCount(c.Page.solutionTable), 3);
        if (!darkFromTheStart) QApplication::setPalette(DarkPalette());
        QCoreApplication::processEvents();

        const auto readable = [](const char* what, const QImage& shot) {
            const double contrast = TextContrast(shot);
            QVERIFY2(contrast >= 4.5, qPrintable(QString("%1: %2:1").arg(what).arg(contrast, 0, 'f', 2)));
        };
        readable("description", Shot(c.Page.descriptionEdit->viewport()));
        readable("attribution line", Shot(c.Page.guideLink));
        QTableView* grid = c.Page.solutionTable;
        const auto cell = [grid](int row, int column) { return grid->visualRect(grid->model()->index(row, column)); };
        readable("table label cell", Shot(grid->viewport(), cell(1, 0)));
        readable("table header cell", Shot(grid->viewport(), cell(0, 1)));
        readable("table value cell", Shot(grid->viewport(), cell(1, 1)));
        c.Page.pages->setCurrentWidget(c.Page.introPage);
        QCoreApplication::processEvents();
        readable("introduction", Shot(c.Page.introText->viewport()));
        // The link is the palette's, not a fixed blue.
        QCOMPARE(c.Page.guideLink->styleSheet(), QString());
    }

    // At its first showing the window fits the available area of its screen:
    // a screen of 1280 by 720 (1920 by 1080 at a scale of 1.5) gets a window
    // within it, title bar on screen, whose page scrolls to every control.
    void firstPlaceFitsTheScreen() {
        QScreen* scaled = nullptr;
        for (QScreen* screen : QGuiApplication::screens())
            if (screen->geometry().height() <= 720) scaled = screen;
        QVERIFY2(scaled != nullptr, "the test runs with a screen of 1280 by 720");
        ForgetWindowSettings();
        ScriptedDialogs dialogs;
        MainWindow form(dialogs);
        form.setScreen(scaled);
        form.move(scaled->geometry().topLeft() + QPoint(40, 40));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect room = scaled->availableGeometry();
        QVERIFY2(room.contains(form.frameGeometry()),
                 qPrintable(QString("frame %1,%2 %3x%4").arg(form.frameGeometry().x()).arg(form.frameGeometry().y())
                                .arg(form.frameGeometry().width()).arg(form.frameGeometry().height())));
        form.Controls().Page.pages->setCurrentWidget(form.Controls().Page.problemPage);
        QCoreApplication::processEvents();
        auto* page = static_cast<QScrollArea*>(form.Controls().Page.problemPage);
        QVERIFY(page->verticalScrollBar()->isVisible());
        QVERIFY(!page->horizontalScrollBar()->isVisible());  // the width had room for the scroll bar
        page->ensureWidgetVisible(form.Controls().Solving.saveCsvButton, 0, 0);
        const QRect shown(form.Controls().Solving.saveCsvButton->mapTo(page->viewport(), QPoint(0, 0)),
                          form.Controls().Solving.saveCsvButton->size());
        QVERIFY(page->viewport()->rect().contains(shown));
    }

    // The window comes back at the size and place it had when it was
    // closed, kept on its screen: a place that has since left the screen (a
    // smaller screen, another arrangement) is brought back onto it.
    void sizeAndPlaceRemembered() {
        ForgetWindowSettings();
        const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
        QRect closedAt;
        {
            ScriptedDialogs dialogs;
            MainWindow form(dialogs);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            form.resize(1000, 760);
            form.move(room.topLeft() + QPoint(37, 21));
            QCoreApplication::processEvents();
            closedAt = form.frameGeometry();
            QVERIFY(form.close());
        }
        {
            ScriptedDialogs dialogs;
            MainWindow form(dialogs);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCOMPARE(form.frameGeometry(), closedAt);
            form.move(room.bottomRight() - QPoint(100, 100));  // mostly off the screen
            QCoreApplication::processEvents();
            QVERIFY(form.close());
        }
        ScriptedDialogs dialogs;
        MainWindow form(dialogs);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.frameGeometry().size(), closedAt.size());
        QVERIFY(room.contains(form.frameGeometry()));
        ForgetWindowSettings();
    }

    // A pruned search passes its work unevenly: the time left it projects is
    // told only once it holds. One that climbs all along (11 hours to 2 days
    // in 50 seconds) is never told; a steady one is, after a few seconds; one
    // that settles late, once it has held for a third of the run (each
    // stretch begins at a look taken at its start).
    void timeLeftOnlyOnceItHolds_data() {
        QTest::addColumn<QString>("course");
        QTest::addColumn<int>("firstToldAt");  // -1: never
        QTest::newRow("climbing") << "climbing" << -1;
        QTest::newRow("steady") << "steady" << int(SettledEstimate::kMinSeconds) + 1;
        QTest::newRow("settles at 30 s") << "late" << 45;
    }
    void timeLeftOnlyOnceItHolds() {
        QFETCH(QString, course);
        QFETCH(int, firstToldAt);
        const auto projected = [&course](double t) {
            if (course == "climbing") return 11 * 3600.0 * std::pow(48.0 / 11.0, t / 50);
            if (course == "steady") return 100.0;
            return t < 30 ? 1000.0 / t : 100.0;
        };
        SettledEstimate estimate;
        estimate.Start();
        int toldAt = -1;
        for (int t = 1; t <= 50; ++t) {
            const auto left = estimate.Note(t, t / projected(t));
            if (left && toldAt < 0) {
                toldAt = t;
                QVERIFY(std::abs(*left - (projected(t) - t)) < 1e-6);
            }
        }
        QCOMPARE(toldAt, firstToldAt);
    }

    // Beside the progress bar a run shows its elapsed time; the bar shows the
    // fraction done of a run of 10^11 selections, past the bar's 32 bits (and
    // long enough on every core: 10^10 could end within the first second).
    void runTimeBesideTheBar() {
        WindowFixture w;
        MainWindow& f = w.Window;
        const MainWindowControls& c = f.Controls();
        c.Page.pages->setCurrentWidget(c.Page.problemPage);
        c.Menus.pruneSearchAction->setChecked(false);
        c.Page.repeatsAllowedBox->setChecked(true);
        c.Page.valuesEdit->setText("0-9");
        c.Page.equationsEdit->setPlainText("A+B+C+D+E+F+G+H+I+J+K=1000");
        QVERIFY(c.Solving.progressTimeLabel->geometry().top() > c.Solving.progressBar->geometry().bottom());
        QVERIFY(c.Solving.progressTimeLabel->geometry().bottom() < c.Solving.firstSolutionLabel->geometry().top());
        QString during;
        double barPart = -1;
        QTimer poll;
        QElapsedTimer since;
        since.start();
        connect(&poll, &QTimer::timeout, &f, [&] {
            if (c.Solving.progressTimeLabel->text().isEmpty() && since.elapsed() < 10000) return;
            during = c.Solving.progressTimeLabel->text();
            barPart = double(c.Solving.progressBar->value()) / c.Solving.progressBar->maximum();
            const double done = double(f.Controller().Signals().Work()) / 1e11;
            QVERIFY2(std::abs(barPart - done) < 0.01, qPrintable(QString("%1 against %2").arg(barPart).arg(done)));
            poll.stop();
            f.Solving().StopSolving();
        });
        poll.start(50);
        w.Dialogs.Expect(DialogKind::ConfirmAt);
        QTest::mouseClick(c.Solving.exhaustiveButton, Qt::LeftButton);
        QVERIFY2(during.startsWith("1s elapsed"), qPrintable(during));
        QVERIFY(c.Solving.progressBar->maximum() > 0 && barPart >= 0);
        QCOMPARE(c.Solving.progressTimeLabel->text(), QString());  // the summary holds the run time
    }
};

QObject* CreateAppearanceTest() {
    return new AppearanceTest;
}

#include "AppearanceTest.moc"

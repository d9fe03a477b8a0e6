// Building the main window's controls and menus; the window connects them
// to its handlers.
#include "app/MainWindowControls.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/GridCopy.h"
#include "app/GrowingPage.h"
#include "app/IntroText.h"
#include "app/TextUtilities.h"
#include "app/RecentFiles.h"

namespace {

const QColor kPaleYellow(255, 255, 221);

QFont ArialFont(int pixels) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    return font;
}

template <typename Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

// The pale yellow comes with its own dark text, whatever the desktop's
// palette: a dark theme's light text would not read on it.
void PaintPaleYellow(QWidget* widget) {
    QPalette palette = widget->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, kPaleYellow);
        palette.setColor(group, QPalette::Window, kPaleYellow);
        palette.setColor(group, QPalette::Text, Qt::black);
        palette.setColor(group, QPalette::WindowText, Qt::black);
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, kPaleYellow);
    palette.setColor(QPalette::Disabled, QPalette::Window, kPaleYellow);
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(96, 96, 80));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(96, 96, 80));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

}  // namespace

void MainWindowControls::Build(QMainWindow& window) {
    window.setObjectName(QStringLiteral("Form1"));
    // [*] shows an asterisk while the problem is modified (setWindowModified).
    window.setWindowTitle(QStringLiteral("Zentrix,  Version 3.5.2[*]"));

    auto* client = new QWidget(&window);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PageControl1 = new QTabWidget(client);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setFont(ArialFont(15));
    layout->addWidget(PageControl1, 1);

    // Drawn in the palette's link colour (ShowLinkColour); the window answers
    // a click anywhere on the line.
    StaticText1 = new QLabel(QStringLiteral("Zentrix 3.5.2 - click here for the user's guide"), client);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setFixedHeight(25);
    StaticText1->setAlignment(Qt::AlignCenter);
    QFont linkFont = ArialFont(18);
    linkFont.setUnderline(true);
    StaticText1->setFont(linkFont);
    StaticText1->setCursor(Qt::PointingHandCursor);
    StaticText1->installEventFilter(&window);
    ShowLinkColour(window.palette());
    layout->addWidget(StaticText1);
    window.setCentralWidget(client);

    BuildIntroSheet();
    BuildProbSheet(window);
    BuildSolveControls(window);
    BuildMenus(window);
    BuildPopupMenu(window);
    InstallGridCopy(*SolutionGrid, PopupMenu1->actions());

    // The status area shows what the equations check finds.
    window.statusBar()->setObjectName(QStringLiteral("StatusBar1"));

    // Open at the size that shows the Problems page's base layout whole: the
    // client area of the layout plus the tab row, which Qt draws inside the
    // page control.
    window.resize(window.sizeHint());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - QPoint(window.width() / 2, window.height() / 2));
}

void MainWindowControls::ShowLinkColour(const QPalette& windowPalette) {
    QPalette palette = StaticText1->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, windowPalette.color(group, QPalette::Link));
    StaticText1->setPalette(palette);
}

void MainWindowControls::BuildIntroSheet() {
    IntroSheet = new QWidget;
    IntroSheet->setObjectName(QStringLiteral("IntroSheet"));
    auto* layout = new QVBoxLayout(IntroSheet);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo2 = new PaddedTextEdit(IntroSheet);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setFrameShape(QFrame::NoFrame);
    Memo2->setFont(ArialFont(18));
    Memo2->setReadOnly(true);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    PaintPaleYellow(Memo2);
    Memo2->setPlainText(IntroductionText());
    layout->addWidget(Memo2);
    PageControl1->addTab(IntroSheet, QStringLiteral("Introduction"));
}

void MainWindowControls::BuildProbSheet(QMainWindow& window) {
    ProbSheet = new GrowingPage;
    ProbSheet->setObjectName(QStringLiteral("ProbSheet"));
    PageControl1->addTab(ProbSheet, QStringLiteral("  Problems  "));
    QWidget* sheet = GrowingPage::ControlsOf(ProbSheet);

    Memo1 = Place(new PaddedTextEdit(sheet), "Memo1", 17, 10, 344, 191);
    Memo1->setFont(ArialFont(18));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves the focus on, as in any desktop form: a typed tab only spoils
    // the text (before a comment's ';' it even makes the line an equation).
    Memo1->setTabChangesFocus(true);
    PaintPaleYellow(Memo1);
    Memo1->setPlainText(QStringLiteral("Enter new problem description \nhere or click File menu above to \n"
                                       "load a problem.\n\nRight click for additional options."));

    Image1 = Place(new QLabel(sheet), "Image1", 375, 17, 185, 175);
    Image1->setScaledContents(true);

    FileNameLbl = Place(new QLabel(QStringLiteral("File: None"), sheet), "FileNameLbl", 582, 26, 320, 22);
    FileNameLbl->setTextFormat(Qt::PlainText);  // a file's name is no markup
    Solution = Place(new QLabel(QStringLiteral("Solutions"), sheet), "Solution", 582, 60, 200, 22);

    SolutionGrid = Place(new QTableWidget(1, 1, sheet), "SolutionGrid", 592, 87, 281, 410);
    SolutionGrid->horizontalHeader()->hide();
    SolutionGrid->verticalHeader()->hide();
    SolutionGrid->horizontalHeader()->setDefaultSectionSize(32);
    SolutionGrid->verticalHeader()->setDefaultSectionSize(22);
    SolutionGrid->setColumnWidth(0, 38);
    SolutionGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid at once instead of walking its cells.
    SolutionGrid->setTabKeyNavigation(false);

    ShowSetupBtn = Place(new QPushButton(QStringLiteral("Show previouslt saved Setup and Equations"), sheet),
                         "ShowSetupBtn", 25, 217, 536, 24);
    ShowSetupBtn->setFont(ArialFont(18));
    ShowSetupBtn->setEnabled(false);

    Label1 = Place(new QLabel(QStringLiteral("Allowable solution integers.  Use commas to separate values  or hyphen "
                                             "for a range. e.g 0-9  "),
                              sheet),
                   "Label1", 26, 249, 183, 72);
    Label1->setWordWrap(true);

    Digitsedt = Place(new QLineEdit(sheet), "Digitsedt", 226, 273, 313, 25);
    Digitsedt->setToolTip(QStringLiteral("Enter allowable solution values, separated by commas"));

    VarSingle = Place(new QCheckBox(QStringLiteral("Variables are single letter (i.e  ABC is interpreted as a 3 digit "
                                                   "integer)"),
                                    sheet),
                      "VarSingle", 26, 327, 527, 18);
    VarSingle->setChecked(true);
    RepeatBox = Place(new QCheckBox(QStringLiteral("Multiple variables may have the same value"), sheet), "RepeatBox",
                      26, 356, 410, 18);
    DivideBox = Place(new QCheckBox(QStringLiteral("Divide operations must have no remainder (remainders ignored if "
                                                   "not checked)"),
                                    sheet),
                      "DivideBox", 26, 385, 555, 32);
    DivideBox->setChecked(true);

    Label2 = Place(new QLabel(QStringLiteral("Equations"), sheet), "Label2", 34, 434, 200, 20);
    EquEdt = Place(new PaddedTextEdit(sheet), "EquEdt", 34, 455, 514, 149);
    EquEdt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EquEdt->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EquEdt->setLineWrapMode(QPlainTextEdit::NoWrap);
    EquEdt->setTabChangesFocus(true);
    EquEdt->installEventFilter(&window);
}

void MainWindowControls::BuildSolveControls(QMainWindow& window) {
    QWidget* sheet = GrowingPage::ControlsOf(ProbSheet);
    ZentrixSolveBtn = Place(new QPushButton(QStringLiteral("Zentrix Solve"), sheet), "ZentrixSolveBtn", 34, 623,
                            143, 27);
    ZentrixSolveBtn->setToolTip(QStringLiteral("Solve by generating all permutations"));

    IncSolveBtn = Place(new QPushButton(QStringLiteral("Incremental Solve (faster?)"), sheet), "IncSolveBtn", 337,
                        623, 203, 27);
    IncSolveBtn->setToolTip(QStringLiteral("Solve equation by equation"));

    SaveCSVBtn = Place(new QPushButton(QStringLiteral("Save solutions as comma separated (.CSV) file"), sheet),
                       "SaveCSVBtn", 34, 666, 359, 29);
    SaveCSVBtn->setEnabled(false);

    // Created after the buttons it covers, and raised again whenever shown.
    // Esc presses it; hidden, it takes no key.
    StopBtn = Place(new QPushButton(QStringLiteral("Stop Solving"), sheet), "StopBtn", 34, 615, 514, 90);
    StopBtn->setShortcut(Qt::Key_Escape);
    StopBtn->hide();
    StopBtn->installEventFilter(&window);

    // Two lines above the progress bar: the largest count and its words wrap
    // into them, and so does the incremental engine's two-line text.
    Label3 = Place(new QLabel(QStringLiteral("Possible solutions"), sheet), "Label3", 577, 524, 330, 40);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3->setWordWrap(true);
    ProgressBar1 = Place(new QProgressBar(sheet), "ProgressBar1", 572, 566, 244, 14);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressTimeLbl = Place(new QLabel(sheet), "ProgressTimeLbl", 572, 582, 335, 20);
    ProgressTimeLbl->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    FirstSoltimeLbl = Place(new QLabel(QStringLiteral("First Solution Time here"), sheet), "FirstSoltimeLbl", 569,
                            604, 320, 82);
    FirstSoltimeLbl->setFont(ArialFont(18));
    FirstSoltimeLbl->setWordWrap(true);
    FirstSoltimeLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void MainWindowControls::BuildMenus(QMainWindow& window) {
    const auto named = [&window](const char* name, const QString& text) {
        auto* action = new QAction(text, &window);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    // Every item has its mnemonic (the "&" marks it; the caption reads the
    // same); the standard keys of a document program come with the two of
    // the window's own, F3 and F2, shown first.
    NewAction = named("NewAction", QStringLiteral("&New..."));
    NewAction->setShortcuts(QKeySequence::New);
    LoadAction = named("LoadAction", QStringLiteral("&Open..."));
    LoadAction->setShortcuts({QKeySequence(Qt::Key_F3), QKeySequence(QKeySequence::Open)});
    SaveAction = named("SaveAction", QStringLiteral("&Save"));
    SaveAction->setShortcuts(QKeySequence::Save);
    SaveAsAction = named("SaveAsAction", QStringLiteral("Save &As..."));
    SaveAsAction->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(QKeySequence::SaveAs)});
    Postfix = named("Postfix", QStringLiteral("Show &PostFix"));
    CloseTab = named("CloseTab", QStringLiteral("Close Tab"));
    TitleAction = named("TitleAction", QStringLiteral("Change &Title... "));
    ImageAction = named("ImageAction", QStringLiteral("Add/Change Image"));
    ActionList1 = {NewAction, LoadAction, SaveAction, SaveAsAction, Postfix, CloseTab, TitleAction, ImageAction};
    Exit1 = named("Exit1", QStringLiteral("&Exit"));
    // Where the platform names no key to quit (Windows closes with Alt+F4), Ctrl+Q.
    const QList<QKeySequence> quit = QKeySequence::keyBindings(QKeySequence::Quit);
    Exit1->setShortcuts(quit.isEmpty() ? QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Q)} : quit);
    AddImage1 = named("AddImage1", QStringLiteral("Add/Change &Image..."));
    RunRefused << AddImage1;
    // Starts a run of its own: no second one under a run.
    CountAllAction = named("CountAllAction", QStringLiteral("&Count All Solutions"));
    RunRefused << CountAllAction;


    PruneSearch = named("PruneSearch", QStringLiteral("P&rune Search"));
    PruneSearch->setCheckable(true);

    ForbidLeadingZeros = named("ForbidLeadingZeros", QStringLiteral("Forbid Leading &Zeros"));
    // Only single-letter variables make words into numbers: otherwise there is
    // nothing to forbid, and the item says so by being unavailable.
    ForbidLeadingZeros->setEnabled(VarSingle->isChecked());

    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    file->addAction(NewAction);
    file->addAction(LoadAction);
    RecentFilesMenu = file->addMenu(QStringLiteral("&Recent Files"));
    RecentFilesMenu->setObjectName(QStringLiteral("RecentFilesMenu"));
    RecentFiles = new ::RecentFiles(*RecentFilesMenu);
    RunRefused << RecentFilesMenu->menuAction();  // it opens a problem
    file->addSeparator();
    file->addAction(SaveAction);
    file->addAction(SaveAsAction);
    file->addSeparator();
    file->addAction(Exit1);
    QMenu* options = window.menuBar()->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("Options1"));
    options->addAction(Postfix);
    options->addAction(TitleAction);
    options->addAction(AddImage1);
    options->addSeparator();
    options->addAction(ForbidLeadingZeros);
    options->addSeparator();
    options->addAction(CountAllAction);
    options->addAction(PruneSearch);
}

void MainWindowControls::BuildPopupMenu(QMainWindow& window) {
    PopupMenu1 = new QMenu(&window);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const char* name, const QString& text, bool changesProblem) {
        QAction* action = PopupMenu1->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        if (changesProblem) RunRefused << action;
        return action;
    };
    New1 = item("New1", QStringLiteral("New..."), true);
    Load1 = item("Load1", QStringLiteral("Load..."), true);
    Save1 = item("Save1", QStringLiteral("Save"), true);
    SaveAs1 = item("SaveAs1", QStringLiteral("Save As..."), true);
    ShowPostFix1 = item("ShowPostFix1", QStringLiteral("Show PostFix"), false);
    ChangeTitle1 = item("ChangeTitle1", QStringLiteral("Change Title... "), true);
    AddImage2 = item("AddImage2", QStringLiteral("Add/Change Image.."), true);

    // The menu shows the two keys beside their items. The keys themselves
    // belong to File > Open and File > Save As, which work from every control
    // of the window; the popup's own take effect only while it is open.
    Load1->setShortcut(Qt::Key_F3);
    SaveAs1->setShortcut(Qt::Key_F2);
}

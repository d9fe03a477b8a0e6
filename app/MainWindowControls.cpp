// Building the main window's controls and menus; the window connects them
// to its handlers.
#include "app/MainWindowControls.h"

#include <iterator>

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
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
#include <QTableView>
#include <QVBoxLayout>

#include "app/BoardView.h"
#include "app/GridCopy.h"
#include "app/GrowingPage.h"
#include "app/IntroText.h"
#include "app/NumberedTextEdit.h"
#include "app/SolutionTableView.h"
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

    pages = new QTabWidget(client);
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->setFont(ArialFont(15));
    layout->addWidget(pages, 1);

    // Drawn in the palette's link colour (ShowLinkColour); the window answers
    // a click anywhere on the line.
    guideLink = new QLabel(QStringLiteral("Zentrix 3.5.2 - click here for the user's guide"), client);
    guideLink->setObjectName(QStringLiteral("StaticText1"));
    guideLink->setFixedHeight(25);
    guideLink->setAlignment(Qt::AlignCenter);
    QFont linkFont = ArialFont(18);
    linkFont.setUnderline(true);
    guideLink->setFont(linkFont);
    guideLink->setCursor(Qt::PointingHandCursor);
    guideLink->installEventFilter(&window);
    ShowLinkColour(window.palette());
    layout->addWidget(guideLink);
    window.setCentralWidget(client);

    BuildIntroPage();
    BuildProblemPage(window);
    BuildSolveControls(window);
    BuildMenus(window);
    BuildContextMenu(window);
    InstallGridCopy(*solutionTable, contextMenu->actions());
    SetTabOrder();

    // The status area shows what the equations check finds.
    window.statusBar()->setObjectName(QStringLiteral("StatusBar1"));

    // Open at the size that shows the Problems page's base layout whole: the
    // client area of the layout plus the tab row, which Qt draws inside the
    // page control.
    window.resize(window.sizeHint());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - QPoint(window.width() / 2, window.height() / 2));
}

// Tab follows the page as it reads: down the problem's column, from the
// description to the solve buttons, then the solution table beside it.
void MainWindowControls::SetTabOrder() {
    QWidget* const order[] = {descriptionEdit, showSetupButton, valuesEdit,        singleLetterVariablesBox,
                              repeatsAllowedBox, exactDivisionBox, equationsEdit,  exhaustiveButton,
                              incrementalButton, stopButton,      saveCsvButton,   solutionTable};
    for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void MainWindowControls::ShowLinkColour(const QPalette& windowPalette) {
    QPalette palette = guideLink->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, windowPalette.color(group, QPalette::Link));
    guideLink->setPalette(palette);
}

void MainWindowControls::BuildIntroPage() {
    introPage = new QWidget;
    introPage->setObjectName(QStringLiteral("IntroSheet"));
    auto* layout = new QVBoxLayout(introPage);
    layout->setContentsMargins(0, 0, 0, 0);
    introText = new PaddedTextEdit(introPage);
    introText->setObjectName(QStringLiteral("Memo2"));
    introText->setFrameShape(QFrame::NoFrame);
    introText->setFont(ArialFont(18));
    introText->setReadOnly(true);
    introText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    introText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    PaintPaleYellow(introText);
    introText->setPlainText(IntroductionText());
    layout->addWidget(introText);
    pages->addTab(introPage, QStringLiteral("Introduction"));
}

void MainWindowControls::BuildProblemPage(QMainWindow& window) {
    problemPage = new GrowingPage;
    problemPage->setObjectName(QStringLiteral("ProbSheet"));
    pages->addTab(problemPage, QStringLiteral("  Problems  "));
    QWidget* parent = GrowingPage::ControlsOf(problemPage);

    descriptionEdit = Place(new PaddedTextEdit(parent), "Memo1", 17, 10, 344, 191);
    descriptionEdit->setFont(ArialFont(18));
    descriptionEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves the focus on, as in any desktop form: a typed tab only spoils
    // the text (before a comment's ';' it even makes the line an equation).
    descriptionEdit->setTabChangesFocus(true);
    PaintPaleYellow(descriptionEdit);
    descriptionEdit->setPlainText(
        QStringLiteral("Enter new problem description \nhere or click File menu above to \n"
                       "load a problem.\n\nRight click for additional options."));

    pictureLabel = Place(new QLabel(parent), "Image1", 375, 17, 185, 175);
    pictureLabel->setScaledContents(true);

    fileNameLabel = Place(new QLabel(QStringLiteral("File: None"), parent), "FileNameLbl", 582, 26, 320, 22);
    fileNameLabel->setTextFormat(Qt::PlainText);  // a file's name is no markup
    solutionsLabel = Place(new QLabel(QStringLiteral("Solutions"), parent), "Solution", 582, 60, 200, 22);

    solutionTable = Place(new SolutionTableView(parent), "SolutionGrid", 592, 87, 281, 230);
    board = Place(new BoardView(parent), "Board", 592, 322, 281, 175);
    board->setContextMenuPolicy(Qt::ActionsContextMenu);
    copyBoardAction = new QAction(QStringLiteral("&Copy Board"), board);
    copyBoardAction->setObjectName(QStringLiteral("CopyBoard"));
    saveBoardAction = new QAction(QStringLiteral("&Save Board as Picture..."), board);
    saveBoardAction->setObjectName(QStringLiteral("SaveBoard"));
    board->addActions({copyBoardAction, saveBoardAction});
    pictureLabel->setAcceptDrops(true);  // a variable's name dropped on it places it on the board
    pictureLabel->installEventFilter(&window);

    showSetupButton = Place(new QPushButton(QStringLiteral("Show previouslt saved Setup and Equations"), parent),
                            "ShowSetupBtn", 25, 217, 536, 24);
    showSetupButton->setFont(ArialFont(18));
    showSetupButton->setEnabled(false);

    valuesLabel =
        Place(new QLabel(QStringLiteral("Allowable solution integers.  Use commas to separate values  or hyphen "
                                        "for a range. e.g 0-9  "),
                         parent),
              "Label1", 26, 249, 183, 72);
    valuesLabel->setWordWrap(true);

    valuesEdit = Place(new QLineEdit(parent), "Digitsedt", 226, 273, 313, 25);
    valuesEdit->setToolTip(QStringLiteral("Enter allowable solution values, separated by commas"));

    singleLetterVariablesBox =
        Place(new QCheckBox(QStringLiteral("Variables are single letter (i.e  ABC is interpreted as a 3 digit "
                                           "integer)"),
                            parent),
              "VarSingle", 26, 327, 527, 18);
    singleLetterVariablesBox->setChecked(true);
    repeatsAllowedBox = Place(new QCheckBox(QStringLiteral("Multiple variables may have the same value"), parent), "RepeatBox",
                       26, 356, 410, 18);
    exactDivisionBox =
        Place(new QCheckBox(QStringLiteral("Divide operations must have no remainder (remainders ignored if "
                                           "not checked)"),
                            parent),
              "DivideBox", 26, 385, 555, 32);
    exactDivisionBox->setChecked(true);

    equationsLabel = Place(new QLabel(QStringLiteral("Equations"), parent), "Label2", 34, 434, 200, 20);
    equationsEdit = Place(new NumberedTextEdit(parent), "EquEdt", 34, 455, 514, 149);
    equationsEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    equationsEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    equationsEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    equationsEdit->setTabChangesFocus(true);
    equationsEdit->installEventFilter(&window);
}

void MainWindowControls::BuildSolveControls(QMainWindow& window) {
    QWidget* parent = GrowingPage::ControlsOf(problemPage);
    exhaustiveButton =
        Place(new QPushButton(QStringLiteral("Zentrix Solve"), parent), "ZentrixSolveBtn", 34, 623, 143, 27);
    exhaustiveButton->setToolTip(QStringLiteral("Solve by generating all permutations"));

    incrementalButton =
        Place(new QPushButton(QStringLiteral("Incremental Solve (faster?)"), parent), "IncSolveBtn", 337, 623, 203, 27);
    incrementalButton->setToolTip(QStringLiteral("Solve equation by equation"));

    saveCsvButton = Place(new QPushButton(QStringLiteral("Save solutions as comma separated (.CSV) file"), parent),
                          "SaveCSVBtn", 34, 666, 359, 29);
    saveCsvButton->setEnabled(false);

    // Created after the buttons it covers, and raised again whenever shown.
    // Esc presses it; hidden, it takes no key.
    stopButton = Place(new QPushButton(QStringLiteral("Stop Solving"), parent), "StopBtn", 34, 615, 514, 90);
    stopButton->setShortcut(Qt::Key_Escape);
    stopButton->hide();
    stopButton->installEventFilter(&window);

    // Two lines above the progress bar, for the incremental engine's two-line
    // text; a line never wraps, a long one is drawn smaller (the solve
    // controller fits it).
    progressLabel = Place(new QLabel(QStringLiteral("Possible solutions"), parent), "Label3", 577, 524, 330, 40);
    progressLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    progressBar = Place(new QProgressBar(parent), "ProgressBar1", 572, 566, 244, 14);
    progressBar->setTextVisible(false);
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressTimeLabel = Place(new QLabel(parent), "ProgressTimeLbl", 572, 582, 335, 20);
    progressTimeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    firstSolutionLabel =
        Place(new QLabel(QStringLiteral("First Solution Time here"), parent), "FirstSoltimeLbl", 569, 604, 320, 82);
    firstSolutionLabel->setFont(ArialFont(18));
    firstSolutionLabel->setWordWrap(true);
    firstSolutionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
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
    newAction = named("NewAction", QStringLiteral("&New..."));
    newAction->setShortcuts(QKeySequence::New);
    openAction = named("LoadAction", QStringLiteral("&Open..."));
    openAction->setShortcuts({QKeySequence(Qt::Key_F3), QKeySequence(QKeySequence::Open)});
    saveAction = named("SaveAction", QStringLiteral("&Save"));
    saveAction->setShortcuts(QKeySequence::Save);
    saveAsAction = named("SaveAsAction", QStringLiteral("Save &As..."));
    // Plain X11 and other desktops without a theme name no key for Save As:
    // then Ctrl+Shift+S, as most programs have it.
    const QList<QKeySequence> saveAs = QKeySequence::keyBindings(QKeySequence::SaveAs);
    saveAsAction->setShortcuts(QList<QKeySequence>{QKeySequence(Qt::Key_F2)} +
                               (saveAs.isEmpty() ? QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}
                                                 : saveAs));
    showPostfixAction = named("Postfix", QStringLiteral("Show &PostFix"));
    closeTabAction = named("CloseTab", QStringLiteral("Close Tab"));
    changeTitleAction = named("TitleAction", QStringLiteral("Change &Title... "));
    pictureAction = named("ImageAction", QStringLiteral("Add/Change Image"));
    problemActions = {newAction, openAction, saveAction, saveAsAction, showPostfixAction, closeTabAction,
                      changeTitleAction, pictureAction};
    exitAction = named("Exit1", QStringLiteral("&Exit"));
    // Where the platform names no key to quit (Windows closes with Alt+F4), Ctrl+Q.
    const QList<QKeySequence> quit = QKeySequence::keyBindings(QKeySequence::Quit);
    exitAction->setShortcuts(quit.isEmpty() ? QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Q)} : quit);
    changePictureAction = named("AddImage1", QStringLiteral("Add/Change &Image..."));
    refusedDuringRun << changePictureAction;
    // Starts a run of its own: no second one under a run.
    countAllAction = named("CountAllAction", QStringLiteral("&Count All Solutions"));
    refusedDuringRun << countAllAction;

    pruneSearchAction = named("PruneSearch", QStringLiteral("P&rune Search"));
    pruneSearchAction->setCheckable(true);

    forbidLeadingZerosAction = named("ForbidLeadingZeros", QStringLiteral("Forbid Leading &Zeros"));
    // Only single-letter variables make words into numbers: otherwise there is
    // nothing to forbid, and the item says so by being unavailable.
    forbidLeadingZerosAction->setEnabled(singleLetterVariablesBox->isChecked());

    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    file->addAction(newAction);
    file->addAction(openAction);
    recentFilesMenu = file->addMenu(QStringLiteral("&Recent Files"));
    recentFilesMenu->setObjectName(QStringLiteral("RecentFilesMenu"));
    recentFiles = new RecentFiles(*recentFilesMenu);
    refusedDuringRun << recentFilesMenu->menuAction();  // it opens a problem
    file->addSeparator();
    file->addAction(saveAction);
    file->addAction(saveAsAction);
    file->addSeparator();
    file->addAction(exitAction);
    QMenu* options = window.menuBar()->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("Options1"));
    options->addAction(showPostfixAction);
    options->addAction(changeTitleAction);
    options->addAction(changePictureAction);
    options->addSeparator();
    options->addAction(forbidLeadingZerosAction);
    options->addSeparator();
    options->addAction(countAllAction);
    options->addAction(pruneSearchAction);

    guideAction = named("GuideAction", QStringLiteral("&User's Guide"));
    guideAction->setShortcuts(QKeySequence::HelpContents);
    shortcutsAction = named("ShortcutsAction", QStringLiteral("&Keyboard Shortcuts"));
    aboutAction = named("AboutAction", QStringLiteral("&About Zentrix"));
    QMenu* help = window.menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    help->addAction(guideAction);
    help->addAction(shortcutsAction);
    help->addSeparator();
    help->addAction(aboutAction);
}

void MainWindowControls::BuildContextMenu(QMainWindow& window) {
    contextMenu = new QMenu(&window);
    contextMenu->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const char* name, const QString& text, bool changesProblem) {
        QAction* action = contextMenu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        if (changesProblem) refusedDuringRun << action;
        return action;
    };
    newItem = item("New1", QStringLiteral("New..."), true);
    openItem = item("Load1", QStringLiteral("Load..."), true);
    saveItem = item("Save1", QStringLiteral("Save"), true);
    saveAsItem = item("SaveAs1", QStringLiteral("Save As..."), true);
    showPostfixItem = item("ShowPostFix1", QStringLiteral("Show PostFix"), false);
    changeTitleItem = item("ChangeTitle1", QStringLiteral("Change Title... "), true);
    changePictureItem = item("AddImage2", QStringLiteral("Add/Change Image.."), true);

    // The menu shows the two keys beside their items. The keys themselves
    // belong to File > Open and File > Save As, which work from every control
    // of the window; the popup's own take effect only while it is open.
    openItem->setShortcut(Qt::Key_F3);
    saveAsItem->setShortcut(Qt::Key_F2);
}

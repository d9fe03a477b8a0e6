// Building the main window's pages and controls; the window connects them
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
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/BoardView.h"
#include "app/GridCopy.h"
#include "app/GrowingPage.h"
#include "app/IntroText.h"
#include "app/TextUtilities.h"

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

// The window's client area: the page control over the attribution line.
void BuildClientArea(PageControls& page, QMainWindow& window) {
    auto* client = new QWidget(&window);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    page.pages = new QTabWidget(client);
    page.pages->setObjectName(QStringLiteral("PageControl1"));
    page.pages->setFont(ArialFont(15));
    layout->addWidget(page.pages, 1);

    // Drawn in the palette's link colour (ShowLinkColour); the window answers
    // a click anywhere on the line.
    page.guideLink = new QLabel(QStringLiteral("Zentrix 3.5.2 - click here for the user's guide"), client);
    page.guideLink->setObjectName(QStringLiteral("StaticText1"));
    page.guideLink->setFixedHeight(25);
    page.guideLink->setAlignment(Qt::AlignCenter);
    QFont linkFont = ArialFont(18);
    linkFont.setUnderline(true);
    page.guideLink->setFont(linkFont);
    page.guideLink->setCursor(Qt::PointingHandCursor);
    page.guideLink->installEventFilter(&window);
    page.ShowLinkColour(window.palette());
    layout->addWidget(page.guideLink);
    window.setCentralWidget(client);
}

void BuildIntroPage(PageControls& page) {
    page.introPage = new QWidget;
    page.introPage->setObjectName(QStringLiteral("IntroSheet"));
    auto* layout = new QVBoxLayout(page.introPage);
    layout->setContentsMargins(0, 0, 0, 0);
    PaddedTextEdit* text = page.introText = new PaddedTextEdit(page.introPage);
    text->setObjectName(QStringLiteral("Memo2"));
    text->setFrameShape(QFrame::NoFrame);
    text->setFont(ArialFont(18));
    text->setReadOnly(true);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    PaintPaleYellow(text);
    text->setPlainText(IntroductionText());
    layout->addWidget(text);
    page.pages->addTab(page.introPage, QStringLiteral("Introduction"));
}

// The Problems page's top row: the description, the picture, the file's
// name, and the solution table with the board under it.
void BuildProblemView(PageControls& page, QMainWindow& window, QWidget* parent) {
    page.descriptionEdit = Place(new PaddedTextEdit(parent), "Memo1", 17, 10, 344, 191);
    page.descriptionEdit->setFont(ArialFont(18));
    page.descriptionEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves the focus on, as in any desktop form: a typed tab only spoils
    // the text (before a comment's ';' it even makes the line an equation).
    page.descriptionEdit->setTabChangesFocus(true);
    PaintPaleYellow(page.descriptionEdit);
    page.descriptionEdit->setPlainText(
        QStringLiteral("Enter new problem description \nhere or click File menu above to \n"
                       "load a problem.\n\nRight click for additional options."));

    page.pictureLabel = Place(new QLabel(parent), "Image1", 375, 17, 185, 175);
    page.pictureLabel->setScaledContents(true);

    page.fileNameLabel = Place(new QLabel(QStringLiteral("File: None"), parent), "FileNameLbl", 582, 26, 320, 22);
    page.fileNameLabel->setTextFormat(Qt::PlainText);  // a file's name is no markup
    page.solutionsLabel = Place(new QLabel(QStringLiteral("Solutions"), parent), "Solution", 582, 60, 200, 22);

    page.solutionTable = Place(new SolutionTableView(parent), "SolutionGrid", 592, 87, 281, 230);
    page.board = Place(new BoardView(parent), "Board", 592, 322, 281, 175);
    page.board->setContextMenuPolicy(Qt::ActionsContextMenu);
    page.copyBoardAction = new QAction(QStringLiteral("&Copy Board"), page.board);
    page.copyBoardAction->setObjectName(QStringLiteral("CopyBoard"));
    page.saveBoardAction = new QAction(QStringLiteral("&Save Board as Picture..."), page.board);
    page.saveBoardAction->setObjectName(QStringLiteral("SaveBoard"));
    page.board->addActions({page.copyBoardAction, page.saveBoardAction});
    page.pictureLabel->setAcceptDrops(true);  // a variable's name dropped on it places it on the board
    page.pictureLabel->installEventFilter(&window);
}

// Under the top row: the saved-setup button, the values, the three options
// and the equations.
void BuildSetupFields(PageControls& page, QMainWindow& window, QWidget* parent) {
    page.showSetupButton = Place(new QPushButton(QStringLiteral("Show previouslt saved Setup and Equations"), parent),
                                 "ShowSetupBtn", 25, 217, 536, 24);
    page.showSetupButton->setFont(ArialFont(18));
    page.showSetupButton->setEnabled(false);

    page.valuesLabel =
        Place(new QLabel(QStringLiteral("Allowable solution integers.  Use commas to separate values  or hyphen "
                                        "for a range. e.g 0-9  "),
                         parent),
              "Label1", 26, 249, 183, 72);
    page.valuesLabel->setWordWrap(true);

    page.valuesEdit = Place(new QLineEdit(parent), "Digitsedt", 226, 273, 313, 25);
    page.valuesEdit->setToolTip(QStringLiteral("Enter allowable solution values, separated by commas"));

    page.singleLetterVariablesBox =
        Place(new QCheckBox(QStringLiteral("Variables are single letter (i.e  ABC is interpreted as a 3 digit "
                                           "integer)"),
                            parent),
              "VarSingle", 26, 327, 527, 18);
    page.singleLetterVariablesBox->setChecked(true);
    page.repeatsAllowedBox = Place(new QCheckBox(QStringLiteral("Multiple variables may have the same value"), parent),
                                   "RepeatBox", 26, 356, 410, 18);
    page.exactDivisionBox =
        Place(new QCheckBox(QStringLiteral("Divide operations must have no remainder (remainders ignored if "
                                           "not checked)"),
                            parent),
              "DivideBox", 26, 385, 555, 32);
    page.exactDivisionBox->setChecked(true);

    page.equationsLabel = Place(new QLabel(QStringLiteral("Equations"), parent), "Label2", 34, 434, 200, 20);
    page.equationsEdit = Place(new NumberedTextEdit(parent), "EquEdt", 34, 455, 514, 149);
    page.equationsEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    page.equationsEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    page.equationsEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    page.equationsEdit->setTabChangesFocus(true);
    page.equationsEdit->installEventFilter(&window);
}

// Two lines above the progress bar, for the incremental engine's two-line
// text; a line never wraps, a long one is drawn smaller (the progress
// display fits it).
void BuildProgress(SolveControls& solving, QWidget* parent) {
    solving.progressLabel =
        Place(new QLabel(QStringLiteral("Possible solutions"), parent), "Label3", 577, 524, 330, 40);
    solving.progressLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    solving.progressBar = Place(new QProgressBar(parent), "ProgressBar1", 572, 566, 244, 14);
    solving.progressBar->setTextVisible(false);
    solving.progressBar->setRange(0, 100);
    solving.progressBar->setValue(0);
    solving.progressTimeLabel = Place(new QLabel(parent), "ProgressTimeLbl", 572, 582, 335, 20);
    solving.progressTimeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    solving.firstSolutionLabel =
        Place(new QLabel(QStringLiteral("First Solution Time here"), parent), "FirstSoltimeLbl", 569, 604, 320, 82);
    solving.firstSolutionLabel->setFont(ArialFont(18));
    solving.firstSolutionLabel->setWordWrap(true);
    solving.firstSolutionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// Tab follows the page as it reads: down the problem's column, from the
// description to the solve buttons, then the solution table beside it.
void SetTabOrder(const PageControls& page, const SolveControls& solving) {
    QWidget* const order[] = {page.descriptionEdit, page.showSetupButton, page.valuesEdit,
                              page.singleLetterVariablesBox, page.repeatsAllowedBox, page.exactDivisionBox,
                              page.equationsEdit, solving.exhaustiveButton, solving.incrementalButton,
                              solving.stopButton, solving.saveCsvButton, page.solutionTable};
    for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace

void PageControls::Build(QMainWindow& window) {
    BuildClientArea(*this, window);
    BuildIntroPage(*this);
    problemPage = new GrowingPage;
    problemPage->setObjectName(QStringLiteral("ProbSheet"));
    pages->addTab(problemPage, QStringLiteral("  Problems  "));
    QWidget* parent = GrowingPage::ControlsOf(problemPage);
    BuildProblemView(*this, window, parent);
    BuildSetupFields(*this, window, parent);
}

void PageControls::ShowLinkColour(const QPalette& windowPalette) {
    QPalette palette = guideLink->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, windowPalette.color(group, QPalette::Link));
    guideLink->setPalette(palette);
}

void SolveControls::Build(QMainWindow& window, QWidget& problemPage) {
    QWidget* parent = GrowingPage::ControlsOf(&problemPage);
    exhaustiveButton =
        Place(new QPushButton(QStringLiteral("Zentrix Solve"), parent), "ZentrixSolveBtn", 34, 623, 143, 27);
    exhaustiveButton->setToolTip(QStringLiteral("Solve by generating all permutations"));

    incrementalButton = Place(new QPushButton(QStringLiteral("Incremental Solve (faster?)"), parent), "IncSolveBtn",
                              337, 623, 203, 27);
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

    BuildProgress(*this, parent);
}

void MainWindowControls::Build(QMainWindow& window) {
    window.setObjectName(QStringLiteral("Form1"));
    // [*] shows an asterisk while the problem is modified (setWindowModified).
    window.setWindowTitle(QStringLiteral("Zentrix,  Version 3.5.2[*]"));

    Page.Build(window);
    Solving.Build(window, *Page.problemPage);
    Menus.Build(window, Page.singleLetterVariablesBox->isChecked());
    Popup.Build(window);
    InstallGridCopy(*Page.solutionTable, Popup.contextMenu->actions());
    SetTabOrder(Page, Solving);

    // The status area shows what the equations check finds.
    window.statusBar()->setObjectName(QStringLiteral("StatusBar1"));

    // Open at the size that shows the Problems page's base layout whole: the
    // client area of the layout plus the tab row, which Qt draws inside the
    // page control.
    window.resize(window.sizeHint());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - QPoint(window.width() / 2, window.height() / 2));
}

QList<QAction*> MainWindowControls::DisabledDuringRun() const {
    return Menus.problemActions + Menus.refusedDuringRun + Popup.refusedDuringRun;
}

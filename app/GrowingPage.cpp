/*
 * Places the page's controls by a table of rules instead of a Qt layout. When the inner widget is
 * resized, PlaceControls takes its growth beyond the base size and moves or stretches the listed
 * controls by their share of it. It starts from the places recorded on the first run, not from the
 * current ones, so repeated resizes do not add up and shrinking back restores the base layout.
 */
#include "app/GrowingPage.h"

#include <QEvent>
#include <QPoint>

namespace {

// Which part of the page's growth along one axis a control follows. The left
// column splits its extra height: the description takes the first half, the
// equations editor the rest.
enum class Share { None, FirstHalf, SecondHalf, All };

// A control is matched by its object name, so one renamed elsewhere but not in the table simply
// stops moving. There is no share for moving right: sideways, controls can only widen.
struct GrowRule {
    const char* Control;
    Share MoveDown;
    Share GrowDown;
    Share GrowRight;
};

// Controls not named here keep their places (the picture, the labels above the grid).
constexpr GrowRule kGrowRules[] = {
    {"Memo1", Share::None, Share::FirstHalf, Share::None},
    {"ShowSetupBtn", Share::FirstHalf, Share::None, Share::None},
    {"Label1", Share::FirstHalf, Share::None, Share::None},
    {"Digitsedt", Share::FirstHalf, Share::None, Share::None},
    {"VarSingle", Share::FirstHalf, Share::None, Share::None},
    {"RepeatBox", Share::FirstHalf, Share::None, Share::None},
    {"DivideBox", Share::FirstHalf, Share::None, Share::None},
    {"Label2", Share::FirstHalf, Share::None, Share::None},
    {"EquEdt", Share::FirstHalf, Share::SecondHalf, Share::None},
    {"ZentrixSolveBtn", Share::All, Share::None, Share::None},
    {"IncSolveBtn", Share::All, Share::None, Share::None},
    {"StopBtn", Share::All, Share::None, Share::None},
    {"SaveCSVBtn", Share::All, Share::None, Share::None},
    {"SolutionGrid", Share::None, Share::FirstHalf, Share::All},
    {"Board", Share::FirstHalf, Share::SecondHalf, Share::All},
    {"Label3", Share::All, Share::None, Share::None},
    {"ProgressBar1", Share::All, Share::None, Share::None},
    {"ProgressTimeLbl", Share::All, Share::None, Share::None},
    {"FirstSoltimeLbl", Share::All, Share::None, Share::None},
};

// The second half is what the first leaves over, so the two add up to the growth even when it is
// odd. For 101, EquEdt moves down 50 and grows 51; its lower edge moves 101, just as far as the
// buttons with Share::All.
int Part(Share share, int growth) {
    switch (share) {
        case Share::None: return 0;
        case Share::FirstHalf: return growth / 2;
        case Share::SecondHalf: return growth - growth / 2;
        case Share::All: return growth;
    }
    return 0;
}

const GrowRule* RuleFor(const QWidget& control) {
    for (const GrowRule& rule : kGrowRules)
        if (control.objectName() == QLatin1String(rule.Control)) return &rule;
    return nullptr;
}

}  // namespace

GrowingPage::GrowingPage(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // The inner widget follows the viewport's size but does not go below its minimum size, and
    // that is when the scroll bars appear.
    setWidgetResizable(true);
    // Made without a parent because setWidget takes ownership.
    auto* controls = new QWidget;
    controls->setObjectName(QStringLiteral("ProbControls"));
    controls->setMinimumSize(kBaseSize);
    controls->resize(kBaseSize);
    setWidget(controls);  // the scroll area watches its resizes through eventFilter
}

// A page of another kind holds its controls itself and is returned as it is, and so is a null
// pointer.
QWidget* GrowingPage::ControlsOf(QWidget* page) {
    auto* growing = dynamic_cast<GrowingPage*>(page);
    return growing != nullptr ? growing->Controls() : page;
}

QSize GrowingPage::sizeHint() const {
    const QMargins frame = contentsMargins();
    return kBaseSize.grownBy(frame);
}

QSize GrowingPage::BaseWindowSize(const QWidget& window, const QWidget& shownPage) {
    // A size given from outside (the -geometry option) stays as it was asked.
    if (window.size() != window.sizeHint()) return window.size();
    // What surrounds the page keeps its size, so the page's shortfall is the window's too. A
    // 950x780 window whose page came out at 917x700 becomes 950x786; a page larger than the base
    // shrinks the window.
    return window.size() + (kBaseSize - shownPage.size());
}

bool GrowingPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && event->type() == QEvent::Resize) PlaceControls();
    // The scroll area still needs the resize to adjust its scroll bars.
    return QScrollArea::eventFilter(watched, event);
}

void GrowingPage::PlaceControls() {
    QWidget* controls = widget();
    // The places are taken once, so a control added after the first resize is not placed by these
    // rules. Only direct children are recorded, since anything inside them moves along with them.
    if (!placesTaken_) {
        placesTaken_ = true;
        for (QWidget* child : controls->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            basePlaces_.emplace_back(child, child->geometry());
    }
    // A page smaller than the base counts as no growth, which leaves the controls at their
    // recorded places.
    const int right = qMax(0, controls->width() - kBaseSize.width());
    const int down = qMax(0, controls->height() - kBaseSize.height());
    for (const auto& [child, base] : basePlaces_) {
        // The guarded pointer turns null when its control is deleted, and such an entry is passed
        // over.
        const GrowRule* rule = child != nullptr ? RuleFor(*child) : nullptr;
        if (rule == nullptr) continue;
        QRect place = base;
        place.translate(0, Part(rule->MoveDown, down));
        place.setWidth(place.width() + Part(rule->GrowRight, right));
        place.setHeight(place.height() + Part(rule->GrowDown, down));
        child->setGeometry(place);
    }
}

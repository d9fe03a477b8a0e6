/*
 * Keeps a page of fixed-position controls usable at any size by stretching or shifting them from
 * their base places. The scroll area resizes the inner widget, eventFilter sees that resize, and
 * PlaceControls works out each control's rectangle from its row in kGrowRules. The base places are
 * recorded once, at the first such resize, so the controls must be created, named and placed
 * before it. FitWindow is a separate step for a window already shown, since it measures the page's
 * real size.
 */
#include "ui/GrowingPage.h"

#include <QEvent>
#include <QPoint>

namespace {

// Which part of the page's growth along one axis a control follows. The left
// column splits its extra height: the description takes the first half, the
// equations editor the rest.
enum class TShare { None, FirstHalf, SecondHalf, All };

// Control is compared with the widget's object name, so a renamed control without a matching row
// stops moving. MoveDown shifts the top edge, while GrowDown and GrowRight move only the bottom
// and right edges.
struct TGrowRule {
    const char* Control;
    TShare MoveDown;
    TShare GrowDown;
    TShare GrowRight;
};

// Controls not named here keep their places (the picture, the labels above the grid).
constexpr TGrowRule kGrowRules[] = {
    {"Memo1", TShare::None, TShare::FirstHalf, TShare::None},
    {"ShowSetupBtn", TShare::FirstHalf, TShare::None, TShare::None},
    {"Label1", TShare::FirstHalf, TShare::None, TShare::None},
    {"Digitsedt", TShare::FirstHalf, TShare::None, TShare::None},
    {"VarSingle", TShare::FirstHalf, TShare::None, TShare::None},
    {"RepeatBox", TShare::FirstHalf, TShare::None, TShare::None},
    {"DivideBox", TShare::FirstHalf, TShare::None, TShare::None},
    {"Label2", TShare::FirstHalf, TShare::None, TShare::None},
    {"EquEdt", TShare::FirstHalf, TShare::SecondHalf, TShare::None},
    {"ZentrixSolveBtn", TShare::All, TShare::None, TShare::None},
    {"IncSolveBtn", TShare::All, TShare::None, TShare::None},
    {"StopBtn", TShare::All, TShare::None, TShare::None},
    {"SaveCSVBtn", TShare::All, TShare::None, TShare::None},
    {"SolutionGrid", TShare::None, TShare::All, TShare::All},
    {"Label3", TShare::All, TShare::None, TShare::None},
    {"ProgressBar1", TShare::All, TShare::None, TShare::None},
    {"ProgressTimeLbl", TShare::All, TShare::None, TShare::None},
    {"FirstSoltimeLbl", TShare::All, TShare::None, TShare::None},
};

int Part(TShare share, int growth) {
    switch (share) {
        case TShare::None: return 0;
        case TShare::FirstHalf: return growth / 2;
        // The second half takes the odd pixel, so the two always add up: a growth of 7 splits into
        // 3 and 4.
        case TShare::SecondHalf: return growth - growth / 2;
        case TShare::All: return growth;
    }
    return 0;
}

const TGrowRule* RuleFor(const QWidget& control) {
    for (const TGrowRule& rule : kGrowRules)
        if (control.objectName() == QLatin1String(rule.Control)) return &rule;
    return nullptr;
}

}  // namespace

TGrowingPage::TGrowingPage(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    auto* controls = new QWidget;
    controls->setObjectName(QStringLiteral("ProbControls"));
    // The resizable inner widget follows the viewport but stops at this minimum; below it the
    // scroll bars appear.
    controls->setMinimumSize(kBaseSize);
    controls->resize(kBaseSize);
    setWidget(controls);  // the scroll area watches its resizes through eventFilter
}

QWidget* TGrowingPage::ControlsOf(QWidget* page) {
    auto* growing = dynamic_cast<TGrowingPage*>(page);
    return growing != nullptr ? growing->Controls() : page;
}

QSize TGrowingPage::sizeHint() const {
    const QMargins frame = contentsMargins();
    return kBaseSize.grownBy(frame);
}

void TGrowingPage::FitWindow(QWidget& window, const QWidget& shownPage) {
    // A size given from outside (the -geometry option) stays as it was asked.
    if (window.size() != window.sizeHint()) return;
    const QSize shortBy = kBaseSize - shownPage.size();
    // Null means that both differences are 0. A page shown at 917 by 690 gives (0, 16), so the
    // window grows by 16 and moves up by 8; a negative difference shrinks it.
    if (shortBy.isNull()) return;
    window.resize(window.size() + shortBy);
    window.move(window.pos() - QPoint(shortBy.width() / 2, shortBy.height() / 2));
}

bool TGrowingPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && event->type() == QEvent::Resize) PlaceControls();
    // The base class still needs the event, because it updates the scroll bars from it.
    return QScrollArea::eventFilter(watched, event);
}

void TGrowingPage::PlaceControls() {
    QWidget* controls = widget();
    if (!placesTaken_) {
        placesTaken_ = true;
        for (QWidget* child : controls->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            basePlaces_.emplace_back(child, child->geometry());
    }
    // At 1000 by 807 these are 83 and 101. Memo1 then grows by 50, and EquEdt moves down by 50 and
    // grows by 51, so its lower edge moves by the full 101.
    const int right = qMax(0, controls->width() - kBaseSize.width());
    const int down = qMax(0, controls->height() - kBaseSize.height());
    for (const auto& [child, base] : basePlaces_) {
        // The pointer turns null when a control is destroyed, and its entry is then skipped.
        const TGrowRule* rule = child != nullptr ? RuleFor(*child) : nullptr;
        if (rule == nullptr) continue;
        // Starting from the recorded place, not the current one, keeps repeated resizes from
        // adding up and brings the base layout back when the page shrinks.
        QRect place = base;
        place.translate(0, Part(rule->MoveDown, down));
        place.setWidth(place.width() + Part(rule->GrowRight, right));
        place.setHeight(place.height() + Part(rule->GrowDown, down));
        child->setGeometry(place);
    }
}

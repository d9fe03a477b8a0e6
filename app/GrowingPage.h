#pragma once

#include <utility>
#include <vector>

#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <QSize>

// The Problems page. Its controls sit on one inner widget at the places the
// layout gives them for the base size. A larger page gives the extra room to
// the description, the equations editor and the solution table, and moves the
// controls below them with the bottom edge; a smaller page keeps the base
// layout whole and scrolls.
class GrowingPage final : public QScrollArea {
public:
    // Room for every control of the layout, the Stop button's lower edge
    // included; the window opens at the size that shows exactly this.
    static constexpr QSize kBaseSize{917, 706};

    explicit GrowingPage(QWidget* parent = nullptr);

    // The parent of the page's controls; controls made there are placed for
    // the base size.
    QWidget* Controls() const { return widget(); }
    static QWidget* ControlsOf(QWidget* page);

    // A first guess of the page's room, from the style's metrics for the
    // frames around it; BaseWindowSize makes it exact.
    QSize sizeHint() const override;
    // The size of the shown window at which shownPage, laid out in the same
    // place as this page, holds exactly the base size. A window no longer at
    // its size hint (a size given from outside) keeps its size.
    static QSize BaseWindowSize(const QWidget& window, const QWidget& shownPage);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceControls();

    // Each control's place at the base size, taken when the page is first
    // laid out (all controls exist by then).
    std::vector<std::pair<QPointer<QWidget>, QRect>> basePlaces_;
    bool placesTaken_ = false;
};

#include "app/WindowPlacement.h"

#include <algorithm>

#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "app/GrowingPage.h"

namespace {

// The frame around the window's client area, or a title bar and thin
// borders while it is not known.
QMargins FrameMargins(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    if (FrameKnown(window))
        return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                frame.bottom() - client.bottom()};
    const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return {4, titleBar + 8, 4, 4};
}

// The frame's left or top edge: centred, or kept and pushed inside.
int Edge(Placement placement, int roomStart, int roomLength, int start, int length) {
    if (placement == Placement::Centred) return roomStart + std::max(0, (roomLength - length) / 2);
    return std::clamp(start, roomStart, std::max(roomStart, roomStart + roomLength - length));
}

}  // namespace

bool FrameKnown(const QWidget& window) {
    return window.frameGeometry() != window.geometry();
}

namespace {

// shown: the window is on screen and framed, so it is moved through its
// platform window (a widget's own move may take a frame position for the
// client's there, at some scales); before that through the widget, which
// keeps its geometry until it is shown.
QPoint Fit(QWidget& window, Placement placement, QPoint frameAt, bool shown, QSize wanted) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        if (wanted != window.size()) window.resize(wanted);
        return frameAt;
    }
    const QRect room = screen->availableGeometry();
    const QMargins frame = FrameMargins(window);
    const QSize largest = room.size().shrunkBy(frame);
    QSize size = wanted.boundedTo(largest);
    // A side cut short makes its pages scroll along it: where there is room,
    // the other side grows by the scroll bar, so it need not scroll as well.
    const int scrollBar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &window);
    if (size.height() < wanted.height()) size.setWidth(std::min(wanted.width() + scrollBar, largest.width()));
    if (size.width() < wanted.width()) size.setHeight(std::min(wanted.height() + scrollBar, largest.height()));
    if (size != window.size()) window.resize(size);
    const QSize framed = size.grownBy(frame);
    const int left = Edge(placement, room.left(), room.width(), frameAt.x(), framed.width());
    const int top = Edge(placement, room.top(), room.height(), frameAt.y(), framed.height());
    if (shown && window.windowHandle() != nullptr)
        window.windowHandle()->setFramePosition({left, top});
    else if (FrameKnown(window))
        window.move(left, top);  // a window's position is its frame's
    else
        window.move(left + frame.left(), top + frame.top());  // by its client area, allowing for the frame to come
    return {left, top};
}

}  // namespace

QPoint FitOnScreen(QWidget& window, Placement placement, QSize wanted) {
    const QMargins frame = FrameMargins(window);
    return Fit(window, placement, window.geometry().topLeft() - QPoint(frame.left(), frame.top()), false,
               wanted.isValid() ? wanted : window.size());
}

void FitFramedOnScreen(QWidget& window, QPoint frameTopLeft) {
    Fit(window, Placement::Kept, frameTopLeft, true, window.size());
}

void FirstShowPlacement::Place(QWidget& window, const QByteArray& geometry, const QWidget& page) {
    if (window.restoreGeometry(geometry)) {
        intendedFrame_ = FitOnScreen(window, Placement::Kept);
    } else {
        // The frames around the pages are known only now that they are laid
        // out. One resize to the size that fits: a window manager busy with an
        // earlier request could still answer it after the later one.
        intendedFrame_ = FitOnScreen(window, Placement::Centred, GrowingPage::BaseWindowSize(window, page));
    }
    awaitingFrame_ = true;
    framedOnce_ = false;
    QTimer::singleShot(kFrameWaitMilliseconds, &window, [this] { awaitingFrame_ = false; });
}

void FirstShowPlacement::FrameMayBeKnown(QWidget& window) {
    if (!awaitingFrame_ || !FrameKnown(window)) return;
    // A late answer to one of the window's first requests (a busy window
    // manager) may still move or size it: it is fitted again while that can happen.
    if (framedOnce_ && FrameOnScreen(window)) return;
    FitFramedOnScreen(window, framedOnce_ ? window.frameGeometry().topLeft() : intendedFrame_);
    framedOnce_ = true;
}

bool FrameOnScreen(const QWidget& window) {
    const QScreen* screen = window.screen();
    return screen == nullptr || screen->availableGeometry().contains(window.frameGeometry());
}

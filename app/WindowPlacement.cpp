#include "app/WindowPlacement.h"

#include <algorithm>

#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace {

// The frame around the window's client area. Before the window manager has
// framed a window its frame is not known: then a title bar and thin borders
// are allowed for.
QMargins FrameMargins(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    if (frame != client)
        return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                frame.bottom() - client.bottom()};
    const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return {4, titleBar + 8, 4, 4};
}

}  // namespace

void FitOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) return;
    const QRect room = screen->availableGeometry();
    const QMargins frame = FrameMargins(window);
    const QSize largest = room.size().shrunkBy(frame);
    QSize size = window.size().boundedTo(largest);
    // A side cut short makes its pages scroll along it: where there is room,
    // the other side grows by the scroll bar, so it need not scroll as well.
    const int scrollBar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &window);
    if (size.height() < window.height()) size.setWidth(std::min(window.width() + scrollBar, largest.width()));
    if (size.width() < window.width()) size.setHeight(std::min(window.height() + scrollBar, largest.height()));
    if (size != window.size()) window.resize(size);
    const QSize framed = size.grownBy(frame);
    // Centred on its screen, and never past its top or left edge.
    const int left = room.left() + std::max(0, (room.width() - framed.width()) / 2);
    const int top = room.top() + std::max(0, (room.height() - framed.height()) / 2);
    window.move(left, top);  // a window's position is its frame's
}

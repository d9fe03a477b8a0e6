#pragma once

#include <QByteArray>
#include <QPoint>
#include <QSize>

class QWidget;

// How FitOnScreen places a window that fits its screen.
enum class Placement {
    Centred,  // in the middle of the available area (a first start)
    Kept,     // where it is, moved only as far as it must (a place remembered, or framed by now)
};

// Keeps a window's size and place within the available area of its screen
// (the desktop less its panels): a window larger than that area is made to
// fit, its pages then scroll (the other side grows by a scroll bar where
// there is room, so only the short side scrolls), and its frame, title bar
// included, lies on the screen. Before a window manager has framed the
// window a title bar and thin borders are allowed for; once the frame is
// known (FrameKnown), FitFramedOnScreen places it exactly. wanted: the size
// to fit (none: the window's own). Returns where the frame's top left corner
// was meant to go.
QPoint FitOnScreen(QWidget& window, Placement placement, QSize wanted = {});
// The same once the frame is known, with its top left corner at frameTopLeft
// as far as the screen allows (the place FitOnScreen meant: what Qt reports
// while the window manager frames the window may be passing).
void FitFramedOnScreen(QWidget& window, QPoint frameTopLeft);

// Whether the window's frame is known: a window manager framed it, its
// title bar and borders have their sizes.
bool FrameKnown(const QWidget& window);
// Whether the window's frame lies within its screen's available area.
bool FrameOnScreen(const QWidget& window);

// Where a window opens at its first show, and its frame fitted again once a
// window manager has framed it.
class FirstShowPlacement {
public:
    // Where the user left the window last time (geometry, as saveGeometry
    // gave it), else at the size that shows page's base layout (a
    // GrowingPage laid out in the window), centred; either way on the screen
    // it opens on.
    void Place(QWidget& window, const QByteArray& geometry, const QWidget& page);
    // The window moved, was resized or activated: once a window manager has
    // framed it, its title bar's height is known and its frame is fitted
    // again, exactly; within a few seconds of Place, again whenever it is
    // found outside the screen.
    void FrameMayBeKnown(QWidget& window);

private:
    // How long a window manager may take to frame the window.
    static constexpr int kFrameWaitMilliseconds = 3000;

    bool awaitingFrame_ = false;
    bool framedOnce_ = false;  // fitted since the window manager framed it
    QPoint intendedFrame_;  // where Place meant the frame to be
};

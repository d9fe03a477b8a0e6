#pragma once

#include <QPoint>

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
// known (FrameKnown), FitFramedOnScreen places it exactly. Returns where
// the frame's top left corner was meant to go.
QPoint FitOnScreen(QWidget& window, Placement placement);
// The same once the frame is known, with its top left corner at frameTopLeft
// as far as the screen allows (the place FitOnScreen meant: what Qt reports
// while the window manager frames the window may be passing).
void FitFramedOnScreen(QWidget& window, QPoint frameTopLeft);

// Whether the window's frame is known: a window manager framed it, its
// title bar and borders have their sizes.
bool FrameKnown(const QWidget& window);

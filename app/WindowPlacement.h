#pragma once

class QWidget;

// Keeps a window's first size and place within the available area of its
// screen (the desktop less its panels): a window larger than that area is
// made to fit, its pages then scroll (the other side grows by a scroll bar
// where there is room, so only the short side scrolls), and its frame,
// title bar included, lies on the screen. A window that fits stays as large
// as it is, centred.
void FitOnScreen(QWidget& window);

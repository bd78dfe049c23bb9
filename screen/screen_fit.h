#pragma once

// The rule every window of the tool's own follows to open on the screen: wholly inside the
// screen's available area (the screen less its panels), at whatever scale.

#include <QMargins>
#include <QRect>
#include <QSize>

namespace screen {

// Where a window whose frame covers `Frame` goes so that all of it lies inside `Available` (the
// screen less its panels): where it is when it fits, otherwise moved as little as makes it fit;
// never resized. Along a side on which it is larger than the area, its top or left edge goes to
// the area's, so that the title bar and the menu stay within reach.
QRect FitRect(const QRect& Frame, const QRect& Available);

// The same for a window that can be made smaller: its client area `Client` shrinks, not below
// `Minimum`, until the frame around it (`Frame` its margins) fits the area, and is then placed as
// FitRect places it. Returns the client area.
QRect FitResizable(const QRect& Client, const QMargins& Frame, const QSize& Minimum,
                   const QRect& Available);

}  // namespace screen

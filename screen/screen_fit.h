#pragma once

#include <QRect>

namespace screen {

// Where a window whose frame covers `Frame` goes so that all of it lies inside `Available` (the
// screen less its panels): where it is when it fits, otherwise moved as little as makes it fit;
// never resized. Along a side on which it is larger than the area, its top or left edge goes to
// the area's, so that the title bar and the menu stay within reach.
QRect FitRect(const QRect& Frame, const QRect& Available);

// As FitRect, for a window that can show less of itself (its form scrolls): no larger than
// `Available` along either side, then placed as FitRect places it.
QRect FitShrinking(const QRect& Frame, const QRect& Available);

}  // namespace screen

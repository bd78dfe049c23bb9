#pragma once

// Where a top-level window goes on its screen, for the form's window, the trend chart and the
// traffic window alike: its frame estimated until the window manager has drawn one, its client
// area made to fit the screen's free area by the rule of screen_fit.h.

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace screen {

// Where a window that can be made smaller goes: its client area `Client` shrinks, not below
// `Minimum`, until the frame around it (`Frame` its margins) fits `Available`, and is then
// placed as FitRect places the form: where it is when it fits, otherwise moved as little as
// makes it fit. Returns the client area. A window that must keep its size passes its size as
// the minimum.
QRect FitResizable(const QRect& Client, const QMargins& Frame, const QSize& Minimum,
                   const QRect& Available);

// A client area of `Size` whose frame is centred in `Available`.
QRect CentredClient(const QSize& Size, const QMargins& Frame, const QRect& Available);

// The frame around `Window`: as the window manager drew it once the window is exposed, before
// that a title bar and thin borders as the style would draw them.
QMargins FrameMargins(const QWidget& Window);

}  // namespace screen

#pragma once

// The trend chart's window on its screen at any scale, by the rule that keeps the form on the
// screen (screen/screen_fit.h). Each time the program shows it, the window is made to fit the
// screen's available area (smaller when it must be, never below its minimum size) and moved as
// little as that takes; the first time, when nothing placed it yet, it opens in the middle of the
// screen of the window the operator was working in. The frame is an estimate until the window
// manager has drawn it; the window is fitted again from where it was to open when the frame drawn
// is not the estimate.

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

#include "screen/window_placement.h"

class QWidget;

namespace chart {

// The placement every window of the program shares (screen/window_placement.h).
using screen::FitResizable;

// Keeps a window the operator may resize on its screen.
class WindowFitter : public QObject {
public:
    // Watches `Window`'s showing; a child of it.
    explicit WindowFitter(QWidget* Window);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Fit(const QRect& Client);
    QMargins FrameMargins() const;

    QWidget* Window;
    QMargins PlacedWithFrame;
    QRect ShownAt;  // the client area as it was to open
    bool AwaitingFrame = false;
};

}  // namespace chart

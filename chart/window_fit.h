#pragma once

// The trend chart's window on its screen at any scale, by the rule that keeps the form on the
// screen (ui/screen_fit.h). Each time the program shows it, the window is made to fit the screen's
// available area (smaller when it must be, never below its minimum size) and moved as little as
// that takes; the first time, when nothing placed it yet, it opens in the middle of the screen of
// the window the operator was working in. The frame is an estimate until the window manager has
// drawn it; the window is fitted again from where it was to open when the frame drawn is not the
// estimate.

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

namespace chart {

// Where a window that can be made smaller goes: its client area `Client` shrinks, not below
// `Minimum`, until the frame around it (`Frame` its margins) fits `Available`, and is then
// placed as ui::FitRect places the form: where it is when it fits, otherwise moved as little as
// makes it fit. Returns the client area.
QRect FitResizable(const QRect& Client, const QMargins& Frame, const QSize& Minimum,
                   const QRect& Available);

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

#include "chart/window_fit.h"

#include <QApplication>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "ui/screen_fit.h"

namespace chart {

QRect FitResizable(const QRect& Client, const QMargins& Frame, const QSize& Minimum,
                   const QRect& Available) {
    const QSize Room = Available.marginsRemoved(Frame).size();
    const QSize Size(std::max(std::min(Client.width(), Room.width()), Minimum.width()),
                     std::max(std::min(Client.height(), Room.height()), Minimum.height()));
    const QRect Outer = QRect(Client.topLeft(), Size).marginsAdded(Frame);
    const QRect Fitted = ui::FitRect(Outer, Available);
    return QRect(Fitted.topLeft() + QPoint(Frame.left(), Frame.top()), Size);
}

WindowFitter::WindowFitter(QWidget* Window) : QObject(Window), Window(Window) {
    Window->installEventFilter(this);
}

bool WindowFitter::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == Window && Event->type() == QEvent::Show && !Event->spontaneous()) {
        // Sent before the window is mapped: placed now, it opens where it stays. A restore from
        // the task bar is spontaneous and leaves the window where the operator had it.
        if (QWindow* Handle = Window->windowHandle()) {
            Handle->removeEventFilter(this);
            Handle->installEventFilter(this);
        }
        QRect Client = Window->geometry();
        if (!Window->testAttribute(Qt::WA_Moved)) {
            const QWidget* Working = QApplication::activeWindow();
            const QScreen* Screen = Working != nullptr ? Working->screen() : Window->screen();
            Client.moveCenter(Screen->availableGeometry().center());
        }
        ShownAt = Client;
        AwaitingFrame = true;
        Fit(ShownAt);
    } else if (AwaitingFrame && Watched == Window->windowHandle() &&
               Event->type() == QEvent::Expose && Window->windowHandle()->isExposed()) {
        // Only the first exposure after showing: later ones must not move a window the operator
        // may have moved since.
        AwaitingFrame = false;
        if (FrameMargins() != PlacedWithFrame) {
            Fit(ShownAt);
        }
    }
    return QObject::eventFilter(Watched, Event);
}

QMargins WindowFitter::FrameMargins() const {
    if (Window->windowHandle() != nullptr && Window->windowHandle()->isExposed()) {
        const QRect Outer = Window->frameGeometry();
        const QRect Inner = Window->geometry();
        return {Inner.left() - Outer.left(), Inner.top() - Outer.top(),
                Outer.right() - Inner.right(), Outer.bottom() - Inner.bottom()};
    }
    // Not framed yet: a title bar and thin borders as the style would draw them.
    const QStyle* Style = Window->style();
    const int Border = Style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, Window);
    const int Title = Style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, Window);
    return {Border, Title, Border, Border};
}

void WindowFitter::Fit(const QRect& Client) {
    PlacedWithFrame = FrameMargins();
    const QRect Outer = Client.marginsAdded(PlacedWithFrame);
    const QScreen* Screen = QGuiApplication::screenAt(Outer.center());
    if (Screen == nullptr) {
        Screen = Window->screen();
    }
    const QSize Minimum = Window->minimumSizeHint().expandedTo(Window->minimumSize());
    const QRect Placed =
        FitResizable(Client, PlacedWithFrame, Minimum, Screen->availableGeometry());
    if (Placed != Window->geometry()) {
        Window->setGeometry(Placed);
    }
}

}  // namespace chart

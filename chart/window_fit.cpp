#include "chart/window_fit.h"

#include <QApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>
#include <QWindow>

#include "screen/window_placement.h"

namespace chart {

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
    return screen::FrameMargins(*Window);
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

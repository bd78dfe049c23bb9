/*
 * Places windows by their outer frame but returns client areas: margins are added before the
 * placing, and the left and top ones offset the result. FrameMargins measures or estimates such
 * margins.
 */
#include "screen/window_placement.h"

#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "screen/screen_fit.h"

namespace screen {

QRect FitResizable(const QRect& Client, const QMargins& Frame, const QSize& Minimum,
                   const QRect& Available) {
    const QSize Room = Available.marginsRemoved(Frame).size();
    // The minimum is applied last and wins over the room: with 368 high and margins of 30 and 4, a
    // client of 394 becomes 334, but stays at 360 if that is the minimum.
    const QSize Size(std::max(std::min(Client.width(), Room.width()), Minimum.width()),
                     std::max(std::min(Client.height(), Room.height()), Minimum.height()));
    const QRect Outer = QRect(Client.topLeft(), Size).marginsAdded(Frame);
    const QRect Fitted = FitRect(Outer, Available);
    return QRect(Fitted.topLeft() + QPoint(Frame.left(), Frame.top()), Size);
}

QRect CentredClient(const QSize& Size, const QMargins& Frame, const QRect& Available) {
    QRect Outer(QPoint(0, 0), Size.grownBy(Frame));
    Outer.moveCenter(Available.center());
    return QRect(Outer.topLeft() + QPoint(Frame.left(), Frame.top()), Size);
}

QMargins FrameMargins(const QWidget& Window) {
    if (Window.windowHandle() != nullptr && Window.windowHandle()->isExposed()) {
        const QRect Outer = Window.frameGeometry();
        const QRect Inner = Window.geometry();
        // QRect's right and bottom are one less than the true edge in both rectangles, so the
        // differences are exact.
        return {Inner.left() - Outer.left(), Inner.top() - Outer.top(),
                Outer.right() - Inner.right(), Outer.bottom() - Inner.bottom()};
    }
    const QStyle* Style = Window.style();
    const int Border = Style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &Window);
    const int Title = Style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &Window);
    return {Border, Title, Border, Border};
}

}  // namespace screen

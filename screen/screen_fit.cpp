/*
 * Works out where a window opens, one axis at a time. FitRect only moves a frame; FitResizable
 * first settles the client size, adds the margins, lets FitRect place that frame, then steps back
 * in by the left and top margins.
 */
#include "screen/screen_fit.h"

#include <algorithm>

namespace screen {
namespace {

int FitAlong(int Start, int Size, int AreaStart, int AreaSize) {
    // std::clamp needs an upper bound no lower than the lower one, which a larger window would
    // break.
    if (Size >= AreaSize) {
        return AreaStart;
    }
    return std::clamp(Start, AreaStart, AreaStart + AreaSize - Size);
}

}  // namespace

QRect FitRect(const QRect& Frame, const QRect& Available) {
    return QRect(FitAlong(Frame.x(), Frame.width(), Available.x(), Available.width()),
                 FitAlong(Frame.y(), Frame.height(), Available.y(), Available.height()),
                 Frame.width(), Frame.height());
}

QRect FitResizable(const QRect& Client, const QMargins& Frame, const QSize& Minimum,
                   const QRect& Available) {
    const QSize Room = Available.marginsRemoved(Frame).size();
    // The minimum is applied last, so it wins over the room: 679 available against 700 gives 700.
    const QSize Size(std::max(std::min(Client.width(), Room.width()), Minimum.width()),
                     std::max(std::min(Client.height(), Room.height()), Minimum.height()));
    const QRect Outer = QRect(Client.topLeft(), Size).marginsAdded(Frame);
    const QRect Fitted = FitRect(Outer, Available);
    return QRect(Fitted.topLeft() + QPoint(Frame.left(), Frame.top()), Size);
}

}  // namespace screen

/*
 * Fits a frame into an area one axis at a time, so a frame too wide for it can still keep its
 * vertical position.
 */
#include "screen/screen_fit.h"

#include <algorithm>

namespace screen {
namespace {

int FitAlong(int Start, int Size, int AreaStart, int AreaSize) {
    if (Size >= AreaSize) {
        return AreaStart;
    }
    // Size is below AreaSize here, so the bounds are in the order std::clamp needs: 511 wide at
    // 1000 in 0..1366 goes to 855.
    return std::clamp(Start, AreaStart, AreaStart + AreaSize - Size);
}

}  // namespace

QRect FitRect(const QRect& Frame, const QRect& Available) {
    return QRect(FitAlong(Frame.x(), Frame.width(), Available.x(), Available.width()),
                 FitAlong(Frame.y(), Frame.height(), Available.y(), Available.height()),
                 Frame.width(), Frame.height());
}

QRect FitShrinking(const QRect& Frame, const QRect& Available) {
    const QRect Bounded(Frame.topLeft(), Frame.size().boundedTo(Available.size()));
    return FitRect(Bounded, Available);
}

}  // namespace screen

// Platforms without X11 have their own display, which Qt reaches without help.

#include "app/display_check.h"

namespace app {

std::optional<DisplayFault> CheckDisplay(const QString&, const QString&, DisplayHold&) {
    return std::nullopt;
}

}  // namespace app

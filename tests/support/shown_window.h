#pragma once

// The program's window as the window's tests drive it.

#include <QStringList>

#include "ui/app_window.h"

namespace support {

// The form's boxes go to `Messages` (emptied first) instead of the screen, the program's end
// does nothing, and the window is shown. True once the window is exposed.
bool ShowForTest(ui::AppWindow& Window, QStringList& Messages);

}  // namespace support

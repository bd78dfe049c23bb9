#pragma once

// What a technician or a developer may want to know beside what the window tells the operator
// (why a port would not open, a message that could not be shown); QT_LOGGING_RULES switches it
// ("ardelvane.warning=false").

#include "logging/categories.h"

namespace ui {

using logging::Diagnostics;

}  // namespace ui

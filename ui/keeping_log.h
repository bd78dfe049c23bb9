#pragma once

// What the program keeps of a run (recording, chart, saved files), for standard error.

#include "logging/categories.h"

namespace ui {

using logging::KeeperLog;

inline const QString MessageCaption = QStringLiteral("Ardelvane");

}  // namespace ui

#pragma once

// What the program keeps of a run (recording, chart, saved files), for standard error.

#include <QLoggingCategory>

namespace ui {

Q_DECLARE_LOGGING_CATEGORY(KeeperLog)

inline const QString MessageCaption = QStringLiteral("Ardelvane");

}  // namespace ui

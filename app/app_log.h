#pragma once

#include <QLoggingCategory>

// The program entry's diagnostics: the demo's lines and what goes wrong at start and end.
// QT_LOGGING_RULES="ardelvane.app.info=false" silences its informational lines.
Q_DECLARE_LOGGING_CATEGORY(AppLog)

#pragma once

// What a technician or a developer may want to know beside what the window tells the operator
// (why a port would not open, a message that could not be shown): standard error on Linux, the
// debugger's output on Windows, where the program has no console. QT_LOGGING_RULES switches it
// ("ardelvane.warning=false").

#include <QLoggingCategory>

namespace ui {

Q_DECLARE_LOGGING_CATEGORY(Diagnostics)

}  // namespace ui

#pragma once

// Every logging category of the program, in one place. What a technician or a developer may
// want beside what the window tells the operator goes to standard error on Linux and to the
// debugger's output on Windows, where the program has no console; QT_LOGGING_RULES switches each
// category by its name ("ardelvane.status.debug=true").

#include <QLoggingCategory>

namespace logging {

// Why a port would not open, a message that could not be shown: "ardelvane".
Q_DECLARE_LOGGING_CATEGORY(Diagnostics)
// Every status line as it is shown, at debug level (off unless asked for): "ardelvane.status".
Q_DECLARE_LOGGING_CATEGORY(StatusLine)
// What the program keeps of a run (recording, chart, saved files): "ardelvane.keeping".
Q_DECLARE_LOGGING_CATEGORY(KeepingLog)
// The program entry: the demo's lines and what goes wrong at start and end ("ardelvane.app";
// "ardelvane.app.info=false" silences its informational lines).
Q_DECLARE_LOGGING_CATEGORY(AppLog)
// The traffic window's saving and the capture of --capture: "ardelvane.traffic".
Q_DECLARE_LOGGING_CATEGORY(Traffic)
// What a network device's gateway said when it would not carry an exchange: "ardelvane.gateway".
Q_DECLARE_LOGGING_CATEGORY(GatewayLog)

}  // namespace logging

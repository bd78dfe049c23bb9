#pragma once

// `ardelvane --scan --port PATH`: the search for a device without a window, on the event loop of
// a QCoreApplication (no display is needed). A line for each device found on standard output, or
// a JSON object with --json; what is tried and how it ended on standard error.

#include "app/command_line.h"
#include "app/exit_status.h"
#include "link/scanner.h"

namespace app {

// Needs the application object. SIGINT, SIGTERM and SIGHUP end the scan once the try in flight is
// judged; the port is released either way.
int RunScan(const ScanRequest& Request);

// A finding's JSON object on one line (its plain line is exchange::FindingLine).
QString FindingJson(const QString& Port, const exchange::ScanFinding& Finding);

}  // namespace app

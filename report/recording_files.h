#pragma once

// Recordings read back for a report made afterwards (`--report FILE.pdf --from heat-run*.csv`):
// every file of a rotation in the order it was written, whatever order the names came in, each
// line read as the recording wrote it and every line that cannot be read named with its reason.

#include <QString>
#include <QStringList>

#include <optional>

#include "report/run_figures.h"

namespace report {

// Why the files cannot be read at all (one is not a regular file, or cannot be opened), in the
// operator's language; nothing when every file was read into `Figures`, whose unreadable lines
// say what was left out. Looks at each path before it opens it, as a recording does: a FIFO or
// a device is refused, never opened.
std::optional<QString> ReadRecordings(const QStringList& Paths, RunFigures& Figures);

}  // namespace report

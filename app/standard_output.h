#pragma once

// Standard output of a run without a window, where a script or a file takes its lines. A line
// that does not get there (a full disk, a reader that went away as `| head -1` does) ends the
// run: polling on with every line lost helps no one.

#include <QString>

#include <optional>

namespace app {

// A reader that goes away makes the next write fail with EPIPE instead of ending the program by
// SIGPIPE there and then, so that the run ends the orderly way, its port's lock file removed.
void TakeBrokenPipeAsWriteError();

// Writes the line and a newline, flushed; the system's reason when it did not get there.
std::optional<QString> WriteOutputLine(const QString& Line);

}  // namespace app

#pragma once

// The operator's words, translated, for what the file layer refuses: the recording, the traffic
// capture and the saved files say it alike.

#include <QString>

#include <optional>

#include "files/file_access.h"

namespace files {

// "a pipe (FIFO)", in the operator's language.
QString KindText(NodeKind Kind);

// Why `Path` must not be written by the tool ("it is a pipe (FIFO), not a regular file"), or
// nothing when it is a regular file or nothing yet. Looks without opening.
std::optional<QString> RefusalToWrite(const QString& Path);

}  // namespace files

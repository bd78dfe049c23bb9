#pragma once

// The operator's words, translated, for what the file layer refuses and for what a recording did
// to its file on its own. The window shows them in a box; a run without a window prints them.

#include <QString>

#include <optional>

#include "recorder/file_access.h"
#include "recorder/recording.h"

namespace recorder {

// "a pipe (FIFO)", in the operator's language.
QString KindText(NodeKind Kind);

// Why `Path` must not be written by the tool ("it is a pipe (FIFO), not a regular file"), or
// nothing when it is a regular file or nothing yet. Looks without opening.
std::optional<QString> RefusalToWrite(const QString& Path);

// Why a recording could not start, for the kinds of refusal that name a file's kind or its lock
// holder: "Recording cannot start: heat-run.csv is being recorded by another ardelvane, PID 4711."
QString DescribeRefusal(const Failure& Refused);

// One notice, once: the file cut short and mended, or the next file of a rotation.
QString DescribeNotice(const Notice& Told);

}  // namespace recorder

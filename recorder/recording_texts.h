#pragma once

// The operator's words, translated, for what the file layer refuses and for what a recording did
// to its file on its own. The window shows them in a box; a run without a window prints them.

#include <QString>

#include <optional>

#include "files/file_access.h"
#include "files/file_texts.h"
#include "recorder/recording.h"

namespace recorder {

// Why a recording could not start, for the kinds of refusal that name a file's kind or its lock
// holder: "Recording cannot start: heat-run.csv is being recorded by another ardelvane, PID 4711."
QString DescribeRefusal(const Failure& Refused);

// One notice, once: the file cut short and mended, or the next file of a rotation.
QString DescribeNotice(const Notice& Told);

}  // namespace recorder

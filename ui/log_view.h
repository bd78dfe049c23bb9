#pragma once

#include <QString>

class QPlainTextEdit;

namespace ui {

// Qt lays a line out whole every time it changes, so a device that floods the line without a
// pause would make every append slower than the last until the window froze. A line is broken
// after the last whole value that fits in this many characters; a reply of even a hundred bytes
// takes a tenth of it.
inline constexpr qsizetype MaxLogLineLength = 4096;

// Appends to the end of the receive log at the cost of the new text alone, however long the log
// has grown. An operator who has scrolled up to read keeps the view; at the bottom it follows.
void AppendToLog(QPlainTextEdit* Log, const QString& Text);

// Starts a new line at the end of the log.
void StartLogLine(QPlainTextEdit* Log);

}  // namespace ui

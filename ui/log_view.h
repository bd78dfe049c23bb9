#pragma once

#include <QString>

class QPlainTextEdit;

namespace ui {

// Appends to the end of the receive log at the cost of the new text alone, however long the log
// has grown. An operator who has scrolled up to read keeps the view; at the bottom it follows.
void AppendToLog(QPlainTextEdit* Log, const QString& Text);

// Starts a new line at the end of the log.
void StartLogLine(QPlainTextEdit* Log);

}  // namespace ui

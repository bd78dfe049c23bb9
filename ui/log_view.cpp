#include "ui/log_view.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace ui {
namespace {

template <typename Insert>
void InsertAtEnd(QPlainTextEdit* Log, Insert&& InsertWith) {
    QScrollBar* Bar = Log->verticalScrollBar();
    const bool Following = Bar->value() == Bar->maximum();
    const int Kept = Bar->value();

    // A cursor of our own, so that the operator's caret and selection stay where they are.
    QTextCursor End(Log->document());
    End.movePosition(QTextCursor::End);
    InsertWith(End);

    Bar->setValue(Following ? Bar->maximum() : Kept);
}

}  // namespace

void AppendToLog(QPlainTextEdit* Log, const QString& Text) {
    InsertAtEnd(Log, [&Text](QTextCursor& End) { End.insertText(Text); });
}

void StartLogLine(QPlainTextEdit* Log) {
    InsertAtEnd(Log, [](QTextCursor& End) { End.insertBlock(); });
}

}  // namespace ui

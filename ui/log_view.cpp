#include "ui/log_view.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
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
    InsertAtEnd(Log, [&Text](QTextCursor& End) {
        qsizetype Start = 0;
        for (;;) {
            const qsizetype Room = MaxLogLineLength - (End.block().length() - 1);
            if (Text.size() - Start <= Room) {
                break;
            }
            // Break after the last whole value that fits. A full line is broken first; an empty one
            // with no blank in reach (never a reply's text) is broken where it stands.
            const bool LineIsEmpty = End.block().length() == 1;
            qsizetype Cut = Start;
            if (Room > 0) {
                const qsizetype Blank = Text.lastIndexOf(u' ', Start + Room - 1);
                if (Blank >= Start) {
                    Cut = Blank + 1;
                } else if (LineIsEmpty) {
                    Cut = Start + Room;
                }
            }
            End.insertText(Text.mid(Start, Cut - Start));
            End.insertBlock();
            Start = Cut;
        }
        End.insertText(Text.mid(Start));
    });
}

void StartLogLine(QPlainTextEdit* Log) {
    InsertAtEnd(Log, [](QTextCursor& End) { End.insertBlock(); });
}

}  // namespace ui

#include "ui/message_door.h"

#include <QMessageBox>
#include <QScopeGuard>

#include "logging/categories.h"

namespace ui {

void ShowMessageBox(QWidget* Parent, const QString& Title, const QString& Text) {
    QMessageBox Box(QMessageBox::NoIcon, Title, Text, QMessageBox::Ok, Parent);
    Box.exec();
}

void ShowDetailedMessageBox(QWidget* Parent, const QString& Title, const QString& Text,
                            const QString& Details) {
    QMessageBox Box(QMessageBox::NoIcon, Title, Text, QMessageBox::Ok, Parent);
    if (!Details.isEmpty()) {
        Box.setDetailedText(Details);
    }
    Box.exec();
}

MessageDoor::MessageDoor(QWidget* OwnerWindow, QObject* Parent)
    : QObject(Parent), Window(OwnerWindow) {}

// The details are taken as the message comes: what they tell of may have changed by the time a
// waiting box opens.
void MessageDoor::Show(const QString& Title, const QString& Text, const QString& Kind) {
    const Message Next{Title, Text, Kind.isEmpty() ? Text : Kind,
                       Details ? Details(Text) : QString()};
    if (Open || !Waiting.empty()) {
        Queue(Next);
        return;
    }
    Present1(Next);
}

void MessageDoor::Post(const QString& Title, const QString& Text, const QString& Kind) {
    Queue(Message{Title, Text, Kind.isEmpty() ? Text : Kind, Details ? Details(Text) : QString()});
}

// One of each kind: a message of the kind on show is that box again, and a newer one of a kind
// that waits takes the older one's place.
void MessageDoor::Queue(const Message& Next) {
    if (Open && OnShow == Next.Kind) {
        qCInfo(logging::Diagnostics).noquote() << "not shown twice:" << Next.Text;
        return;
    }
    for (Message& Held : Waiting) {
        if (Held.Kind == Next.Kind) {
            Held = Next;
            return;
        }
    }
    Waiting.push_back(Next);
    ScheduleNext();
}

void MessageDoor::ScheduleNext() {
    if (!Open && !NextScheduled && !Waiting.empty()) {
        NextScheduled = true;
        QMetaObject::invokeMethod(this, &MessageDoor::ShowNext, Qt::QueuedConnection);
    }
}

void MessageDoor::ShowNext() {
    NextScheduled = false;
    if (Open || Waiting.empty()) {
        return;
    }
    const Message Next = Waiting.front();
    Waiting.erase(Waiting.begin());
    Present1(Next);
}

void MessageDoor::Present1(const Message& Shown) {
    Open = true;
    OnShow = Shown.Kind;
    {
        const auto Closing = qScopeGuard([this] {
            Open = false;
            OnShow.clear();
        });
        Present(Window, Shown.Title, Shown.Text, Shown.Details);
    }
    emit Closed();
    ScheduleNext();
}

}  // namespace ui

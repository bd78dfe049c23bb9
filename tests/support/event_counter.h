#pragma once

// Counts the events of one type that reach an object, watching for as long as the counter lives.

#include <QEvent>
#include <QObject>
#include <QPointer>

namespace support {

class EventCounter : public QObject {
public:
    EventCounter(QObject* Watched, QEvent::Type Type) : Watched(Watched), Type(Type) {
        Watched->installEventFilter(this);
    }
    ~EventCounter() override {
        if (Watched) {
            Watched->removeEventFilter(this);
        }
    }
    int Count = 0;

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override {
        if (Object == Watched && Event->type() == Type) {
            ++Count;
        }
        return false;
    }

private:
    QPointer<QObject> Watched;
    QEvent::Type Type;
};

}  // namespace support

#include "ui/frame_coalescer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace ui {

FrameCoalescer::FrameCoalescer(QWidget* Member) : QObject(Member), Member(Member) {}

void FrameCoalescer::Hold() {
    if (Held) {
        return;  // a hold never outlasts the frame it began in
    }
    Window = Member->window();
    Window->installEventFilter(this);
    Held = true;
    Frame.start(FrameMs, this);
}

void FrameCoalescer::Release() {
    if (!Held) {
        return;
    }
    Held = false;
    Frame.stop();
    if (!Window) {
        return;
    }
    Window->removeEventFilter(this);
    // Qt posts one update request and no other until it has been handled; the one held back is
    // posted again now.
    if (RepaintWaiting) {
        RepaintWaiting = false;
        QCoreApplication::postEvent(Window, new QEvent(QEvent::UpdateRequest),
                                    Qt::LowEventPriority);
    }
}

bool FrameCoalescer::eventFilter(QObject* Watched, QEvent* Event) {
    if (Held && Watched == Window && Event->type() == QEvent::UpdateRequest) {
        RepaintWaiting = true;
        return true;
    }
    return QObject::eventFilter(Watched, Event);
}

void FrameCoalescer::timerEvent(QTimerEvent* Event) {
    if (Event->timerId() == Frame.timerId()) {
        Release();
        return;
    }
    QObject::timerEvent(Event);
}

}  // namespace ui

#pragma once

// One repaint an exchange. The send step starts a log line and counts the tick; a few
// milliseconds later the reply fills the line and the boxes. Painted as they come, that is two
// repaints of the window for every request, each with its flush to the screen. Held until the
// reply, or for at most a frame when none comes in time, they reach the screen together.

#include <QBasicTimer>
#include <QObject>
#include <QPointer>

class QWidget;

namespace ui {

class FrameCoalescer : public QObject {
    Q_OBJECT

public:
    // Holds the repaints of the window that Member belongs to (whichever that is when held).
    explicit FrameCoalescer(QWidget* Member);

    // The longest a repaint waits; a frame of a 60 Hz screen unless a test says otherwise.
    void SetFrameTime(int Milliseconds) { FrameMs = Milliseconds; }
    bool Holding() const { return Held; }

    void Hold();
    void Release();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void timerEvent(QTimerEvent* Event) override;

private:
    QWidget* Member;
    QPointer<QWidget> Window;
    QBasicTimer Frame;
    int FrameMs = 16;
    bool Held = false;
    bool RepaintWaiting = false;
};

}  // namespace ui

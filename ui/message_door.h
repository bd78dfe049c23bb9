#pragma once

// The one door through which the whole program shows a modal message: one box at a time, for
// the form, the recording, saving and exporting alike.
//
// A message that arrives while a box is open waits its turn (one of each kind; a repeat of the
// one on show, or of one waiting, is not shown twice). A box never opens inside a callback of the
// port or of an exchange: such callers post, and the box opens from the event loop, where the
// port goes on being read while it is open.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace ui {

// Shows one modal message; returns when the operator has closed it.
using MessagePresenter =
    std::function<void(QWidget* Parent, const QString& Title, const QString& Text)>;

// The modal box the operator sees: one OK button, no icon.
void ShowMessageBox(QWidget* Parent, const QString& Title, const QString& Text);

class MessageDoor : public QObject {
    Q_OBJECT

public:
    explicit MessageDoor(QWidget* Window, QObject* Parent = nullptr);

    // Tests put a presenter of their own in the box's place.
    void SetPresenter(MessagePresenter Presenter) { Present = std::move(Presenter); }

    // Shows the message now and returns once it is closed, when no box is open; otherwise it
    // waits its turn and this returns at once. `Kind` groups messages of which one waiting is
    // enough; by default the text is its own kind.
    void Show(const QString& Title, const QString& Text, const QString& Kind = {});
    // Always from the event loop, never inside the caller: for callers inside a callback of the
    // port or of an exchange.
    void Post(const QString& Title, const QString& Text, const QString& Kind = {});

    bool IsOpen() const { return Open; }
    bool HasWaiting() const { return !Waiting.empty(); }

signals:
    // A box has been closed by the operator.
    void Closed();

private:
    struct Message {
        QString Title;
        QString Text;
        QString Kind;
    };

    void Queue(const Message& Next);
    void ScheduleNext();
    void ShowNext();
    void Present1(const Message& Shown);

    QPointer<QWidget> Window;
    MessagePresenter Present = ShowMessageBox;
    std::vector<Message> Waiting;
    QString OnShow;  // the kind of the box open now
    bool Open = false;
    bool NextScheduled = false;
};

}  // namespace ui

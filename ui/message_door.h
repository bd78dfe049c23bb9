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

// The title of the boxes of what the program keeps of a run (recording, chart, saved files).
inline const QString MessageCaption = QStringLiteral("Ardelvane");

// Shows one modal message; returns when the operator has closed it.
using MessagePresenter =
    std::function<void(QWidget* Parent, const QString& Title, const QString& Text)>;

// The modal box the operator sees: one OK button, no icon.
void ShowMessageBox(QWidget* Parent, const QString& Title, const QString& Text);

// The same box with `Details` behind its own button for them (none when empty).
using DetailedPresenter = std::function<void(QWidget* Parent, const QString& Title,
                                             const QString& Text, const QString& Details)>;
void ShowDetailedMessageBox(QWidget* Parent, const QString& Title, const QString& Text,
                            const QString& Details);

// What a box may have behind it, asked as the message comes (a port that could not be opened:
// the reason and the remedy); empty for nothing.
using DetailSource = std::function<QString(const QString& Text)>;

class MessageDoor : public QObject {
    Q_OBJECT

public:
    explicit MessageDoor(QWidget* Window, QObject* Parent = nullptr);

    // Tests put a presenter of their own in the box's place; a detailed one is told the details.
    void SetPresenter(MessagePresenter Presenter) {
        Present = [Presenter = std::move(Presenter)](QWidget* Parent, const QString& Title,
                                                     const QString& Text, const QString&) {
            Presenter(Parent, Title, Text);
        };
    }
    void SetDetailedPresenter(DetailedPresenter Presenter) { Present = std::move(Presenter); }
    void SetDetailSource(DetailSource Source) { Details = std::move(Source); }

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
        QString Details;
    };

    void Queue(const Message& Next);
    void ScheduleNext();
    void ShowNext();
    void Present1(const Message& Shown);

    QPointer<QWidget> Window;
    DetailedPresenter Present = ShowDetailedMessageBox;
    DetailSource Details;
    std::vector<Message> Waiting;
    QString OnShow;  // the kind of the box open now
    bool Open = false;
    bool NextScheduled = false;
};

}  // namespace ui

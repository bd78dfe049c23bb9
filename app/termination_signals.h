#pragma once

// The system's requests to end the program (SIGTERM, SIGINT from Ctrl+C, SIGHUP when the
// terminal goes), turned into a Qt signal delivered by the event loop, so that the program ends
// the orderly way: the port released and its lock file removed, as the exit button does.
// Nothing but a note is done where the system signal arrives.

#include <QObject>

class QSocketNotifier;

namespace app {

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // One at a time: the system's handlers are the process's.
    explicit TerminationSignals(QObject* Parent = nullptr);
    ~TerminationSignals() override;

    // The number of the first signal that asked for the end, 0 while none has.
    int Received() const { return First; }

signals:
    // Once per system signal, in the event loop. A second signal of the same kind meanwhile
    // ends the program at once, as it would have without this class.
    void EndRequested(int SignalNumber);

private:
    void Deliver();

    QSocketNotifier* Notifier = nullptr;
    int First = 0;
};

}  // namespace app

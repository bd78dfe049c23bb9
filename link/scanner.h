#pragma once

// Looks for a device on one port whose address, speed or parity is not known: tries the plan of
// link/scan_plan.h one request at a time, each with the status request the form sends, written
// by the same step as a poll's (link/send_step.h), and says what answered as it comes. It has
// the port to itself while it runs, and releases it when done or stopped.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <optional>
#include <vector>

#include "link/scan_plan.h"
#include "link/send_step.h"
#include "modbus/reply_check.h"
#include "modbus/status_messages.h"

namespace serial {
class SerialPort;
}

namespace exchange {

struct ScanFinding {
    enum class Kind {
        Reply,         // a frame from the address asked: a device, whatever it said
        OtherAddress,  // a whole frame from another address: a late reply, or a device that
                       // answers more than its own address
        Garbled,       // bytes that make no frame: something answers, at another setting
    };
    Kind What = Kind::Reply;
    ScanTry Try;               // the setting and the address asked
    std::uint8_t Address = 0;  // the device's: the frame's own address
    double ResponseMs = 0;     // from the written request to the read that completed it
    modbus::ReplyCheck Check;  // as the address asked judges it
    std::optional<modbus::StatusReply> Reply;  // for a good reply
    QByteArray Bytes;
    // The line handed back the request before the reply (an adapter's echo): judged behind it.
    bool Echo = false;

    bool IsDevice() const { return What != Kind::Garbled; }
    // A device the form can poll: found at 4800 or 9600 baud without parity.
    bool FormCanPoll() const { return IsDevice() && exchange::FormCanPoll(Try.Baud, Try.Parity); }
};

// What the finding says, for a list or a line: "OK, 12 ms: A 23.4 B 23.5 C 23.6 Max 23.6",
// "Exception 02: illegal data address", "something answers at 9600 8N1, garbled: another speed or
// parity?", with a note where the form cannot poll it.
QString FindingWords(const ScanFinding& Finding);
// The note for a device the form cannot poll; empty for one it can.
QString FormNote(const ScanFinding& Finding);
// The finding on one line, as a scan's output and a report list it: "address 17 at 9600 8N1:
// OK, 12 ms: A 23.4 · …", with the form's note in brackets where there is one.
QString FindingLine(const ScanFinding& Finding);

// A duration as a scan reports it: "2 min 10 s", "12 s", "0.4 s".
QString DurationWords(qint64 Ms);
// A count of tries: "1 try", "24 tries".
QString TriesWords(qint64 Count);

struct ScanSummary {
    int TriesPlanned = 0;
    int TriesMade = 0;
    qint64 FloorMs = 0;    // what the tries made had to take at least: their waits, summed
    qint64 PlannedMs = 0;  // the same for the whole plan
    qint64 ElapsedMs = 0;
    int DevicesFound = 0;
    bool Cancelled = false;
    bool StoppedAtFirst = false;  // ended by the device it found (ScanOptions::StopAtFirst)
    QString Failure;              // the port failed under the scan (lost, or a write refused)
};

class Scanner : public QObject {
    Q_OBJECT

public:
    // The port's mapping and port number say what is scanned; its settings are the scanner's
    // while it runs.
    explicit Scanner(serial::SerialPort& Port, QObject* Parent = nullptr);
    ~Scanner() override;

    // Opens the port and starts. False when the port cannot be opened: the port's
    // OpenFailureText() says why, and nothing more happens. On a port that connects in the
    // background the scan runs from the start and begins its tries once the connection is up;
    // a connection that fails finishes it with the reason.
    bool Start(const ScanOptions& Options);
    // Ends the scan once the try in flight is judged, and releases the port.
    void Cancel();
    bool Running() const { return Active; }

    const std::vector<ScanTry>& Plan() const { return Tries; }

signals:
    // Before each try: its place in the plan and the most the rest can take.
    void Trying(int Index, int Total, const exchange::ScanTry& Try, qint64 LeftMs);
    void Found(const exchange::ScanFinding& Finding);
    void Finished(const exchange::ScanSummary& Summary);

private:
    enum class State { Idle, Connecting, AwaitingReply, Receiving, Pausing };

    void Begin();
    void ConnectEnded();
    void NextTry();
    void BytesArrived();
    void PortLost();
    void TimerExpired();
    void Judge();
    void Report(ScanFinding Finding);
    // After a try is judged: the pause between frames, then the next try.
    void Next(const ScanTry& Try);
    void Finish(const QString& Failure = {});
    double MillisecondsSinceWritten(qint64 AtNs) const;

    serial::SerialPort& Port;
    // Each try's request half, as the poller's: it holds the try's request, to know its echo.
    SendStep Step;
    QTimer Timer;
    QElapsedTimer Clock;
    std::vector<ScanTry> Tries;
    std::vector<qint64> LeftAfterMs;  // the waits of the tries after each, summed
    ScanOptions Chosen;
    std::size_t Index = 0;
    State Now = State::Idle;
    bool Active = false;
    bool CancelAsked = false;
    bool StoppedAtFirst = false;
    serial::LineSettings SettingsInForce;
    QByteArray Received;
    qint64 WrittenAtNs = 0;
    qint64 LastArrivalNs = 0;
    qint64 WaitEndsNs = 0;
    QSet<QString> Reported;  // one finding per device and setting, one garble per setting
    int Devices = 0;
    qint64 FloorNs = 0;
};

}  // namespace exchange

#pragma once

// The one owner of each exchange with the device, below the window and without widgets: it does
// the whole send step (close, settings, open, threshold, then the request half the scan's tries
// take too, link/send_step.h: discard, build the request, write; every read is of raw bytes, so
// there is no input mode to set), raises the receive event at the threshold as the serial
// control does and hands over what that event read, decoded, and judges every exchange by the
// line's own rules. The window shows what it reports; a run without a display drives it the same
// way.
//
// An exchange starts when a request has been written and ends when the receive event reads the
// reply, when the line falls silent after bytes came, after the response timeout with nothing
// received, when the next request's send closes the port, when the port is released, or when the
// port vanishes.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <optional>

#include "link/exchange_outcome.h"
#include "link/line_event.h"
#include "link/received_read.h"
#include "link/send_step.h"
#include "modbus/crc_register.h"
#include "modbus/link_statistics.h"
#include "modbus/slave_address.h"
#include "modbus/status_messages.h"
#include "serial/line.h"
#include "serial/line_settings.h"

namespace serial {
class SerialPort;
}

namespace exchange {

// A device that has said nothing for this long after a request is taken as not answering.
inline constexpr int ResponseTimeoutMs = 1000;

// A whole reply of the status request raises the receive event.
inline constexpr int ReceiveThreshold = static_cast<int>(modbus::StatusReplyLength);

// What the master waits after the last bytes before it judges a reply that the receive event has
// not read: never less than the line's floor (serial::Line::ReplySilenceFloorMs). The program sees
// a wire through a driver, not a UART: a USB adapter hands bytes over in pieces up to 16 ms apart
// (FTDI's latency timer), and a reply judged at the first such pause would be called too short;
// a network gateway packs bytes into segments as it likes, and waits longer.
// Modbus RTU ends a frame after 3.5 character times of silence (7.3 ms at 4800 baud, 3.6 ms at
// 9600), rounded up to whole milliseconds and never below the floor.
int ReplySilenceMs(int Baud, int FloorMs = serial::WireReplySilenceFloorMs);

// Where the readings on show came from: the read that filled the boxes, when, and how the
// exchange it ended was judged. It outlives a reset of the counts.
struct ShownReadings {
    qint64 AtMs = 0;  // wall clock, milliseconds since the epoch
    // The exchange the read belonged to; none for bytes that came with no request pending.
    std::optional<ExchangeOutcome> From;

    bool IsGood() const { return From && From->IsGood(); }
};

// Times the port could not be had: from a failed opening or the port's loss until it opened
// again. Wall clock, milliseconds.
struct Outages {
    std::uint64_t Count = 0;
    qint64 TotalMs = 0;
    qint64 LongestMs = 0;
    std::optional<qint64> SinceMs;  // the outage going on now
    bool Lost = false;              // it began with the port's loss, not a failed opening
    QString Reason;                 // the last failed opening's words

    qint64 OngoingMs(qint64 NowMs) const { return SinceMs ? NowMs - *SinceMs : 0; }
};

// What one send step came to.
enum class PollResult {
    NotOpened,        // the port could not be opened: the port's OpenFailureText() says why
    Connecting,       // a gateway's connection is being made; ConnectEnded() tells when to poll
    AddressNotValid,  // the port is open with the new settings, and nothing was written
    Refused,          // the line refused the request: counted as sent and as an error
    Written,          // the exchange is under way
};

class Poller : public QObject {
    Q_OBJECT

public:
    explicit Poller(QObject* Parent = nullptr);
    ~Poller() override;

    // The serial control the form knows as MSComm1, to be read and listened to: only the poller
    // opens and closes it, so that no exchange is ended behind its back.
    const serial::SerialPort* Port() const { return SerialPort; }

    // The send step: close the port if it is open, choose port and settings, open, set the
    // receive threshold, throw away what waits; then, for a valid address only, build the status
    // request and write it, and the exchange starts. On a port that connects in the background
    // the step is taken up again, by polling once more, when the port's ConnectEnded() comes.
    PollResult Poll(int PortNumber, const serial::LineSettings& Settings,
                    const modbus::AddressCheck& Address);
    PollResult Poll(int PortNumber, const serial::LineSettings& Settings, std::uint8_t Address);
    // A failed opening that polling carries on past is an exchange of its own, with the reason:
    // the recording gets its row and the counts go on.
    void ReportNotOpened(std::uint8_t Address);
    // Gives the port up (Find device takes it, the program ends): an exchange in flight ends as
    // cut short, unless its reply is already whole, and the port closes.
    void Release();
    // As Release(), and a gateway's connection kept between send steps ends too: a gateway
    // serves one client, and another (the scan, a probe) is to have it.
    void ReleaseConnection();
    // As Release(), and the port is lent to an exchange of another kind (Read Device
    // Identification) that opens and closes it itself; a gateway's connection stays up for the
    // polls after. The next send step takes it back.
    serial::SerialPort& Lend();
    // For a window: a gateway's connection is made while the event loop runs.
    void SetConnectInBackground(bool Background);
    // How long a gateway's connection is given, name lookup included (2 s unless set).
    void SetConnectTimeoutMs(int Milliseconds);
    // Gives up the gateway's connection being made for a send step.
    void CancelConnecting();

    // The register the last request was built in: it holds that request's CRC.
    const modbus::CRCRegister& RequestCRC() const { return Step.CRC(); }

    const modbus::LinkStatistics& Statistics() const { return Counts; }
    // Starts the counts again. The verdict goes with them; the readings keep their age, and an
    // exchange in flight counts its request among the new counts.
    void ResetStatistics();
    // Another port, speed or address: what was learnt of the line before does not speak for
    // this one. The last verdict and the failed opening's reason go, an outage going on ends,
    // an earlier request is no longer thought to be answered late, and the response times start
    // again; the counts of exchanges and outages go on. An exchange in flight ends as it would,
    // but leaves no suspicion and no response time behind.
    void StartAfresh();
    bool ExchangeOpen() const { return Now != State::Idle; }
    const std::optional<ExchangeOutcome>& LastOutcome() const { return Last; }
    const std::optional<ShownReadings>& Readings() const { return Shown; }
    const exchange::Outages& PortOutages() const { return Down; }

signals:
    // The receive event: what one read took from the port once the threshold was reached. The
    // boxes show its reply (behind the request an adapter handed back); the log, all it read.
    void ReceiveEvent(const exchange::ReceivedRead& Read);
    // The reply behind an echo came whole after the receive event had read the echo and only
    // the reply's first bytes: this is that reply, for the boxes.
    void ReplyBehindEcho(const modbus::StatusReply& Reply);
    // Every request written and every batch of bytes that arrived, with their times.
    void LineActivity(const exchange::LineEvent& Event);
    void Finished(const exchange::ExchangeOutcome& Outcome);
    void StatisticsChanged();

private:
    enum class State { Idle, AwaitingReply, Receiving };

    bool Prepare(int PortNumber, const serial::LineSettings& Settings);
    bool Send(std::uint8_t Address);
    void BytesArrived();
    void DataReceived();
    void PortLost(const QString& Why);
    void AboutToClose();
    void EndOpenExchange(modbus::ExchangeEnd Silent);
    // `FillsBoxes`: the receive event's read filled the boxes. `ReadReply` is that read's decoding,
    // when the read began where the reply begins: the reply is then not decoded again.
    void Finish(modbus::ExchangeEnd End, const QByteArray& Bytes, std::optional<double> ResponseMs,
                bool FillsBoxes = false,
                const std::optional<modbus::StatusReply>& ReadReply = std::nullopt);
    void ReportArrivals(const QByteArray& Waiting);
    bool MayAnswerEarlier(qint64 ArrivalNs) const;
    bool StartsWithEcho() const;
    bool ReplyIsWhole() const;
    int ReplyWaitMs() const;
    void PortDown(bool Lost);
    void PortUp();
    double MillisecondsSinceWritten(qint64 AtNs) const;

    serial::SerialPort* SerialPort;
    // Discards, builds every request and writes it; it holds the last request, to know its echo,
    // and its CRC.
    SendStep Step;
    // One timer serves the whole exchange: first the response timeout, then the silence gap.
    QTimer Timer;
    QElapsedTimer Clock;
    State Now = State::Idle;
    bool ClosingForNextSend = false;
    bool InFlightFromBefore = false;  // the exchange open at StartAfresh()
    std::uint8_t Address = 0;
    QString PortPath;
    int Baud = 0;  // the line's speed when the request went out
    qint64 WrittenAtNs = 0;
    qint64 FirstArrivalNs = 0;
    qint64 LastArrivalNs = 0;
    // Bytes of the port's buffer already reported as arrived: the buffer is only peeked until the
    // receive event or the next send takes it.
    qsizetype Reported = 0;
    QList<ReplyPiece> Pieces;
    QByteArray Received;  // every byte that arrived since the request
    // The request before the one in flight may still be answered: it went out at this time and
    // had no reply of its own (cut short by the next send), or its reply was itself uncertain.
    std::optional<qint64> UnansweredWrittenAtNs;
    // The longest response time measured without doubt: a device's turnaround hardly changes, so
    // a reply that fits it, while a reply to the earlier request would not, is this one's.
    std::optional<double> LongestCertainMs;
    modbus::LinkStatistics Counts;
    QStringList LineNotes;  // for the exchange that ends next
    std::optional<ExchangeOutcome> Last;
    std::optional<ShownReadings> Shown;
    exchange::Outages Down;
};

}  // namespace exchange

#pragma once

// Watches each exchange on the line without taking a byte from the form: it starts when a
// request has been written and ends when the form's receive event reads the reply, when the line
// falls silent after bytes came, after a response timeout with nothing received, or when the
// port closes or vanishes. Then it judges what came and counts it.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <optional>

#include "link/exchange_outcome.h"
#include "modbus/link_statistics.h"

namespace serial {
class SerialPort;
}

namespace exchange {

// A device that has said nothing for this long after a request is taken as not answering.
inline constexpr int ResponseTimeoutMs = 1000;

// Modbus RTU ends a frame after 3.5 character times of silence. A character of 8N1 is ten bits:
// 7.3 ms at 4800 baud, 3.6 ms at 9600. Timers count whole milliseconds, so this rounds up; a
// speed of zero (no settings yet) waits the whole response timeout.
int FrameGapMs(int Baud);

// What the master waits after the last bytes before it judges a reply that the form has not
// read: never less than this. The program sees the line through a driver, not a UART: a USB
// adapter hands bytes over in pieces up to 16 ms apart (FTDI's latency timer), and a reply
// judged at the first such pause would be called too short.
inline constexpr int ReplySilenceFloorMs = 50;

class ExchangeObserver : public QObject {
    Q_OBJECT

public:
    explicit ExchangeObserver(serial::SerialPort* Port, QObject* Parent = nullptr);

    const modbus::LinkStatistics& Statistics() const { return Counts; }
    void ResetStatistics();
    bool ExchangeOpen() const { return Now != State::Idle; }
    const std::optional<ExchangeOutcome>& LastOutcome() const { return Last; }

    // Fed by the form: the request has gone out to `Address`, or the port refused it; and what
    // the receive event read.
    void RequestWritten(quint8 Address);
    void RequestNotWritten(quint8 Address);
    void InputRead(const QByteArray& Bytes);

signals:
    void Finished(const exchange::ExchangeOutcome& Outcome);
    void StatisticsChanged();

private:
    enum class State { Idle, AwaitingReply, Receiving };

    void BytesArrived();
    void PortEvent();
    void AboutToClose();
    void TimerExpired();
    void EndOpenExchange();
    void Finish(modbus::ExchangeEnd End, const QByteArray& Bytes, std::optional<double> ResponseMs);
    double MillisecondsSinceWritten(qint64 AtNs) const;

    serial::SerialPort* Port;
    // One timer serves the whole exchange: first the response timeout, then the silence gap.
    QTimer Timer;
    QElapsedTimer Clock;
    State Now = State::Idle;
    quint8 Address = 0;
    QString PortPath;
    int Baud = 0;  // the line's speed when the request went out
    qint64 WrittenAtNs = 0;
    qint64 LastArrivalNs = 0;
    modbus::LinkStatistics Counts;
    std::optional<ExchangeOutcome> Last;
};

}  // namespace exchange

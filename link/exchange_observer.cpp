#include "link/exchange_observer.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <span>

#include "modbus/line_timing.h"

#include "serial/serial_port.h"

namespace exchange {

int FrameGapMs(int Baud) {
    if (Baud <= 0) {
        return ResponseTimeoutMs;
    }
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(
                                modbus::FrameSilence(static_cast<std::uint32_t>(Baud)))
                                .count());
}

ExchangeObserver::ExchangeObserver(serial::SerialPort* SerialPort, QObject* Parent)
    : QObject(Parent), Port(SerialPort) {
    Timer.setSingleShot(true);
    // The silence gap is a few milliseconds; a coarse timer may be 5 % late, which is harmless,
    // but it must not be rounded to a whole 50 ms as a very coarse one would be.
    Timer.setTimerType(Qt::PreciseTimer);
    Clock.start();
    connect(&Timer, &QTimer::timeout, this, &ExchangeObserver::TimerExpired);
    connect(Port, &serial::SerialPort::BytesArrived, this, &ExchangeObserver::BytesArrived);
    connect(Port, &serial::SerialPort::OnComm, this, &ExchangeObserver::PortEvent);
    connect(Port, &serial::SerialPort::AboutToClose, this, &ExchangeObserver::AboutToClose);
}

void ExchangeObserver::ResetStatistics() {
    Counts = {};
    emit StatisticsChanged();
}

void ExchangeObserver::RequestWritten(quint8 To) {
    // The form closes the port before every request, so an exchange is still open here only when
    // a request goes out on a port that stayed open: the earlier exchange ends here.
    EndOpenExchange();
    Address = To;
    PortPath = Port->Device();
    Baud = Port->SettingsInForce().Baud;
    WrittenAtNs = Clock.nsecsElapsed();
    Now = State::AwaitingReply;
    Counts.CountRequest();
    Timer.start(ResponseTimeoutMs);
}

void ExchangeObserver::RequestNotWritten(quint8 To) {
    Address = To;
    PortPath = Port->Device();
    Now = State::AwaitingReply;
    Finish(modbus::ExchangeEnd::NotWritten, {}, std::nullopt);
}

void ExchangeObserver::BytesArrived() {
    if (Now == State::Idle || Port->InBufferCount() == 0) {
        return;
    }
    Now = State::Receiving;
    LastArrivalNs = Clock.nsecsElapsed();
    Timer.start(std::max(FrameGapMs(Baud), ReplySilenceFloorMs));
}

void ExchangeObserver::InputRead(const QByteArray& Bytes) {
    if (Now == State::Idle || Bytes.isEmpty()) {
        return;
    }
    Finish(modbus::ExchangeEnd::Judged, Bytes, MillisecondsSinceWritten(Clock.nsecsElapsed()));
}

void ExchangeObserver::PortEvent() {
    // A device lost between exchanges is told by the next opening; only an exchange it cut
    // short is one that failed.
    if (Now != State::Idle && Port->CommEvent() == serial::comEvPortLost) {
        Finish(modbus::ExchangeEnd::PortLost, {}, std::nullopt);
    }
}

void ExchangeObserver::AboutToClose() {
    EndOpenExchange();
}

void ExchangeObserver::TimerExpired() {
    EndOpenExchange();
}

// What came so far is the reply; nothing at all is no reply.
void ExchangeObserver::EndOpenExchange() {
    if (Now == State::Receiving) {
        Finish(modbus::ExchangeEnd::Judged, Port->Peek(), MillisecondsSinceWritten(LastArrivalNs));
    } else if (Now == State::AwaitingReply) {
        Finish(modbus::ExchangeEnd::NoReply, {}, std::nullopt);
    }
}

double ExchangeObserver::MillisecondsSinceWritten(qint64 AtNs) const {
    return static_cast<double>(AtNs - WrittenAtNs) / 1e6;
}

void ExchangeObserver::Finish(modbus::ExchangeEnd End, const QByteArray& Bytes,
                              std::optional<double> ResponseMs) {
    Timer.stop();
    Now = State::Idle;

    ExchangeOutcome Outcome;
    const qint64 FinishedAtMs = QDateTime::currentMSecsSinceEpoch();
    Outcome.FinishedAt = QDateTime::fromMSecsSinceEpoch(FinishedAtMs);
    Outcome.PortPath = PortPath.isEmpty() ? Port->Device() : PortPath;
    Outcome.Baud = Baud;
    Outcome.Address = Address;
    Outcome.End = End;
    if (End == modbus::ExchangeEnd::Judged) {
        const std::span<const std::uint8_t> Received(
            reinterpret_cast<const std::uint8_t*>(Bytes.constData()),
            static_cast<std::size_t>(Bytes.size()));
        Outcome.Check = modbus::CheckStatusReply(Received, Address);
        Outcome.ResponseMs = ResponseMs;
        if (Outcome.Check.IsGood()) {
            Outcome.Reply = modbus::DecodeStatusReply(Received);
        }
    }
    Counts.Count(End, Outcome.Check, Outcome.ResponseMs, FinishedAtMs);
    Last = Outcome;
    emit Finished(Outcome);
    emit StatisticsChanged();
}

}  // namespace exchange

#include "link/poller.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <span>
#include <utility>

#include "modbus/line_timing.h"
#include "modbus/reply_check.h"
#include "modbus/reply_length.h"
#include "serial/serial_port.h"

namespace exchange {
namespace {

std::int64_t WallClockUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::span<const std::uint8_t> AsBytes(const QByteArray& Bytes) {
    return {reinterpret_cast<const std::uint8_t*>(Bytes.constData()),
            static_cast<std::size_t>(Bytes.size())};
}

// How far a response time may stray from the longest measured before it is no longer the same
// device's turnaround: a driver's scheduling and a USB adapter's latency timer, with room.
constexpr double TurnaroundSlackMs = 50;

}  // namespace

int ReplySilenceMs(int Baud, int FloorMs) {
    const auto Gap = Baud > 0 ? std::chrono::ceil<std::chrono::milliseconds>(
                                    modbus::FrameSilence(static_cast<std::uint32_t>(Baud)))
                                    .count()
                              : 0;
    return std::max(static_cast<int>(Gap), FloorMs);
}

Poller::Poller(QObject* Parent)
    : QObject(Parent), SerialPort(new serial::SerialPort(this)), Step(*SerialPort) {
    SerialPort->setObjectName(QStringLiteral("MSComm1"));
    Timer.setSingleShot(true);
    // The silence gap is a few milliseconds; a coarse timer may be 5 % late, which is harmless,
    // but it must not be rounded to a whole 50 ms as a very coarse one would be.
    Timer.setTimerType(Qt::PreciseTimer);
    Clock.start();
    connect(&Timer, &QTimer::timeout, this,
            [this] { EndOpenExchange(modbus::ExchangeEnd::NoReply); });
    connect(SerialPort, &serial::SerialPort::BytesArrived, this, &Poller::BytesArrived);
    connect(SerialPort, &serial::SerialPort::DataReceived, this, &Poller::DataReceived);
    connect(SerialPort, &serial::SerialPort::PortLost, this, &Poller::PortLost);
    connect(SerialPort, &serial::SerialPort::AboutToClose, this, &Poller::AboutToClose);
    connect(SerialPort, &serial::SerialPort::LineNote, this,
            [this](const QString& Text) { LineNotes << Text; });
}

Poller::~Poller() {
    // The port goes with its parent; an exchange it would end then has nobody to tell.
    disconnect(SerialPort, nullptr, this, nullptr);
}

PollResult Poller::Poll(int PortNumber, const serial::LineSettings& Settings,
                        const modbus::AddressCheck& To) {
    if (!Prepare(PortNumber, Settings)) {
        return SerialPort->OpenFailure() == serial::OpenError::Connecting ? PollResult::Connecting
                                                                          : PollResult::NotOpened;
    }
    if (To.Result != modbus::AddressCheck::Verdict::Valid) {
        return PollResult::AddressNotValid;
    }
    return Send(To.Address) ? PollResult::Written : PollResult::Refused;
}

PollResult Poller::Poll(int PortNumber, const serial::LineSettings& Settings, std::uint8_t To) {
    return Poll(PortNumber, Settings,
                modbus::AddressCheck{modbus::AddressCheck::Verdict::Valid, To});
}

bool Poller::Prepare(int PortNumber, const serial::LineSettings& Settings) {
    if (SerialPort->PortOpen()) {
        ClosingForNextSend = true;  // an exchange still waiting ends: the next one begins
        SerialPort->SetPortOpen(false);
        ClosingForNextSend = false;
    }
    EndOpenExchange(modbus::ExchangeEnd::CutShort);  // one the port's loss did not end
    SerialPort->SetCommPort(PortNumber);
    SerialPort->SetSettings(Settings);
    if (!SerialPort->SetPortOpen(true)) {
        if (SerialPort->OpenFailure() == serial::OpenError::Connecting) {
            return false;  // no outage yet: the attempt's end tells
        }
        Down.Reason = SerialPort->OpenFailureText();
        PortDown(/*Lost=*/false);
        return false;
    }
    PortUp();
    Reported = 0;  // every opening starts with an empty buffer
    SerialPort->SetRThreshold(ReceiveThreshold);
    // Whatever came before this request is not its reply; the traffic still saw it arrive.
    ReportArrivals(Step.Discard());
    Reported = 0;
    return true;
}

void Poller::ReportNotOpened(std::uint8_t To) {
    EndOpenExchange(modbus::ExchangeEnd::CutShort);
    Address = To;
    PortPath = SerialPort->Device();
    Baud = SerialPort->Settings().Baud;
    Now = State::AwaitingReply;
    Finish(modbus::ExchangeEnd::NotOpened, {}, std::nullopt);
}

void Poller::PortDown(bool Lost) {
    if (!Down.SinceMs) {
        Down.SinceMs = QDateTime::currentMSecsSinceEpoch();
        Down.Lost = Lost;
        ++Down.Count;
    }
}

void Poller::PortUp() {
    if (Down.SinceMs) {
        const qint64 LastedMs = Down.OngoingMs(QDateTime::currentMSecsSinceEpoch());
        Down.TotalMs += LastedMs;
        Down.LongestMs = std::max(Down.LongestMs, LastedMs);
        Down.SinceMs.reset();
    }
}

bool Poller::Send(std::uint8_t To) {
    // On a port left open since the last request the earlier exchange ends here.
    EndOpenExchange(modbus::ExchangeEnd::CutShort);
    Address = To;
    PortPath = SerialPort->Device();
    Baud = SerialPort->Settings().Baud;
    Pieces.clear();
    Received.clear();
    if (!Step.Write(To)) {
        // Sent as far as the master can tell, and failed: the counts still add up.
        Counts.CountRequest();
        Now = State::AwaitingReply;
        Finish(modbus::ExchangeEnd::NotWritten, {}, std::nullopt);
        return false;
    }
    WrittenAtNs = Clock.nsecsElapsed();
    Now = State::AwaitingReply;
    Counts.CountRequest();
    Timer.start(ResponseTimeoutMs);
    emit LineActivity(LineEvent{LineEvent::Direction::Request, Step.Request(), WrittenAtNs,
                                WallClockUs(), SerialPort->Transaction()});
    return true;
}

void Poller::ResetStatistics() {
    Counts = {};
    if (ExchangeOpen()) {
        Counts.CountRequest();  // its end will be counted among the new counts
    }
    Last.reset();
    emit StatisticsChanged();
}

void Poller::StartAfresh() {
    InFlightFromBefore = ExchangeOpen();
    UnansweredWrittenAtNs.reset();
    LongestCertainMs.reset();
    Counts.LastMs.reset();
    Counts.MinMs.reset();
    Counts.MaxMs.reset();
    Counts.TotalMs = 0;
    Counts.Timed = 0;
    Last.reset();
    PortUp();
    Down.Reason.clear();
    emit StatisticsChanged();
}

void Poller::ReportArrivals(const QByteArray& Waiting) {
    if (Waiting.size() <= Reported) {
        return;
    }
    const qint64 AtNs = Clock.nsecsElapsed();
    if (Now != State::Idle) {
        const qint64 SinceNs = Now == State::AwaitingReply ? WrittenAtNs : LastArrivalNs;
        Pieces.append(ReplyPiece{static_cast<int>(Reported),
                                 static_cast<double>(AtNs - SinceNs) / 1e6});
        if (Now == State::AwaitingReply) {
            FirstArrivalNs = AtNs;
        }
        Now = State::Receiving;
        LastArrivalNs = AtNs;
        Received += Waiting.mid(Reported);
        Timer.start(ReplyWaitMs());
    }
    const QByteArray Arrived = Waiting.mid(Reported);
    Reported = Waiting.size();  // before anyone is told: a listener may end the exchange
    emit LineActivity(LineEvent{LineEvent::Direction::Reply, Arrived, AtNs, WallClockUs()});
}

void Poller::BytesArrived() {
    if (SerialPort->InBufferCount() > Reported) {
        ReportArrivals(SerialPort->Peek());
    }
}

// A device lost between exchanges is told by the next opening; only an exchange it cut short is
// one that failed.
void Poller::PortLost(const QString& Why) {
    Down.Reason = Why;
    PortDown(/*Lost=*/true);
    if (ExchangeOpen()) {
        Finish(modbus::ExchangeEnd::PortLost, {}, std::nullopt);
    }
}

void Poller::DataReceived() {
    const QByteArray Input = SerialPort->Input();
    ReportArrivals(Input);
    Reported = 0;
    // Bytes that came with no request pending are nobody's echo, whatever the last one was.
    const bool Echoed = ExchangeOpen() && StartsWithEcho();
    const qsizetype ReadBefore = Received.size() - Input.size();
    const qsizetype Echo =
        Echoed ? std::clamp<qsizetype>(Step.Request().size() - ReadBefore, 0, Input.size()) : 0;
    const ReceivedRead Read = ReadOf(Input, Echo);
    emit ReceiveEvent(Read);
    // Behind an echo the reply may still be coming: the read the form took held the echo and
    // the reply's first bytes only. The exchange then ends at the line's silence.
    const bool WholeBehindEcho = Received.size() - Step.Request().size() >=
                                 static_cast<qsizetype>(modbus::StatusReplyLength);
    if (ExchangeOpen() && !Received.isEmpty() && (!Echoed || WholeBehindEcho)) {
        // A later read behind an echo holds the reply's end only: its decoding is not the reply's.
        const bool FromReplyStart = ReadBefore + Echo == (Echoed ? Step.Request().size() : 0);
        Finish(modbus::ExchangeEnd::Judged, Received,
               MillisecondsSinceWritten(Clock.nsecsElapsed()), Read.Reply.has_value(),
               FromReplyStart ? Read.Reply : std::nullopt);
    } else if (Read.Reply) {
        Shown = ShownReadings{QDateTime::currentMSecsSinceEpoch(), std::nullopt};
        emit StatisticsChanged();
    }
}

// A reply that tells its length is whole once that many bytes are in, whatever pauses a gateway
// or a driver put between them: it is judged from the event loop's next turn, so that a receive
// event raised by the same bytes reads them first. On a line that repacks bytes, a reply that
// has told its length is waited for until the response timeout, not judged at a pause; on a
// wire, and where the bytes tell nothing, the line's silence ends it.
int Poller::ReplyWaitMs() const {
    if (ReplyIsWhole()) {
        return 0;
    }
    const QByteArray Reply = StartsWithEcho() ? Received.mid(Step.Request().size()) : Received;
    const std::optional<std::size_t> Told = modbus::ExpectedReplyLength(AsBytes(Reply), Address);
    if (Told && SerialPort->RepacksBytes()) {
        const auto SinceWritten = static_cast<int>(MillisecondsSinceWritten(Clock.nsecsElapsed()));
        return std::max(1, ResponseTimeoutMs - SinceWritten);
    }
    return ReplySilenceMs(Baud, SerialPort->ReplySilenceFloorMs());
}

bool Poller::ReplyIsWhole() const {
    const QByteArray Reply = StartsWithEcho() ? Received.mid(Step.Request().size()) : Received;
    const std::optional<std::size_t> Told = modbus::ExpectedReplyLength(AsBytes(Reply), Address);
    return Told && static_cast<std::size_t>(Reply.size()) >= *Told;
}

bool Poller::StartsWithEcho() const {
    const QByteArray& Request = Step.Request();
    return !Request.isEmpty() && Received.size() >= Request.size() &&
           Received.startsWith(Request);
}

void Poller::Release() {
    BytesArrived();  // what came so far belongs to the exchange, and the traffic sees it
    if (Now == State::Receiving && ReplyIsWhole()) {
        Finish(modbus::ExchangeEnd::Judged, Received, MillisecondsSinceWritten(LastArrivalNs));
    } else if (ExchangeOpen()) {
        // Silence so far, or part of a reply: the device was not given its time, and what it
        // would have said is nobody's to judge.
        Finish(modbus::ExchangeEnd::Released, {}, std::nullopt);
    }
    if (SerialPort->PortOpen()) {
        SerialPort->SetPortOpen(false);
    }
}

void Poller::SetConnectInBackground(bool Background) {
    SerialPort->SetConnectInBackground(Background);
}

void Poller::SetConnectTimeoutMs(int Milliseconds) {
    SerialPort->SetConnectTimeoutMs(Milliseconds);
}

void Poller::CancelConnecting() {
    SerialPort->CancelConnecting();
}

serial::SerialPort& Poller::Lend() {
    Release();
    return *SerialPort;
}

void Poller::ReleaseConnection() {
    Release();
    SerialPort->EndKeptConnection();
}

// Only the poller closes the port; a close it did not begin is no silence of the device either.
void Poller::AboutToClose() {
    EndOpenExchange(ClosingForNextSend ? modbus::ExchangeEnd::CutShort
                                       : modbus::ExchangeEnd::Released);
}

// What came so far is the reply; nothing at all is no reply, for the reason given.
void Poller::EndOpenExchange(modbus::ExchangeEnd Silent) {
    if (Now == State::Receiving) {
        Finish(modbus::ExchangeEnd::Judged, Received, MillisecondsSinceWritten(LastArrivalNs));
    } else if (Now == State::AwaitingReply) {
        Finish(Silent, {}, std::nullopt);
    }
}

double Poller::MillisecondsSinceWritten(qint64 AtNs) const {
    return static_cast<double>(AtNs - WrittenAtNs) / 1e6;
}

// A device slower than the poll interval answers each request after the next one went out, and
// its reply then looks like a quick answer to that next one. Nothing in the bytes tells them
// apart: the reply is called uncertain while an earlier request is young enough to be answered,
// unless the device's measured turnaround fits this reply and not that one.
bool Poller::MayAnswerEarlier(qint64 ArrivalNs) const {
    if (!UnansweredWrittenAtNs) {
        return false;
    }
    const double EarlierMs = static_cast<double>(ArrivalNs - *UnansweredWrittenAtNs) / 1e6;
    if (EarlierMs >= ResponseTimeoutMs) {
        return false;
    }
    if (LongestCertainMs) {
        const double Limit = *LongestCertainMs + TurnaroundSlackMs;
        if (MillisecondsSinceWritten(ArrivalNs) <= Limit && EarlierMs > Limit) {
            return false;
        }
    }
    return true;
}

void Poller::Finish(modbus::ExchangeEnd End, const QByteArray& Bytes,
                    std::optional<double> ResponseMs, bool FillsBoxes,
                    const std::optional<modbus::StatusReply>& ReadReply) {
    Timer.stop();
    const bool Written =
        End != modbus::ExchangeEnd::NotWritten && End != modbus::ExchangeEnd::NotOpened;

    ExchangeOutcome Outcome;
    const qint64 FinishedAtMs = QDateTime::currentMSecsSinceEpoch();
    Outcome.FinishedAt = QDateTime::fromMSecsSinceEpoch(FinishedAtMs);
    Outcome.FinishedAtMs = FinishedAtMs;
    Outcome.PortPath = PortPath.isEmpty() ? SerialPort->Device() : PortPath;
    Outcome.Baud = Baud;
    Outcome.Address = Address;
    Outcome.End = End;
    Outcome.LineNotes = std::exchange(LineNotes, {});
    if (End == modbus::ExchangeEnd::NotOpened) {
        Outcome.PortProblem = Down.Reason;
    }
    std::optional<modbus::StatusReply> Decoded = ReadReply;
    if (End == modbus::ExchangeEnd::Judged) {
        Outcome.Bytes = Bytes;
        Outcome.Echo = StartsWithEcho();
        const QByteArray Reply = Outcome.Echo ? Bytes.mid(Step.Request().size()) : Bytes;
        Outcome.Check = modbus::CheckStatusReply(AsBytes(Reply), Address);
        // The boxes are yet to show a reply the receive event read only the echo and the
        // beginning of.
        if (!Decoded && (Outcome.Check.IsGood() || (Outcome.Echo && !FillsBoxes))) {
            Decoded = ReadOf(Reply).Reply;
        }
        Outcome.Uncertain = MayAnswerEarlier(FirstArrivalNs);
        if (!Outcome.Uncertain) {
            Outcome.ResponseMs = ResponseMs;
        }
        if (Outcome.Check.IsGood()) {
            Outcome.Reply = Decoded;
        }
        Outcome.Pieces = Pieces;
    }
    Now = State::Idle;

    const bool FromBefore = std::exchange(InFlightFromBefore, false);
    if (Written && !FromBefore) {
        const bool LeftUnanswered = End == modbus::ExchangeEnd::CutShort ||
                                    End == modbus::ExchangeEnd::Released || Outcome.Uncertain;
        UnansweredWrittenAtNs =
            LeftUnanswered ? std::optional<qint64>(WrittenAtNs) : std::nullopt;
    }
    if (Outcome.IsGood() && Outcome.ResponseMs && !FromBefore) {
        LongestCertainMs = std::max(LongestCertainMs.value_or(0), *Outcome.ResponseMs);
    }
    Counts.Count(End, Outcome.Check, FromBefore ? std::nullopt : Outcome.ResponseMs, FinishedAtMs);
    Last = Outcome;
    if (End == modbus::ExchangeEnd::Judged && Outcome.Echo && !FillsBoxes && Decoded) {
        // The receive event read the echo and the reply's beginning; the rest came after it.
        emit ReplyBehindEcho(*Decoded);
        FillsBoxes = true;
    }
    if (FillsBoxes) {
        Shown = ShownReadings{FinishedAtMs, Outcome};
    }
    emit Finished(Outcome);
    emit StatisticsChanged();
}

}  // namespace exchange

#include "link/scanner.h"

#include <algorithm>
#include <chrono>

#include "link/exchange_outcome.h"
#include "modbus/line_timing.h"
#include "serial/serial_port.h"

namespace exchange {
namespace {

using std::chrono::nanoseconds;

// Rounds up, so a timer set from it is not set short of the wait: 126.354 ms becomes 127, not 126.
int CeilMs(nanoseconds Duration) {
    return static_cast<int>((Duration.count() + 999'999) / 1'000'000);
}

// Bytes that end a try at once: an exception reply, or the length of a status reply, with a good
// CRC either way. Anything else waits for the line to fall silent.
bool WholeFrame(const QByteArray& Bytes) {
    const std::span<const std::uint8_t> View(reinterpret_cast<const std::uint8_t*>(Bytes.data()),
                                             static_cast<std::size_t>(Bytes.size()));
    // The size is tested before View[1] and first() reach into the bytes. The CRC covers the
    // leading bytes only, so a frame with more bytes behind it still counts as whole.
    if (View.size() >= modbus::ExceptionReplyLength && (View[1] & modbus::ExceptionFlag) != 0 &&
        modbus::HasValidCRC(View.first(modbus::ExceptionReplyLength))) {
        return true;
    }
    return View.size() >= modbus::StatusReplyLength &&
           modbus::HasValidCRC(View.first(modbus::StatusReplyLength));
}

// An adapter that hands back what it sends (half-duplex RS-485 without echo suppression) puts the
// request before the reply; the poller judges what comes behind it, and so does the scan.
bool StartsWithEcho(const QByteArray& Received, const QByteArray& Request) {
    return !Request.isEmpty() && Received.size() >= Request.size() && Received.startsWith(Request);
}

QString Readings(const modbus::StatusReply& Reply) {
    const auto Reading = [](std::uint16_t Raw) {
        return QString::fromStdString(modbus::FormatReading(Raw, "."));
    };
    return Scanner::tr("A %1 · B %2 · C %3 · Max %4")
        .arg(Reading(Reply.PhaseA), Reading(Reply.PhaseB), Reading(Reply.PhaseC),
             Reading(Reply.MaxReading));
}

}  // namespace

QString FindingWords(const ScanFinding& Finding) {
    switch (Finding.What) {
        case ScanFinding::Kind::Garbled:
            return Scanner::tr("something answers at %1, garbled: another speed or parity?")
                .arg(SettingName(Finding.Try.Baud, Finding.Try.Parity));
        case ScanFinding::Kind::OtherAddress:
            return Scanner::tr(
                       "a reply from address %1 to a request for %2: a late reply, or a "
                       "device that answers more than its own address")
                .arg(Finding.Address)
                .arg(Finding.Try.Address);
        case ScanFinding::Kind::Reply:
            break;
    }
    ExchangeOutcome Outcome;
    Outcome.End = modbus::ExchangeEnd::Judged;
    Outcome.Check = Finding.Check;
    Outcome.ResponseMs = Finding.ResponseMs;
    Outcome.Echo = Finding.Echo;
    QString Words = TranslatedVerdictWords(Outcome);
    if (Finding.Reply) {
        Words += QStringLiteral(": ") + Readings(*Finding.Reply);
    }
    return Words;
}

// Empty for a garble too, since that names no device whose setting could be changed.
QString FormNote(const ScanFinding& Finding) {
    if (!Finding.IsDevice() || Finding.FormCanPoll()) {
        return {};
    }
    return Scanner::tr(
        "the form polls 4800 or 9600 baud, 8N1 only: the device's own setting must "
        "change to one of those");
}

QString FindingLine(const ScanFinding& Finding) {
    QString Line = Finding.IsDevice() ? Scanner::tr("address %1 at %2: %3")
                                            .arg(Finding.Address)
                                            .arg(SettingName(Finding.Try.Baud, Finding.Try.Parity),
                                                 FindingWords(Finding))
                                      : FindingWords(Finding);
    if (const QString Note = FormNote(Finding); !Note.isEmpty()) {
        Line += QStringLiteral(" (") + Note + QLatin1Char(')');
    }
    return Line;
}

// Spelled out rather than left to a plural form: a program without an English translation
// would say "1 tries".
QString TriesWords(qint64 Count) {
    return Count == 1 ? Scanner::tr("1 try") : Scanner::tr("%1 tries").arg(Count);
}

QString DurationWords(qint64 Ms) {
    if (Ms < 10'000) {
        return Scanner::tr("%1 s").arg(QString::number(double(Ms) / 1000, 'f', 1));
    }
    // Rounded up before the unit is chosen: 59,001 ms is 60 seconds and reads "1 min 0 s", not "60
    // s".
    const qint64 Seconds = (Ms + 999) / 1000;
    if (Seconds < 60) {
        return Scanner::tr("%1 s").arg(Seconds);
    }
    if (Seconds < 3600) {
        return Scanner::tr("%1 min %2 s").arg(Seconds / 60).arg(Seconds % 60);
    }
    return Scanner::tr("%1 h %2 min").arg(Seconds / 3600).arg(Seconds / 60 % 60);
}

Scanner::Scanner(serial::SerialPort& ScannedPort, QObject* Parent)
    : QObject(Parent), Port(ScannedPort), Step(ScannedPort) {
    Timer.setSingleShot(true);
    // Coarse timers may fire 5 % late; at 115200 baud a whole try is a few milliseconds.
    Timer.setTimerType(Qt::PreciseTimer);
    connect(&Timer, &QTimer::timeout, this, &Scanner::TimerExpired);
    connect(&Port, &serial::SerialPort::BytesArrived, this, &Scanner::BytesArrived);
    connect(&Port, &serial::SerialPort::PortLost, this, &Scanner::PortLost);
    // From the event loop: the port tells it from within its socket's report.
    connect(&Port, &serial::SerialPort::ConnectEnded, this, &Scanner::ConnectEnded,
            Qt::QueuedConnection);
}

// Closes the port without going through Finish, so no Finished is emitted from an object being
// destroyed.
Scanner::~Scanner() {
    if (Active) {
        Timer.stop();
        Port.SetPortOpen(false);
    }
}

bool Scanner::Start(const ScanOptions& Options) {
    if (Active) {
        return false;
    }
    Chosen = Options;
    Tries = PlanScan(Options);
    LeftAfterMs.assign(Tries.size(), 0);
    qint64 Left = 0;
    for (std::size_t At = Tries.size(); At-- > 0;) {
        LeftAfterMs[At] = Left;
        Left += CeilMs(TryWait(Tries[At].Baud, Options.Patient));
    }

    Port.SetPortOpen(false);
    Port.SetRThreshold(0);
    SettingsInForce = LineSettingsOf(Tries.empty() ? ScanTry{} : Tries.front());
    Port.SetSettings(SettingsInForce);
    CancelAsked = false;
    StoppedAtFirst = false;
    Index = 0;
    Reported.clear();
    Devices = 0;
    FloorNs = 0;
    if (!Port.SetPortOpen(true)) {
        if (Port.OpenFailure() != serial::OpenError::Connecting) {
            return false;
        }
        // A gateway's connection is being made: the scan begins when it is up.
        Active = true;
        Now = State::Connecting;
        Clock.start();
        return true;
    }
    Begin();
    return true;
}

void Scanner::ConnectEnded() {
    if (Now != State::Connecting) {
        return;
    }
    if (!Port.SetPortOpen(true)) {
        Finish(Port.OpenFailureText());
        return;
    }
    Begin();
}

void Scanner::Begin() {
    Active = true;
    Now = State::Pausing;
    Clock.start();
    // Begun from the event loop, so that whoever started it hears of the first try.
    Timer.start(0);
}

void Scanner::Cancel() {
    if (!Active) {
        return;
    }
    CancelAsked = true;
    if (Now == State::Connecting) {
        Port.CancelConnecting();
        Finish();
    } else if (Now == State::Pausing) {
        Finish();
    }
}

void Scanner::NextTry() {
    if (CancelAsked || Index >= Tries.size()) {
        Finish();
        return;
    }
    const ScanTry Try = Tries[Index];
    const serial::LineSettings Settings = LineSettingsOf(Try);
    if (Settings != SettingsInForce) {
        Port.SetSettings(Settings);
        SettingsInForce = Settings;
    }
    Step.Discard();  // what came before this request is no answer to it
    Received.clear();
    const nanoseconds Wait = TryWait(Try.Baud, Chosen.Patient);
    // In flight from here: a Cancel() on hearing of it lets it go out and be judged.
    Now = State::AwaitingReply;
    emit Trying(static_cast<int>(Index), static_cast<int>(Tries.size()), Try,
                LeftAfterMs[Index] + CeilMs(Wait));
    if (!Active) {
        return;
    }

    if (!Step.Write(Try.Address)) {
        if (Active) {
            Finish(Port.OutputError());
        }
        return;
    }
    WrittenAtNs = Clock.nsecsElapsed();
    WaitEndsNs = WrittenAtNs + Wait.count();
    FloorNs += Wait.count();
    Timer.start(CeilMs(Wait));
}

void Scanner::BytesArrived() {
    if (Now != State::AwaitingReply && Now != State::Receiving) {
        return;  // left for the next try to throw away
    }
    Received += Port.Input();
    if (Received.isEmpty()) {
        return;
    }
    LastArrivalNs = Clock.nsecsElapsed();
    // A line that never falls silent is judged once a try's wait has passed twice over.
    const bool Overlong = LastArrivalNs - WrittenAtNs > 2 * (WaitEndsNs - WrittenAtNs);
    const QByteArray& Echo = Step.Request();
    const bool WholeBehindEcho =
        StartsWithEcho(Received, Echo) && WholeFrame(Received.mid(Echo.size()));
    if (WholeFrame(Received) || WholeBehindEcho || Overlong) {
        Timer.stop();
        Judge();
        return;
    }
    Now = State::Receiving;
    // Never less than the line's floor: a USB adapter hands a reply over in pieces up to 16 ms
    // apart, a gateway in segments as it likes, and a pause between two is not the end of it.
    nanoseconds Silence = std::max<nanoseconds>(
        std::chrono::milliseconds(Port.ReplySilenceFloorMs()),
        modbus::FrameSilence(static_cast<std::uint32_t>(Tries[Index].Baud), BitsPerScanCharacter));
    if (Received == Echo) {
        // The echo comes at once; the device behind it has the try's whole turnaround still.
        Silence = std::max(Silence, nanoseconds(WaitEndsNs - LastArrivalNs));
    }
    Timer.start(CeilMs(Silence));
}

void Scanner::TimerExpired() {
    switch (Now) {
        case State::AwaitingReply:
            ++Index;  // nothing came
            NextTry();
            break;
        case State::Receiving:
            Judge();
            break;
        case State::Pausing:
            NextTry();
            break;
        case State::Connecting:
        case State::Idle:
            break;
    }
}

void Scanner::PortLost() {
    if (Active) {
        Finish(tr("Port lost"));
    }
}

void Scanner::Judge() {
    const ScanTry Try = Tries[Index];
    const std::span<const std::uint8_t> View(
        reinterpret_cast<const std::uint8_t*>(Received.constData()),
        static_cast<std::size_t>(Received.size()));
    ScanFinding Finding;
    Finding.Try = Try;
    Finding.Address = Try.Address;
    Finding.ResponseMs = MillisecondsSinceWritten(LastArrivalNs);
    Finding.Echo = StartsWithEcho(Received, Step.Request());
    const std::span<const std::uint8_t> Reply =
        Finding.Echo ? View.subspan(modbus::RequestFrame{}.size()) : View;
    Finding.Check = modbus::CheckStatusReply(Reply, Try.Address);
    Finding.Bytes = Received;
    if (Finding.Echo && Reply.empty()) {
        // The request handed back and nothing behind it: no device answered this try.
        Next(Try);
        return;
    }
    switch (Finding.Check.Verdict) {
        case modbus::ReplyVerdict::Good:
        case modbus::ReplyVerdict::GoodWithExtra:
            Finding.Reply = modbus::DecodeStatusReply(Reply);
            break;
        case modbus::ReplyVerdict::Exception:
        case modbus::ReplyVerdict::WrongFunction:
        case modbus::ReplyVerdict::WrongByteCount:
            break;  // a whole frame from the address asked: a device, whatever it says
        case modbus::ReplyVerdict::WrongAddress:
            Finding.What = ScanFinding::Kind::OtherAddress;
            Finding.Address = Finding.Check.Address;
            break;
        case modbus::ReplyVerdict::NothingReceived:
        case modbus::ReplyVerdict::TooShort:
        case modbus::ReplyVerdict::BadCRC:
            Finding.What = ScanFinding::Kind::Garbled;
            break;
    }
    Report(std::move(Finding));
    Next(Try);
}

void Scanner::Next(const ScanTry& Try) {
    ++Index;
    if (!Active) {
        return;
    }
    if (CancelAsked) {
        Finish();
        return;
    }
    // The line must be silent for 3.5 characters between two frames.
    Now = State::Pausing;
    Timer.start(
        CeilMs(modbus::FrameSilence(static_cast<std::uint32_t>(Try.Baud), BitsPerScanCharacter)));
}

void Scanner::Report(ScanFinding Finding) {
    const QString Setting =
        QStringLiteral("%1/%2").arg(Finding.Try.Baud).arg(static_cast<int>(Finding.Try.Parity));
    const QString Key = Finding.IsDevice()
                            ? QStringLiteral("device %1 at %2").arg(Finding.Address).arg(Setting)
                            : QStringLiteral("garbled at %1").arg(Setting);
    if (Reported.contains(Key)) {
        return;
    }
    Reported.insert(Key);
    if (Finding.IsDevice()) {
        ++Devices;
        if (Chosen.StopAtFirst) {
            StoppedAtFirst = true;
            CancelAsked = true;  // the try is judged; the next one is not made
        }
    }
    emit Found(Finding);
}

void Scanner::Finish(const QString& Failure) {
    Timer.stop();
    Now = State::Idle;
    Active = false;
    Port.SetPortOpen(false);
    ScanSummary Summary;
    Summary.TriesPlanned = static_cast<int>(Tries.size());
    Summary.TriesMade = static_cast<int>(Index);
    Summary.FloorMs = FloorNs / 1'000'000;
    Summary.PlannedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                            PlannedDuration(Tries, Chosen.Patient))
                            .count();
    Summary.ElapsedMs = Clock.elapsed();
    Summary.DevicesFound = Devices;
    Summary.StoppedAtFirst = StoppedAtFirst;
    Summary.Cancelled = CancelAsked && !StoppedAtFirst && Index < Tries.size();
    Summary.Failure = Failure;
    emit Finished(Summary);
}

double Scanner::MillisecondsSinceWritten(qint64 AtNs) const {
    return static_cast<double>(AtNs - WrittenAtNs) / 1e6;
}

}  // namespace exchange

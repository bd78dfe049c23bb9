#include "serial/tcp_line.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QStringList>

#ifdef Q_OS_WIN
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <sys/socket.h>
#endif

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "logging/categories.h"

namespace serial {
namespace {

// A wait as a technician reads it: "2 s", "300 ms".
QString Duration(int Milliseconds) {
    return Milliseconds % 1000 == 0 ? QStringLiteral("%1 s").arg(Milliseconds / 1000)
                                    : QStringLiteral("%1 ms").arg(Milliseconds);
}

// The resolver's words for why a name has no address. Windows' gai_strerror is a macro for the
// wide gai_strerrorW in a Unicode build.
QString ResolverProblem(int Code) {
#ifdef Q_OS_WIN
    return QString::fromWCharArray(::gai_strerrorW(Code));
#else
    return QString::fromLocal8Bit(::gai_strerror(Code));
#endif
}

#ifdef Q_OS_WIN
// Windows' resolver answers nothing but WSANOTINITIALISED before Winsock is started, and Qt's
// network module, which starts it, is loaded only with the gateway's connection, after the
// lookup. Started once, kept to the end.
void StartWinsock() {
    static const bool Started = [] {
        WSADATA Data{};
        return ::WSAStartup(MAKEWORD(2, 2), &Data) == 0;
    }();
    (void)Started;
}
#endif

struct Lookup {
    std::mutex Lock;
    std::condition_variable Done;
    bool Finished = false;
    QStringList Addresses;  // numeric
    QString Problem;  // why the name has no address, when it has none
    // Called under Lock once the lookup is over, unless cleared before: a connection made in the
    // background hears of the result so, and one given up clears it.
    std::function<void()> Notify;
};

// The addresses of a host name, told to Notify when known. The C library's lookup
// cannot be cut short, and one asking a name server that does not answer takes 10 s or more;
// Qt's own blocking lookup waits for it whatever the connect timeout says. So the lookup runs on
// a thread of its own, which is left to finish alone when the deadline passes first; it holds
// nothing of the line's, only the result it shares, and nothing of Qt's that program exit could
// take from under it. A line waiting in the background is told through Notify, which the line
// clears, under the same lock, before it goes.
std::shared_ptr<Lookup> StartLookUp(const QString& Host, std::function<void()> Notify) {
    auto Result = std::make_shared<Lookup>();
#ifdef Q_OS_WIN
    StartWinsock();
#endif
    Result->Notify = std::move(Notify);
    std::thread([Result, Name = Host.toUtf8()] {
        addrinfo Hints{};
        Hints.ai_family = AF_UNSPEC;
        Hints.ai_socktype = SOCK_STREAM;
        addrinfo* Found = nullptr;
        const int Code = ::getaddrinfo(Name.constData(), nullptr, &Hints, &Found);
        QStringList Addresses;
        QString Problem;
        if (Code != 0) {
            Problem = ResolverProblem(Code);
        } else {
            for (const addrinfo* Entry = Found; Entry != nullptr; Entry = Entry->ai_next) {
                char Numeric[NI_MAXHOST] = {};
                if (::getnameinfo(Entry->ai_addr, static_cast<socklen_t>(Entry->ai_addrlen),
                                  Numeric, sizeof Numeric, nullptr, 0, NI_NUMERICHOST) != 0) {
                    continue;
                }
                const QString Address = QString::fromLatin1(Numeric);
                if (!Addresses.contains(Address)) {
                    Addresses += Address;
                }
            }
            ::freeaddrinfo(Found);
        }
        const std::lock_guard Guard(Result->Lock);
        Result->Addresses = Addresses;
        Result->Problem = Problem;
        Result->Finished = true;
        Result->Done.notify_all();
        if (Result->Notify) {
            Result->Notify();
            Result->Notify = nullptr;
        }
    }).detach();
    return Result;
}

// The same, waiting until Deadline at the most.
std::shared_ptr<Lookup> LookUp(const QString& Host, QDeadlineTimer Deadline) {
    auto Result = StartLookUp(Host, {});
    std::unique_lock Guard(Result->Lock);
    Result->Done.wait_for(Guard, std::chrono::milliseconds(Deadline.remainingTime()),
                          [&] { return Result->Finished; });
    return Result;
}

QString TimedOutWords(int Milliseconds) {
    return QStringLiteral("no answer within %1").arg(Duration(Milliseconds));
}

}  // namespace

// The lookup a background connection waits for; its thread may outlive the line.
struct TcpLine::BackgroundLookup {
    std::shared_ptr<Lookup> Of;
    QString Host;

    // From now on the lookup's thread tells nobody.
    void Abandon() const {
        const std::lock_guard Guard(Of->Lock);
        Of->Notify = nullptr;
    }
};

TcpLine::TcpLine(QObject* Parent) : Line(Parent) {
    Deadline.setSingleShot(true);
    connect(&Deadline, &QTimer::timeout, this, [this] {
        if (Pending == Phase::LookingUp) {
            EndConnecting(
                {OpenError::TimedOut, QStringLiteral("the name %1 was not looked up within %2")
                                          .arg(Looking->Host, Duration(ConnectTimeoutMs))});
        } else if (Pending == Phase::Connecting) {
            EndConnecting({OpenError::TimedOut, TimedOutWords(ConnectTimeoutMs)});
        }
    });
}

// The socket tells nothing once it is being destroyed; a lookup still running must not tell
// the line either.
TcpLine::~TcpLine() {
    if (Looking) {
        Looking->Abandon();
    }
}

void TcpLine::SetDevice(const QString& Device) {
    if (Device != DeviceName) {
        Disconnect();
        DeviceName = Device;
        Framed.clear();
        Mbap = IsModbusTcpDevice(Device) ? std::optional<ModbusTcpFraming>(std::in_place)
                                         : std::nullopt;
        Telnet =
            IsRfc2217Device(Device) ? std::optional<telnet::Decoder>(std::in_place) : std::nullopt;
    }
}

LineOpening TcpLine::Open(const LineSettings& Settings) {
    if (Opened) {
        return {OpenError::Busy, QStringLiteral("the line is already open")};
    }
    // What waits on a new connection is no tail of an earlier reply: a server's greeting (a
    // Telnet server's negotiations), kept for whoever opened the line to read.
    if (Connected() && !Fresh) {
        DropWaiting();
    }
    // Gone while the line was closed, or never up: connect now.
    if (!Connected() && InBackground) {
        if (Untold) {
            const LineOpening Failure = *Untold;
            Untold.reset();
            return Failure;
        }
        if (Pending == Phase::Idle) {
            const LineOpening Started = StartConnecting();
            if (Started.Error != OpenError::Connecting) {
                return Started;
            }
        }
        return {OpenError::Connecting,
                QStringLiteral("connecting, %1 at most").arg(Duration(ConnectTimeoutMs))};
    }
    if (!Connected()) {
        const LineOpening Connection = Connect();
        if (Connection.Error != OpenError::None) {
            return Connection;
        }
    }
    LastWriteError.clear();
    Opened = true;
    if (Telnet) {
        SetRemoteLine(Settings);
    }
    if (std::exchange(Fresh, false)) {
        // Told from the event loop, as bytes that come are.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (Socket && Socket->BytesAvailable() > 0) {
                    OnReadyRead();
                }
            },
            Qt::QueuedConnection);
    }
    return {};
}

void TcpLine::Apply(const LineSettings& Settings) {
    if (Telnet && Opened) {
        SetRemoteLine(Settings);
    }
}

LineOpening TcpLine::Connect() {
    const ParsedNetworkDevice Parsed = ParseNetworkDevice(DeviceName);
    if (!Parsed.Device) {
        return {OpenError::Other, Parsed.Error};
    }
    const QDeadlineTimer Deadline(ConnectTimeoutMs);
    const QString TimedOutReason = TimedOutWords(ConnectTimeoutMs);

    if (const LineOpening Made = MakeSocket(); Made.Error != OpenError::None) {
        return Made;
    }

    QStringList Addresses;
    if (Parsed.Device->IsAddress) {
        Addresses = {Parsed.Device->Host};
    } else {
        const std::shared_ptr<Lookup> Found = LookUp(Parsed.Device->Host, Deadline);
        const std::lock_guard Guard(Found->Lock);
        if (!Found->Finished) {
            return {OpenError::TimedOut, QStringLiteral("the name %1 was not looked up within %2")
                                             .arg(Parsed.Device->Host, Duration(ConnectTimeoutMs))};
        }
        if (Found->Addresses.isEmpty()) {
            return {OpenError::HostNotFound, Found->Problem};
        }
        Addresses = Found->Addresses;
    }

    // A name may stand for several addresses ("localhost" for ::1 and 127.0.0.1); a gateway
    // listens on one of them.
    LineOpening Failure{OpenError::TimedOut, TimedOutReason};
    Connecting = true;
    for (const QString& Address : Addresses) {
        const qint64 Remaining = Deadline.remainingTime();
        if (Remaining <= 0) {
            Failure = {OpenError::TimedOut, TimedOutReason};
            break;
        }
        Socket->Abort();
        Socket->ConnectTo(Address, Parsed.Device->Port);
        if (Socket->WaitForConnected(static_cast<int>(Remaining))) {
            Connecting = false;
            LostReported = false;
            Fresh = true;
            Socket->SendAtOnce();
            StartTelnet();
            return {};
        }
        Failure = Socket->LastError() == OpenError::TimedOut
                      ? LineOpening{OpenError::TimedOut, TimedOutReason}
                      : LineOpening{Socket->LastError(), Socket->ErrorText()};
    }
    Socket->Abort();
    Connecting = false;
    return Failure;
}

LineOpening TcpLine::MakeSocket() {
    if (!Socket) {
        QString Why;
        Socket = NewGatewaySocket(
            {[this] { OnReadyRead(); }, [this] { OnConnected(); },
             [this](OpenError Error) { OnFailed(Error); }, [this] { OnDisconnected(); }},
            Why);
        if (!Socket) {
            return {OpenError::Other, Why};
        }
    }
    return {};
}

// The same steps as Connect's, each begun from the event loop and ended by what the lookup's
// thread, the socket or the deadline tells.
LineOpening TcpLine::StartConnecting() {
    const ParsedNetworkDevice Parsed = ParseNetworkDevice(DeviceName);
    if (!Parsed.Device) {
        return {OpenError::Other, Parsed.Error};
    }
    if (const LineOpening Made = MakeSocket(); Made.Error != OpenError::None) {
        return Made;
    }
    ++Attempt;
    PortNumber = Parsed.Device->Port;
    Addresses.clear();
    NextAddress = 0;
    LastFailure = {OpenError::TimedOut, TimedOutWords(ConnectTimeoutMs)};
    Connecting = true;  // what the socket tells meanwhile is the attempt's, not a lost line
    Deadline.start(ConnectTimeoutMs);
    if (Parsed.Device->IsAddress) {
        Addresses = {Parsed.Device->Host};
        Pending = Phase::Connecting;
        ConnectNextAddress();
        return {OpenError::Connecting, {}};
    }
    Pending = Phase::LookingUp;
    auto Which = std::make_shared<BackgroundLookup>();
    Which->Host = Parsed.Device->Host;
    Looking = Which;
    // Runs on the lookup's thread, under the lookup's lock: the line is alive for as long as it
    // may be called (the line abandons the lookup before it goes), and an event posted to it is
    // dropped if the line goes before it is delivered.
    Which->Of = StartLookUp(Parsed.Device->Host, [this, This = Attempt] {
        QMetaObject::invokeMethod(
            this,
            [this, This] {
                if (Pending == Phase::LookingUp && Attempt == This) {
                    LookedUp();
                }
            },
            Qt::QueuedConnection);
    });
    return {OpenError::Connecting, {}};
}

void TcpLine::LookedUp() {
    QStringList Found;
    QString Problem;
    {
        const std::lock_guard Guard(Looking->Of->Lock);
        Found = Looking->Of->Addresses;
        Problem = Looking->Of->Problem;
    }
    Looking.reset();
    if (Found.isEmpty()) {
        EndConnecting({OpenError::HostNotFound, Problem});
        return;
    }
    // A name may stand for several addresses ("localhost" for ::1 and 127.0.0.1); a gateway
    // listens on one of them.
    Addresses = Found;
    Pending = Phase::Connecting;
    ConnectNextAddress();
}

void TcpLine::ConnectNextAddress() {
    if (Pending != Phase::Connecting) {
        return;
    }
    if (NextAddress >= Addresses.size()) {
        EndConnecting(LastFailure);
        return;
    }
    Socket->Abort();
    Socket->ConnectTo(Addresses[NextAddress++], PortNumber);
}

void TcpLine::OnConnected() {
    if (Pending == Phase::Connecting) {
        EndConnecting({});
    }
}

void TcpLine::EndConnecting(const LineOpening& Result) {
    Deadline.stop();
    if (Looking) {
        Looking->Abandon();
        Looking.reset();
    }
    if (Result.Error != OpenError::None && Socket) {
        Socket->Abort();
    }
    Pending = Phase::Idle;
    Connecting = false;
    if (Result.Error == OpenError::None) {
        LostReported = false;
        Fresh = true;
        Socket->SendAtOnce();
        StartTelnet();
        Untold.reset();
    } else {
        Untold = Result;
    }
    emit ConnectEnded();
}

void TcpLine::CancelConnect() {
    Untold.reset();
    if (Pending == Phase::Idle) {
        return;
    }
    Deadline.stop();
    if (Looking) {
        Looking->Abandon();
        Looking.reset();
    }
    Pending = Phase::Idle;
    if (Socket) {
        Socket->Abort();
    }
    Connecting = false;
}

void TcpLine::Close() {
    Opened = false;
    Framed.clear();
    if (Mbap) {
        Mbap->Reset();
    }
    // Only what Qt holds: the system's share is read at the next opening, not here, where the
    // close may come from within the socket's own report of a lost connection.
    if (Socket && Socket->Readable()) {
        if (Telnet) {
            TakeTelnet(Socket->ReadAll(), false);
        } else {
            Socket->ReadAll();
        }
    }
}

void TcpLine::Disconnect() {
    CancelConnect();
    Opened = false;
    Fresh = false;
    if (!Socket || Socket->Unconnected()) {
        return;
    }
    // An end this side asked for is no loss.
    LostReported = true;
    Socket->DisconnectFromHost();
    Socket->Abort();
}

// What waits is the tail of an earlier reply; delivered now, it would be taken for the start of
// the next one. What the system holds that Qt has not read yet is read in and dropped with it.
void TcpLine::DropWaiting() {
    constexpr int MostRounds = 16;  // a peer that floods cannot hold the opening here
    for (int Round = 0; Round < MostRounds && Socket->Readable(); ++Round) {
        if (Telnet) {
            TakeTelnet(Socket->ReadAll(), false);
        } else {
            Socket->ReadAll();
        }
        if (!Connected() || !Socket->WaitForReadyRead(0)) {
            break;
        }
    }
    if (Socket->Readable()) {
        Socket->ReadAll();
    }
    Framed.clear();
    if (Mbap) {
        Mbap->Reset();
    }
}

qint64 TcpLine::BytesAvailable() const {
    if (Mbap || Telnet) {
        return Framed.size();
    }
    return Socket ? Socket->BytesAvailable() : 0;
}

QByteArray TcpLine::Read() {
    if (Mbap || Telnet) {
        return std::exchange(Framed, QByteArray());
    }
    return Socket ? Socket->ReadAll() : QByteArray();
}

QByteArray TcpLine::Peek() {
    if (Mbap || Telnet) {
        return Framed;
    }
    return Socket ? Socket->Peek() : QByteArray();
}

bool TcpLine::Write(const QByteArray& Bytes) {
    LastWriteError.clear();
    if (!Opened) {
        LastWriteError = QStringLiteral("the line is not open");
        return false;
    }
    if (!Connected()) {
        ReportLost(QStringLiteral("the connection to the gateway is closed"));
        LastWriteError = QStringLiteral("the connection to the gateway is closed");
        return false;
    }
    QByteArray Wire = Telnet ? telnet::Escape(Bytes) : Bytes;
    if (Mbap) {
        const std::optional<QByteArray> Request = Mbap->Request(Bytes);
        if (!Request) {
            LastWriteError = QStringLiteral("%1 bytes are no Modbus frame").arg(Bytes.size());
            return false;
        }
        Wire = *Request;
    }
    if (Socket->Write(Wire) != Wire.size()) {
        LastWriteError = Socket->ErrorText();
        return false;
    }
    return true;
}

bool TcpLine::Flush() {
    if (!Opened) {
        LastWriteError = QStringLiteral("the line is not open");
        return false;
    }
    // Hands the system what it takes now; whatever it cannot take yet goes as the event loop
    // turns, as a serial driver's output does.
    if (Socket) {
        Socket->Flush();
    }
    if (!Connected()) {
        if (LastWriteError.isEmpty()) {
            LastWriteError = QStringLiteral("the connection to the gateway is closed");
        }
        return false;
    }
    return true;
}

void TcpLine::OnReadyRead() {
    if (Fresh && !Opened && !Telnet) {
        return;  // left for the first opening of the connection
    }
    if (Telnet && !Connecting) {
        // Read closed or open: the server's answers to the line's settings come between the
        // requests too.
        TakeTelnet(Socket->ReadAll(), Opened);
    } else if (Opened && !Connecting && Mbap) {
        TakeFramed();
    } else if (Opened && !Connecting) {
        emit ReadyRead();
    } else if (Socket->Readable()) {
        Socket->ReadAll();  // arrived while the line was closed, as a wire's bytes are lost
    }
}

// Asks for the COM-PORT-OPTION and binary transmission both ways (so that no server takes a CR
// in the frames for the end of a text line), on every new connection.
void TcpLine::StartTelnet() {
    if (!Telnet) {
        return;
    }
    Telnet->Reset();
    ComPortState = ComPort::Asked;
    Reported = {};
    Answered.clear();
    Told.clear();
    Socket->Write(telnet::Negotiation(telnet::Will, telnet::ComPortOption) +
                  telnet::Negotiation(telnet::Will, telnet::Binary) +
                  telnet::Negotiation(telnet::Do, telnet::Binary));
}

// Before each request, as a local port is set at each opening: the speed, the data size, the
// parity and the stop size. A server that refused the option is not asked.
void TcpLine::SetRemoteLine(const LineSettings& Settings) {
    Wanted = Settings;
    if (ComPortState == ComPort::Refused || !Connected()) {
        return;
    }
    Reported = {};
    Socket->Write(telnet::SetLine(Settings));
    Socket->Flush();
}

void TcpLine::Tell(const QString& Said) {
    if (Told.contains(Said)) {
        return;
    }
    Told << Said;
    qCWarning(logging::GatewayLog).noquote() << QStringLiteral("%1: %2").arg(DeviceName, Said);
    emit Note(Said);
}

void TcpLine::TakeTelnet(const QByteArray& Received, bool Keep) {
    const telnet::Decoder::Taken Taken = Telnet->Take(Received);
    for (const telnet::Event& Event : Taken.Events) {
        if (Event.What == telnet::Event::Kind::Subnegotiation) {
            if (Event.Option == telnet::ComPortOption) {
                telnet::ReadServerReply(Event.Payload, Reported);
                CheckReported();
            }
            continue;
        }
        if (Event.Option == telnet::ComPortOption) {
            if (Event.Verb == telnet::Do) {
                ComPortState = ComPort::Agreed;
            } else if (Event.Verb == telnet::Dont || Event.Verb == telnet::Wont) {
                ComPortState = ComPort::Refused;
                Tell(
                    QStringLiteral("the server refuses the COM-PORT-OPTION (RFC 2217): the line "
                                   "speed is the server's setting, and the line is polled as a "
                                   "transparent one"));
            }
            continue;
        }
        if (Event.Option == telnet::Binary || Answered.contains(Event.Option)) {
            continue;  // asked for by this side, or answered already
        }
        // Nothing else is wanted: each option the server offers or asks for is declined once.
        Answered << Event.Option;
        if (Event.Verb == telnet::Will) {
            Socket->Write(telnet::Negotiation(telnet::Dont, Event.Option));
        } else if (Event.Verb == telnet::Do) {
            Socket->Write(telnet::Negotiation(telnet::Wont, Event.Option));
        }
    }
    if (Keep && !Taken.Data.isEmpty()) {
        Framed += Taken.Data;
        emit ReadyRead();
    }
}

// What the server says it set is what was asked, field by field.
void TcpLine::CheckReported() {
    const telnet::ReportedLine Asked = telnet::CodesFor(Wanted);
    const auto Check = [this](const char* Field, auto Said, auto Want) {
        if (Said && Want && *Said != *Want) {
            Tell(QStringLiteral("the server set the line's %1 to %2, not %3")
                     .arg(QLatin1String(Field))
                     .arg(*Said)
                     .arg(*Want));
        }
    };
    Check("speed", Reported.Baud, Asked.Baud);
    Check("data size", Reported.DataSize, Asked.DataSize);
    Check("parity code", Reported.Parity, Asked.Parity);
    Check("stop size code", Reported.StopSize, Asked.StopSize);
}

void TcpLine::TakeFramed() {
    const ModbusTcpFraming::Taken Taken = Mbap->Take(Socket->ReadAll());
    for (const QString& Said : Taken.Notes) {
        qCWarning(logging::GatewayLog).noquote() << QStringLiteral("%1: %2").arg(DeviceName, Said);
        emit Note(Said);
    }
    if (!Taken.Rtu.isEmpty()) {
        Framed += Taken.Rtu;
        emit ReadyRead();
    }
}

void TcpLine::OnFailed(OpenError Error) {
    if (Pending == Phase::Connecting) {
        // Told from within the socket's own report: the next address is tried from the event
        // loop.
        LastFailure = Error == OpenError::TimedOut
                          ? LineOpening{OpenError::TimedOut, TimedOutWords(ConnectTimeoutMs)}
                          : LineOpening{Error, Socket->ErrorText()};
        QMetaObject::invokeMethod(
            this,
            [this, This = Attempt] {
                if (Attempt == This) {
                    ConnectNextAddress();
                }
            },
            Qt::QueuedConnection);
        return;
    }
    // Connecting tells its own failures; a timed-out wait for bytes is no fault of the line.
    if (Connecting || Error == OpenError::TimedOut) {
        return;
    }
    ReportLost(Socket->ErrorText());
}

void TcpLine::OnDisconnected() {
    if (!Connecting) {
        ReportLost(QStringLiteral("the gateway closed the connection"));
    }
}

void TcpLine::ReportLost(const QString& Reason) {
    if (LostReported) {
        return;
    }
    LostReported = true;
    if (Opened) {
        // A write may be what met the lost connection; its caller asks why.
        LastWriteError = Reason;
        emit Lost(Reason);
    }
}

}  // namespace serial

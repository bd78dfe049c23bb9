#include "serial/tcp_line.h"

#include <QDeadlineTimer>
#include <QNetworkProxy>

#ifdef Q_OS_WIN
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <sys/socket.h>
#endif

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace serial {
namespace {

// A wait as a technician reads it: "2 s", "300 ms".
QString Duration(int Milliseconds) {
    return Milliseconds % 1000 == 0 ? QStringLiteral("%1 s").arg(Milliseconds / 1000)
                                    : QStringLiteral("%1 ms").arg(Milliseconds);
}

struct Lookup {
    std::mutex Lock;
    std::condition_variable Done;
    bool Finished = false;
    QList<QHostAddress> Addresses;
    QString Problem;  // why the name has no address, when it has none
};

// The addresses of a host name, waiting until Deadline at the most. The C library's lookup
// cannot be cut short, and one asking a name server that does not answer takes 10 s or more;
// Qt's own blocking lookup waits for it whatever the connect timeout says. So the lookup runs on
// a thread of its own, which is left to finish alone when the deadline passes first; it holds
// nothing of the line's, only the result it shares, and nothing of Qt's that program exit could
// take from under it.
std::shared_ptr<Lookup> LookUp(const QString& Host, QDeadlineTimer Deadline) {
    auto Result = std::make_shared<Lookup>();
    std::thread([Result, Name = Host.toUtf8()] {
        addrinfo Hints{};
        Hints.ai_family = AF_UNSPEC;
        Hints.ai_socktype = SOCK_STREAM;
        addrinfo* Found = nullptr;
        const int Code = ::getaddrinfo(Name.constData(), nullptr, &Hints, &Found);
        QList<QHostAddress> Addresses;
        QString Problem;
        if (Code != 0) {
            Problem = QString::fromLocal8Bit(::gai_strerror(Code));
        } else {
            for (const addrinfo* Entry = Found; Entry != nullptr; Entry = Entry->ai_next) {
                const QHostAddress Address(Entry->ai_addr);
                if (!Address.isNull() && !Addresses.contains(Address)) {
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
    }).detach();

    std::unique_lock Guard(Result->Lock);
    Result->Done.wait_for(Guard, std::chrono::milliseconds(Deadline.remainingTime()),
                          [&] { return Result->Finished; });
    return Result;
}

}  // namespace

LineOpening ConnectionFailure(QAbstractSocket::SocketError Error, const QString& Reason) {
    switch (Error) {
        case QAbstractSocket::ConnectionRefusedError:
            return {OpenError::ConnectionRefused, Reason};
        case QAbstractSocket::HostNotFoundError:
            return {OpenError::HostNotFound, Reason};
        case QAbstractSocket::SocketTimeoutError:
            return {OpenError::TimedOut, Reason};
        // Qt tells an unreachable network and an unreachable host apart only in the reason.
        case QAbstractSocket::NetworkError:
            return {OpenError::NetworkUnreachable, Reason};
        default:
            return {OpenError::Other, Reason};
    }
}

TcpLine::TcpLine(QObject* Parent) : Line(Parent), Socket(this) {
    // A gateway on the plant's network is reached directly, whatever the desktop's proxy is.
    Socket.setProxy(QNetworkProxy::NoProxy);
    connect(&Socket, &QTcpSocket::readyRead, this, &TcpLine::OnReadyRead);
    connect(&Socket, &QTcpSocket::errorOccurred, this, &TcpLine::OnError);
    connect(&Socket, &QTcpSocket::disconnected, this, &TcpLine::OnDisconnected);
}

TcpLine::~TcpLine() {
    Socket.disconnect(this);
    Disconnect();
}

void TcpLine::SetDevice(const QString& Device) {
    if (Device != DeviceName) {
        Disconnect();
        DeviceName = Device;
    }
}

LineOpening TcpLine::Open(const LineSettings&) {
    if (Opened) {
        return {OpenError::Busy, QStringLiteral("the line is already open")};
    }
    if (Connected()) {
        DropWaiting();
    }
    // Gone while the line was closed, or never up: connect now.
    if (!Connected()) {
        const LineOpening Connection = Connect();
        if (Connection.Error != OpenError::None) {
            return Connection;
        }
    }
    LastWriteError.clear();
    Opened = true;
    return {};
}

LineOpening TcpLine::Connect() {
    const ParsedNetworkDevice Parsed = ParseNetworkDevice(DeviceName);
    if (!Parsed.Device) {
        return {OpenError::Other, Parsed.Error};
    }
    const QDeadlineTimer Deadline(ConnectTimeoutMs);
    const QString TimedOutReason =
        QStringLiteral("no answer within %1").arg(Duration(ConnectTimeoutMs));

    QList<QHostAddress> Addresses;
    if (!Parsed.Device->Address.isNull()) {
        Addresses = {Parsed.Device->Address};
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
    for (const QHostAddress& Address : Addresses) {
        const qint64 Remaining = Deadline.remainingTime();
        if (Remaining <= 0) {
            Failure = {OpenError::TimedOut, TimedOutReason};
            break;
        }
        Socket.abort();
        Socket.connectToHost(Address, Parsed.Device->Port);
        if (Socket.waitForConnected(static_cast<int>(Remaining))) {
            Connecting = false;
            LostReported = false;
            // The requests are 8 bytes; none should wait for an acknowledgement of the last.
            Socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
            return {};
        }
        Failure = Socket.error() == QAbstractSocket::SocketTimeoutError
                      ? LineOpening{OpenError::TimedOut, TimedOutReason}
                      : ConnectionFailure(Socket.error(), Socket.errorString());
    }
    Socket.abort();
    Connecting = false;
    return Failure;
}

void TcpLine::Close() {
    Opened = false;
    // Only what Qt holds: the system's share is read at the next opening, not here, where the
    // close may come from within the socket's own report of a lost connection.
    if (Socket.isReadable()) {
        Socket.readAll();
    }
}

void TcpLine::Disconnect() {
    Opened = false;
    if (Socket.state() == QAbstractSocket::UnconnectedState) {
        return;
    }
    // An end this side asked for is no loss.
    LostReported = true;
    Socket.disconnectFromHost();
    Socket.abort();
}

// What waits is the tail of an earlier reply; delivered now, it would be taken for the start of
// the next one. What the system holds that Qt has not read yet is read in and dropped with it.
void TcpLine::DropWaiting() {
    constexpr int MostRounds = 16;  // a peer that floods cannot hold the opening here
    for (int Round = 0; Round < MostRounds && Socket.isReadable(); ++Round) {
        Socket.readAll();
        if (!Connected() || !Socket.waitForReadyRead(0)) {
            break;
        }
    }
    if (Socket.isReadable()) {
        Socket.readAll();
    }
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
    if (Socket.write(Bytes) != Bytes.size()) {
        LastWriteError = Socket.errorString();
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
    Socket.flush();
    if (!Connected()) {
        if (LastWriteError.isEmpty()) {
            LastWriteError = QStringLiteral("the connection to the gateway is closed");
        }
        return false;
    }
    return true;
}

void TcpLine::OnReadyRead() {
    if (Opened && !Connecting) {
        emit ReadyRead();
    } else if (Socket.isReadable()) {
        Socket.readAll();  // arrived while the line was closed, as a wire's bytes are lost
    }
}

void TcpLine::OnError(QAbstractSocket::SocketError Error) {
    // Connecting tells its own failures; a timed-out wait for bytes is no fault of the line.
    if (Connecting || Error == QAbstractSocket::SocketTimeoutError) {
        return;
    }
    ReportLost(Socket.errorString());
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

#pragma once

// What the tests of the port on a network gateway share: the good reply, a gateway the test plays,
// a line whose opening fails as told, and a port on COM1 for every test.

#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "gateway/socket_faults.h"
#include "modbus/reply_check.h"
#include "modbus/reply_length.h"
#include "modbus/status_messages.h"
#include "serial/in_process_line.h"
#include "serial/network_device.h"
#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "serial/tcp_line.h"
#include "tests/support/device_side.h"
#include "tests/support/full_backlog.h"
#include "tests/support/modbus_slave.h"
#include "tests/support/peer_process.h"
#include "tests/support/send_step.h"
#include "tests/support/status_request.h"

namespace tcp_line_testing {

using namespace serial;
using support::FullBacklog;
using support::PeerProcess;
using support::Request;
using support::SendStep;
using support::ToBytes;
using support::View;

constexpr int WaitMs = 5000;

// Status 85 (all four flags), readings 23.4, 23.5, 23.6, 23.6.
const std::array<std::uint16_t, 5> Registers = {85, 234, 235, 236, 236};
const QByteArray GoodReply = ToBytes({1, 3, 10, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236, 72, 68});

inline QByteArray EveryByteValue() {
    QByteArray All(256, '\0');
    for (int Value = 0; Value < 256; ++Value) {
        All[Value] = static_cast<char>(Value);
    }
    return All;
}

// The reply once as many bytes as its own first bytes tell have come; what came by then
// otherwise.
inline QByteArray AwaitReply(SerialPort& Port, quint8 Address, int TimeoutMs = WaitMs) {
    // What came short is shown by the caller's comparison.
    [[maybe_unused]] const bool Whole = QTest::qWaitFor(
        [&] {
            const std::optional<std::size_t> Told =
                modbus::ExpectedReplyLength(View(Port.Peek()), Address);
            return Told && Port.InBufferCount() >= static_cast<qint64>(*Told);
        },
        TimeoutMs);
    return Port.Input();
}

// A gateway played by the test: it counts its clients and hands each whole request (8 bytes) to
// Behaviour, which answers, or does not, as the case needs.
class PlayedGateway : public QObject {
public:
    using Answer = std::function<void(QTcpSocket& Client, const QByteArray& Request)>;

    explicit PlayedGateway(Answer Behaviour = ReplyGood,
                           const QHostAddress& On = QHostAddress(QHostAddress::LocalHost))
        : Behaviour(std::move(Behaviour)) {
        Server.listen(On);
        connect(&Server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* Client = Server.nextPendingConnection()) {
                ++Connections;
                Client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                Latest = Client;
                connect(Client, &QTcpSocket::readyRead, this, [this, Client] { Take(*Client); });
                connect(Client, &QTcpSocket::disconnected, this, [this] { ++Disconnections; });
            }
        });
    }

    static void ReplyGood(QTcpSocket& Client, const QByteArray&) {
        Client.write(GoodReply);
        Client.flush();
    }

    QString Name() const {
        const QHostAddress On = Server.serverAddress();
        return On.protocol() == QAbstractSocket::IPv6Protocol
                   ? QStringLiteral("tcp://[%1]:%2").arg(On.toString()).arg(Server.serverPort())
                   : QStringLiteral("tcp://%1:%2").arg(On.toString()).arg(Server.serverPort());
    }

    QTcpServer Server;
    Answer Behaviour;
    QPointer<QTcpSocket> Latest;
    QByteArray Received;  // every byte that came, on any connection
    int Connections = 0;
    int Disconnections = 0;

private:
    void Take(QTcpSocket& Client) {
        const QByteArray Bytes = Client.readAll();
        Received += Bytes;
        Pending += Bytes;
        while (Pending.size() >= 8) {
            const QByteArray Whole = Pending.left(8);
            Pending.remove(0, 8);
            if (Behaviour) {
                Behaviour(Client, Whole);
            }
        }
    }

    QByteArray Pending;
};

// A line whose opening fails as told, for the sentences of faults the loopback cannot show.
class FailingLine : public InProcessLine {
public:
    FailingLine(OpenError Error, const QString& Reason)
        : InProcessLine("tcp://10.0.0.5:4001"), Failure{Error, Reason} {}
    LineOpening Open(const LineSettings&) override { return Failure; }

private:
    LineOpening Failure;
};

class TcpLineFixture : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<SerialPort> Port;

    void MapTo(const QString& Name) { Port->Ports().Map(1, Name); }

private slots:
    void init() {
        Port = std::make_unique<SerialPort>();
        QVERIFY(Port->SetCommPort(1));
    }

    void cleanup() { Port.reset(); }
};

}  // namespace tcp_line_testing

// The port on a network gateway: real peers (pymodbus's TCP server with the RTU framer, socat in
// front of the libmodbus slave's pseudo-terminal) and gateways the test plays on 127.0.0.1 that
// misbehave as gateways do. Every wait is bounded.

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

using namespace serial;
using testing_support::FullBacklog;
using testing_support::PeerProcess;
using testing_support::Request;
using testing_support::SendStep;
using testing_support::ToBytes;
using testing_support::View;

namespace {

constexpr int WaitMs = 5000;

// Status 85 (all four flags), readings 23.4, 23.5, 23.6, 23.6.
const std::array<std::uint16_t, 5> Registers = {85, 234, 235, 236, 236};
const QByteArray GoodReply = ToBytes({1, 3, 10, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236, 72, 68});

QByteArray EveryByteValue() {
    QByteArray All(256, '\0');
    for (int Value = 0; Value < 256; ++Value) {
        All[Value] = static_cast<char>(Value);
    }
    return All;
}

// The reply once as many bytes as its own first bytes tell have come; what came by then
// otherwise.
QByteArray AwaitReply(SerialPort& Port, quint8 Address, int TimeoutMs = WaitMs) {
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

}  // namespace

class TcpLineTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SerialPort> Port;

    void MapTo(const QString& Name) { Port->Ports().Map(1, Name); }

private slots:
    void init() {
        Port = std::make_unique<SerialPort>();
        QVERIFY(Port->SetCommPort(1));
    }

    void cleanup() { Port.reset(); }

    void networkDeviceNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("plain");    // the name in its plain form, when accepted
        QTest::addColumn<QString>("refusal");  // part of the reason, when refused
        QTest::newRow("IPv4") << "tcp://10.0.0.5:4001"
                              << "10.0.0.5" << 4001 << "tcp://10.0.0.5:4001"
                              << "";
        QTest::newRow("a name") << "tcp://gateway-3.plant.example:502"
                                << "gateway-3.plant.example" << 502
                                << "tcp://gateway-3.plant.example:502"
                                << "";
        QTest::newRow("a name ending in the root's dot")
            << "tcp://gw.example.:502"
            << "gw.example." << 502 << "tcp://gw.example.:502"
            << "";
        QTest::newRow("one label") << "tcp://localhost:1"
                                   << "localhost" << 1 << "tcp://localhost:1"
                                   << "";
        QTest::newRow("IPv6") << "tcp://[::1]:65535"
                              << "::1" << 65535 << "tcp://[::1]:65535"
                              << "";
        QTest::newRow("IPv6 with a zone") << "tcp://[fe80::1%eth0]:502"
                                          << "fe80::1%eth0" << 502 << "tcp://[fe80::1%eth0]:502"
                                          << "";
        QTest::newRow("the scheme in capitals") << "TCP://10.0.0.5:4001"
                                                << "10.0.0.5" << 4001 << "tcp://10.0.0.5:4001"
                                                << "";
        QTest::newRow("leading zeros are decimal")
            << "tcp://010.000.000.005:0502"
            << "010.000.000.005" << 502 << "tcp://010.000.000.005:502"
            << "";

        QTest::newRow("a serial device") << "/dev/ttyUSB0"
                                         << "" << 0 << ""
                                         << "is written tcp://HOST:PORT";
        QTest::newRow("no port") << "tcp://10.0.0.5"
                                 << "" << 0 << ""
                                 << "no port";
        QTest::newRow("an empty port") << "tcp://10.0.0.5:"
                                       << "" << 0 << ""
                                       << "no port";
        QTest::newRow("no host") << "tcp://:502"
                                 << "" << 0 << ""
                                 << "no host";
        QTest::newRow("nothing at all") << "tcp://"
                                        << "" << 0 << ""
                                        << "no port";
        QTest::newRow("port 0") << "tcp://10.0.0.5:0"
                                << "" << 0 << ""
                                << "1 to 65535, not 0";
        QTest::newRow("port 65536") << "tcp://10.0.0.5:65536"
                                    << "" << 0 << ""
                                    << "1 to 65535, not 65536";
        QTest::newRow("a signed port") << "tcp://10.0.0.5:+502"
                                       << "" << 0 << ""
                                       << "1 to 65535, not +502";
        QTest::newRow("a word for a port") << "tcp://gw:modbus"
                                           << "" << 0 << ""
                                           << "1 to 65535, not modbus";
        QTest::newRow("a path after the port") << "tcp://10.0.0.5:502/"
                                               << "" << 0 << ""
                                               << "1 to 65535, not 502/";
        QTest::newRow("blanks") << "tcp://10.0.0.5: 502"
                                << "" << 0 << ""
                                << "1 to 65535, not  502";
        QTest::newRow("an IPv4 number too big") << "tcp://10.0.0.256:502"
                                                << "" << 0 << ""
                                                << "10.0.0.256 is not an IPv4 address";
        QTest::newRow("three numbers") << "tcp://10.0.5:502"
                                       << "" << 0 << ""
                                       << "10.0.5 is not an IPv4 address";
        QTest::newRow("IPv6 without brackets") << "tcp://fe80::1:502"
                                               << "" << 0 << ""
                                               << "written in brackets";
        QTest::newRow("brackets around IPv4") << "tcp://[10.0.0.5]:502"
                                              << "" << 0 << ""
                                              << "10.0.0.5 is not an IPv6 address";
        QTest::newRow("an unclosed bracket") << "tcp://[::1:502"
                                             << "" << 0 << ""
                                             << "bracket of the IPv6 address is not closed";
        QTest::newRow("a bracket with no port") << "tcp://[::1]"
                                                << "" << 0 << ""
                                                << "no port";
        QTest::newRow("a blank in the name") << "tcp://gate way:502"
                                             << "" << 0 << ""
                                             << "gate way is not a host name";
        QTest::newRow("an underscore") << "tcp://gate_way:502"
                                       << "" << 0 << ""
                                       << "gate_way is not a host name";
        QTest::newRow("a hyphen at a label's end") << "tcp://gw-.example:502"
                                                   << "" << 0 << ""
                                                   << "gw-.example is not a host name";
        QTest::newRow("an empty label") << "tcp://gw..example:502"
                                        << "" << 0 << ""
                                        << "gw..example is not a host name";
        QTest::newRow("a label of 64") << "tcp://" + QString(64, 'a') + ".example:502"
                                       << "" << 0 << ""
                                       << "is not a host name";
        QTest::newRow("a name of 254") << "tcp://" + (QString(62, 'a') + '.').repeated(4) + "ab:502"
                                       << "" << 0 << ""
                                       << "longer than 253 characters";
        QTest::newRow("a second port") << "tcp://gw:502:503"
                                       << "" << 0 << ""
                                       << "gw:502 is not a host name";
        QTest::newRow("an address and a path") << "tcp://user@gw:502"
                                               << "" << 0 << ""
                                               << "user@gw is not a host name";
    }

    void networkDeviceNames() {
        QFETCH(QString, name);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, plain);
        QFETCH(QString, refusal);
        const ParsedNetworkDevice Parsed = ParseNetworkDevice(name);
        if (refusal.isEmpty()) {
            QVERIFY2(Parsed.Device.has_value(), qPrintable(Parsed.Error));
            QCOMPARE(Parsed.Device->Host, host);
            QCOMPARE(int(Parsed.Device->Port), port);
            QCOMPARE(Parsed.Device->Name(), plain);
            QVERIFY(IsNetworkDevice(name));
        } else {
            QVERIFY(!Parsed.Device.has_value());
            QVERIFY2(Parsed.Error.contains(refusal), qPrintable(Parsed.Error));
        }
    }

    void namesAreDescribedForTheWindow() {
        QCOMPARE(DescribeDevice(1, "tcp://10.0.0.5:4001"), QString("Com1: tcp://10.0.0.5:4001"));
        QCOMPARE(DescribeDevice(2, "/dev/ttyUSB0"), QString("Com2: /dev/ttyUSB0"));
        QVERIFY(SpeedNote("tcp://10.0.0.5:4001").contains("gateway"));
        QCOMPARE(SpeedNote("/dev/ttyUSB0"), QString());
    }

    // Readings and verdicts as on a serial line, from pymodbus's RTU framer over TCP.
    void aRealGatewayAnswers_data() {
        QTest::addColumn<QString>("registers");
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("verdict");
        QTest::newRow("the status reply")
            << "85,234,235,236,236" << 1 << GoodReply << int(modbus::ReplyVerdict::Good);
        // Registers 3 and 4 are not there: an illegal data address, five bytes.
        QTest::newRow("an exception") << "85,234,235" << 1 << ToBytes(modbus::WithCRC({1, 0x83, 2}))
                                      << int(modbus::ReplyVerdict::Exception);
        QTest::newRow("no slave at the address") << "85,234,235,236,236" << 2 << QByteArray()
                                                 << int(modbus::ReplyVerdict::NothingReceived);
    }

    void aRealGatewayAnswers() {
        QFETCH(QString, registers);
        QFETCH(int, address);
        QFETCH(QByteArray, reply);
        QFETCH(int, verdict);
        PeerProcess Gateway;
        QVERIFY2(Gateway.StartGateway(ARDELVANE_RTU_OVER_TCP_SERVER, {"--registers", registers}),
                 qPrintable("pymodbus's server did not start (python3-pymodbus is needed): " +
                            Gateway.Said()));
        MapTo(Gateway.Name());
        QSignalSpy Events(Port.get(), &SerialPort::DataReceived);

        QVERIFY2(SendStep(*Port, quint8(address)), qPrintable(Port->OpenFailureText()));
        // Nothing is the answer only once the response timeout has passed.
        const QByteArray Received =
            AwaitReply(*Port, quint8(address), reply.isEmpty() ? 1000 : WaitMs);
        QCOMPARE(Received, reply);
        const modbus::ReplyCheck Check = modbus::CheckStatusReply(View(Received), quint8(address));
        QCOMPARE(int(Check.Verdict), verdict);
        if (Check.IsGood()) {
            // The form's receive event, raised at 15 bytes as on a serial line.
            QCOMPARE(Events.count(), 1);
            const std::optional<modbus::StatusReply> Decoded =
                modbus::DecodeStatusReply(View(Received));
            QVERIFY(Decoded.has_value());
            QCOMPARE(Decoded->PhaseA, 234);
            QCOMPARE(Decoded->MaxReading, 236);
            QVERIFY(Decoded->Trip && Decoded->Fault && Decoded->OverTemp && Decoded->FanRunning);
        } else {
            QCOMPARE(Events.count(), 0);
        }
        QVERIFY(Port->PortOpen());
    }

    // The send step closes and reopens the port before every request; the gateway sees one
    // client for all of them, and that client leaves when the port object goes.
    void theConnectionOutlivesTheSendStep() {
        PeerProcess Gateway;
        QVERIFY2(Gateway.StartGateway(ARDELVANE_RTU_OVER_TCP_SERVER), qPrintable(Gateway.Said()));
        MapTo(Gateway.Name());
        for (int Round = 0; Round < 6; ++Round) {
            // The speed changes as the operator may change it: the gateway's business, not ours.
            QVERIFY2(SendStep(*Port, 1, Round % 2 == 0 ? "4800,n,8,1" : "9600,n,8,1"),
                     qPrintable(Port->OpenFailureText()));
            QCOMPARE(AwaitReply(*Port, 1), GoodReply);
        }
        QCOMPARE(Port->Settings().Baud, 9600);
        QTRY_COMPARE_WITH_TIMEOUT(Gateway.Count("connected"), 1, WaitMs);
        QCOMPARE(Gateway.Count("disconnected"), 0);

        Port.reset();
        QTRY_COMPARE_WITH_TIMEOUT(Gateway.Count("disconnected"), 1, WaitMs);
        QCOMPARE(Gateway.Count("connected"), 1);
    }

    // socat takes one connection and carries it to the pseudo-terminal of the libmodbus slave:
    // three send steps on it are three requests on the wire, on one connection.
    void socatCarriesTheFramesToASerialSlave() {
        PseudoTerminal Cable;
        testing_support::ModbusSlave Slave(Cable.MasterFd(), 1, Registers);
        PeerProcess Bridge;
        QVERIFY2(Bridge.StartBridge(Cable.DevicePath()),
                 qPrintable("socat did not start: " + Bridge.Said()));
        MapTo(Bridge.Name());
        for (int Round = 0; Round < 3; ++Round) {
            QVERIFY2(SendStep(*Port, 1), qPrintable(Port->OpenFailureText()));
            const QByteArray Received = AwaitReply(*Port, 1);
            QCOMPARE(Received, GoodReply);
            QCOMPARE(modbus::CheckStatusReply(View(Received), 1).Verdict,
                     modbus::ReplyVerdict::Good);
        }
        QCOMPARE(Slave.RequestCount(), std::size_t(3));
        for (const testing_support::ReceivedRequest& Came : Slave.Requests()) {
            QCOMPARE(ToBytes(Came.Frame), Request(1));
        }
    }

    // Exactly the RTU frame goes out, no MBAP header, and every byte value passes both ways.
    void theBytesAreTheFrames() {
        PlayedGateway Gateway(nullptr);
        MapTo(Gateway.Name());
        QVERIFY2(SendStep(*Port, 1), qPrintable(Port->OpenFailureText()));
        QTRY_COMPARE_WITH_TIMEOUT(Gateway.Received.size(), 8, WaitMs);
        QVERIFY(SendStep(*Port, 255));
        QTRY_COMPARE_WITH_TIMEOUT(Gateway.Received.size(), 16, WaitMs);
        QCOMPARE(Gateway.Received,
                 ToBytes({1, 3, 0, 0, 0, 5, 133, 201, 255, 3, 0, 0, 0, 5, 144, 23}));

        const QByteArray All = EveryByteValue();
        QVERIFY(Port->Output(All));
        QTRY_COMPARE_WITH_TIMEOUT(Gateway.Received.size(), 16 + All.size(), WaitMs);
        QCOMPARE(Gateway.Received.mid(16), All);

        Gateway.Latest->write(All);
        QTRY_COMPARE_WITH_TIMEOUT(Port->InBufferCount(), All.size(), WaitMs);
        QCOMPARE(Port->Input(), All);
    }

    // The gateway sends a reply in pieces with pauses longer than a wire's silence: the reply
    // is whole only once the length its first bytes tell has come, and the receive event comes
    // once, at 15 bytes.
    void aReplyInPiecesWithPauses() {
        PlayedGateway Gateway([](QTcpSocket& Client, const QByteArray&) {
            const QPointer<QTcpSocket> To(&Client);
            const QList<qsizetype> Cuts = {1, 3, 8, 15};
            for (qsizetype Piece = 0; Piece < Cuts.size(); ++Piece) {
                const qsizetype From = Piece == 0 ? 0 : Cuts[Piece - 1];
                const QByteArray Bytes = GoodReply.mid(From, Cuts[Piece] - From);
                QTimer::singleShot(int(Piece) * 120, [To, Bytes] {
                    if (To) {
                        To->write(Bytes);
                        To->flush();
                    }
                });
            }
        });
        MapTo(Gateway.Name());
        QSignalSpy Events(Port.get(), &SerialPort::DataReceived);
        QList<qsizetype> Sizes;
        QList<std::optional<std::size_t>> Told;
        connect(Port.get(), &SerialPort::BytesArrived, this, [&] {
            const QByteArray Waiting = Port->Peek();
            Sizes << Waiting.size();
            Told << modbus::ExpectedReplyLength(View(Waiting), 1);
        });
        QVERIFY2(SendStep(*Port, 1), qPrintable(Port->OpenFailureText()));
        QTRY_COMPARE_WITH_TIMEOUT(Events.count(), 1, WaitMs);
        QCOMPARE(Port->Input(), GoodReply);

        QVERIFY2(Sizes.size() >= 2, "the reply came in one piece; the pauses were not kept");
        QCOMPARE(Sizes.back(), 15);
        for (qsizetype Arrival = 0; Arrival < Sizes.size(); ++Arrival) {
            // One byte tells nothing; from the byte count on, the length is known.
            QCOMPARE(Told[Arrival].has_value(), Sizes[Arrival] >= 3);
            if (Told[Arrival]) {
                QCOMPARE(*Told[Arrival], std::size_t(15));
            }
        }
        QCOMPARE(Events.count(), 1);
    }

    // Two replies in one segment: one receive event, one read of both, and the length told is
    // the first reply's.
    void twoRepliesInOneSegment() {
        PlayedGateway Gateway([](QTcpSocket& Client, const QByteArray&) {
            Client.write(GoodReply + GoodReply);
            Client.flush();
        });
        MapTo(Gateway.Name());
        QSignalSpy Events(Port.get(), &SerialPort::DataReceived);
        QVERIFY2(SendStep(*Port, 1), qPrintable(Port->OpenFailureText()));
        QTRY_COMPARE_WITH_TIMEOUT(Port->InBufferCount(), 30, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(Events.count(), 1, WaitMs);
        const QByteArray Both = Port->Input();
        QCOMPARE(Both, GoodReply + GoodReply);
        QCOMPARE(modbus::ExpectedReplyLength(View(Both), 1), std::optional<std::size_t>(15));
        const modbus::ReplyCheck Check = modbus::CheckStatusReply(View(Both), 1);
        QCOMPARE(Check.Verdict, modbus::ReplyVerdict::GoodWithExtra);
        QCOMPARE(Check.ExtraBytes, std::size_t(15));
        QCOMPARE(Events.count(), 1);
    }

    // Half a reply, then the gateway drops the connection: the port is lost once, and the next
    // send step connects again and is answered.
    void theGatewayClosesMidPoll() {
        bool CloseNext = true;
        PlayedGateway Gateway([&](QTcpSocket& Client, const QByteArray&) {
            if (CloseNext) {
                CloseNext = false;
                Client.write(GoodReply.left(7));
                Client.flush();
                Client.disconnectFromHost();
            } else {
                PlayedGateway::ReplyGood(Client, {});
            }
        });
        MapTo(Gateway.Name());
        QStringList Events;
        connect(Port.get(), &SerialPort::DataReceived, this, [&] { Events << "received"; });
        connect(Port.get(), &SerialPort::PortLost, this, [&] { Events << "lost"; });

        QVERIFY2(SendStep(*Port, 1), qPrintable(Port->OpenFailureText()));
        QTRY_VERIFY_WITH_TIMEOUT(!Port->PortOpen(), WaitMs);
        QCOMPARE(Events, QStringList{"lost"});
        // The error and the end of the connection are one loss, told once.
        QTest::qWait(50);
        QCOMPARE(Events, QStringList{"lost"});
        QVERIFY(!Port->Output(Request(1)));

        QVERIFY2(SendStep(*Port, 1), qPrintable(Port->OpenFailureText()));
        QCOMPARE(AwaitReply(*Port, 1), GoodReply);
        QCOMPARE(Gateway.Connections, 2);
        QCOMPARE(Events, (QStringList{"lost", "received"}));
    }

    // Gone while the port was closed between two send steps, the connection is simply made again
    // at the next opening: nothing was cut short, so nothing is lost.
    void aConnectionGoneBetweenSendStepsIsMadeAgain_data() {
        QTest::addColumn<bool>("eventLoopTurns");
        QTest::newRow("heard of before the opening") << true;
        QTest::newRow("found out by the opening") << false;
    }

    void aConnectionGoneBetweenSendStepsIsMadeAgain() {
        QFETCH(bool, eventLoopTurns);
        PlayedGateway Gateway;
        MapTo(Gateway.Name());
        QStringList Events;
        connect(Port.get(), &SerialPort::DataReceived, this, [&] { Events << "received"; });
        connect(Port.get(), &SerialPort::PortLost, this, [&] { Events << "lost"; });
        QVERIFY2(SendStep(*Port, 1), qPrintable(Port->OpenFailureText()));
        QCOMPARE(AwaitReply(*Port, 1), GoodReply);
        Port->SetPortOpen(false);

        Gateway.Latest->disconnectFromHost();
        QCOMPARE(Gateway.Disconnections, 1);
        if (eventLoopTurns) {
            QTest::qWait(50);  // the port's side hears of it
        }

        QVERIFY2(SendStep(*Port, 1), qPrintable(Port->OpenFailureText()));
        QCOMPARE(AwaitReply(*Port, 1), GoodReply);
        QCOMPARE(Gateway.Connections, 2);
        QCOMPARE(Events, (QStringList{"received", "received"}));
    }

    // A gateway that takes the request and never answers: nothing arrives, the port stays open
    // and connected, and the next request goes on the same connection.
    void aGatewayThatNeverAnswers() {
        PlayedGateway Gateway(nullptr);
        MapTo(Gateway.Name());
        QSignalSpy Arrivals(Port.get(), &SerialPort::BytesArrived);
        QVERIFY2(SendStep(*Port, 1), qPrintable(Port->OpenFailureText()));
        QTRY_COMPARE_WITH_TIMEOUT(Gateway.Received, Request(1), WaitMs);
        QVERIFY(!QTest::qWaitFor([&] { return Arrivals.count() > 0; }, 1000));
        QVERIFY(Port->PortOpen());
        QVERIFY(SendStep(*Port, 1));
        QTRY_COMPARE_WITH_TIMEOUT(Gateway.Received, Request(1) + Request(1), WaitMs);
        QCOMPARE(Gateway.Connections, 1);
    }

    // What came after a reply was read is the tail of an old exchange: the reopening drops it,
    // whether it reached the program while the port was closed or only the system's buffer.
    void aReopeningDropsWhatWaits_data() {
        QTest::addColumn<bool>("eventLoopTurns");
        QTest::newRow("read in while the port was closed") << true;
        QTest::newRow("still in the system's buffer") << false;
    }

    void aReopeningDropsWhatWaits() {
        QFETCH(bool, eventLoopTurns);
        PlayedGateway Gateway;
        MapTo(Gateway.Name());
        QVERIFY2(SendStep(*Port, 1), qPrintable(Port->OpenFailureText()));
        QCOMPARE(AwaitReply(*Port, 1), GoodReply);

        Port->SetPortOpen(false);
        const QByteArray Tail = ToBytes({0xEE, 0xEE, 0xEE});
        Gateway.Latest->write(Tail);
        QVERIFY(Gateway.Latest->waitForBytesWritten(WaitMs) || Gateway.Latest->bytesToWrite() == 0);
        if (eventLoopTurns) {
            QTest::qWait(50);
        }
        QVERIFY(Port->SetPortOpen(true));
        QCOMPARE(Port->InBufferCount(), 0);
        QCOMPARE(Port->Input(), QByteArray());
        QVERIFY(Port->Output(Request(1)));
        QCOMPARE(AwaitReply(*Port, 1), GoodReply);
        QCOMPARE(Gateway.Connections, 1);
    }

    // Each fault has a name and a sentence that says where to look.
    void connectionFaultsAreNamed_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("said");
        QTest::newRow("refused") << "refused" << int(OpenError::ConnectionRefused)
                                 << "refused the connection";
        QTest::newRow("a name that does not resolve")
            << "no such name" << int(OpenError::HostNotFound) << "the host of ";
        QTest::newRow("a connection that times out")
            << "full backlog" << int(OpenError::TimedOut)
            << "did not answer the connection (no answer within 300 ms)";
        QTest::newRow("a malformed name")
            << "malformed" << int(OpenError::Other) << "1 to 65535, not 99999";
    }

    void connectionFaultsAreNamed() {
        QFETCH(QString, fault);
        QFETCH(int, failure);
        QFETCH(QString, said);
        std::unique_ptr<FullBacklog> Backlog;
        QString Name;
        if (fault == "refused") {
            // A port that was just free is refused: nothing listens there.
            QTcpServer Gone;
            QVERIFY(Gone.listen(QHostAddress::LocalHost));
            Name = QStringLiteral("tcp://127.0.0.1:%1").arg(Gone.serverPort());
        } else if (fault == "no such name") {
            // The .invalid domain is reserved never to exist.
            Name = "tcp://no-such-gateway.invalid:502";
        } else if (fault == "full backlog") {
            Backlog = std::make_unique<FullBacklog>();
            QVERIFY2(Backlog->Full, "the listening socket's queue did not fill");
            Name = QStringLiteral("tcp://127.0.0.1:%1").arg(Backlog->Port);
            Port->SetConnectTimeoutMs(300);
        } else {
            Name = "tcp://127.0.0.1:99999";
        }
        MapTo(Name);
        QVERIFY(!Port->SetPortOpen(true));
        QVERIFY(!Port->PortOpen());
        QCOMPARE(int(Port->OpenFailure()), failure);
        QVERIFY2(Port->OpenFailureText().startsWith("COM1 ("), qPrintable(Port->OpenFailureText()));
        QVERIFY2(Port->OpenFailureText().contains(said), qPrintable(Port->OpenFailureText()));
        if (fault != "no such name") {
            QVERIFY2(Port->OpenFailureText().contains(Name), qPrintable(Port->OpenFailureText()));
        }
        QVERIFY(!Port->Output(Request(1)));

        // A gateway that comes up later is connected at the next opening.
        if (fault == "refused") {
            PlayedGateway Later;
            MapTo(Later.Name());
            QVERIFY2(SendStep(*Port, 1), qPrintable(Port->OpenFailureText()));
            QCOMPARE(AwaitReply(*Port, 1), GoodReply);
        }
    }

    // For a window the connection is made while the event loop runs: the opening is refused as
    // Connecting at once, the end of the attempt is told, and the opening asked then opens or
    // tells that attempt's fault.
    void theConnectionIsMadeInTheBackground_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("said");
        QTest::newRow("an address that answers") << "answers" << int(OpenError::None) << "";
        QTest::newRow("a name that answers") << "localhost" << int(OpenError::None) << "";
        QTest::newRow("refused") << "refused" << int(OpenError::ConnectionRefused)
                                 << "refused the connection";
        QTest::newRow("a name that does not resolve")
            << "no such name" << int(OpenError::HostNotFound) << "the host of ";
        QTest::newRow("a listening socket that never accepts")
            << "full backlog" << int(OpenError::TimedOut)
            << "did not answer the connection (no answer within 300 ms)";
        QTest::newRow("a malformed name")
            << "malformed" << int(OpenError::Other) << "1 to 65535, not 99999";
    }

    void theConnectionIsMadeInTheBackground() {
        QFETCH(QString, kind);
        QFETCH(int, failure);
        QFETCH(QString, said);
        PlayedGateway Gateway;
        std::unique_ptr<FullBacklog> Backlog;
        QString Name = Gateway.Name();
        if (kind == "localhost") {
            Name = QStringLiteral("tcp://localhost:%1").arg(Gateway.Server.serverPort());
        } else if (kind == "refused") {
            QTcpServer Gone;
            QVERIFY(Gone.listen(QHostAddress::LocalHost));
            Name = QStringLiteral("tcp://127.0.0.1:%1").arg(Gone.serverPort());
        } else if (kind == "no such name") {
            Name = "tcp://no-such-gateway.invalid:502";
        } else if (kind == "full backlog") {
            Backlog = std::make_unique<FullBacklog>();
            QVERIFY2(Backlog->Full, "the listening socket's queue did not fill");
            Name = Backlog->Name();
        } else if (kind == "malformed") {
            Name = "tcp://127.0.0.1:99999";
        }
        MapTo(Name);
        Port->SetConnectTimeoutMs(300);
        Port->SetConnectInBackground(true);
        QSignalSpy Started(Port.get(), &SerialPort::ConnectStarted);
        QSignalSpy Ended(Port.get(), &SerialPort::ConnectEnded);
        QSignalSpy Refused(Port.get(), &SerialPort::OpenRefused);

        if (kind == "malformed") {  // nothing to wait for: refused at once
            QVERIFY(!Port->SetPortOpen(true));
            QCOMPARE(int(Port->OpenFailure()), failure);
            QVERIFY(!Port->Connecting());
            QCOMPARE(Started.count(), 0);
            return;
        }
        QVERIFY(!Port->SetPortOpen(true));
        QCOMPARE(int(Port->OpenFailure()), int(OpenError::Connecting));
        QCOMPARE(Port->OpenFailureText(),
                 QStringLiteral("Connecting to %1 (0.3 s at most)").arg(Name));
        QVERIFY(Port->Connecting());
        QCOMPARE(Started.count(), 1);
        QCOMPARE(Refused.count(), 0);  // no fault yet
        if (kind == "full backlog") {
            // The event loop turns while the connection waits: a timer due at once fires first.
            bool Fired = false;
            QTimer::singleShot(0, this, [&] { Fired = true; });
            QTRY_VERIFY_WITH_TIMEOUT(Fired || !Port->Connecting(), WaitMs);
            QVERIFY(Fired);
            QVERIFY(Port->Connecting());
            // Asked again meanwhile, the opening does not start a second attempt.
            QVERIFY(!Port->SetPortOpen(true));
            QCOMPARE(int(Port->OpenFailure()), int(OpenError::Connecting));
        }
        QTRY_COMPARE_WITH_TIMEOUT(Ended.count(), 1, WaitMs);
        QVERIFY(!Port->Connecting());

        const bool Opened = Port->SetPortOpen(true);
        QCOMPARE(int(Port->OpenFailure()), failure);
        if (failure == int(OpenError::None)) {
            QVERIFY(Opened);
            Port->SetRThreshold(15);
            QVERIFY(Port->Output(Request(1)));
            QCOMPARE(AwaitReply(*Port, 1), GoodReply);
            QCOMPARE(Gateway.Connections, 1);
            return;
        }
        QVERIFY(!Opened);
        QVERIFY2(Port->OpenFailureText().contains(said), qPrintable(Port->OpenFailureText()));
        QCOMPARE(Refused.count(), 1);
        // The fault is told once; the opening after begins a new attempt.
        QVERIFY(!Port->SetPortOpen(true));
        QCOMPARE(int(Port->OpenFailure()), int(OpenError::Connecting));
        Port->CancelConnecting();
    }

    // What a server says as a connection is made (a Telnet server's greeting) is no tail of an
    // earlier reply: the first opening keeps it for its reader, however long it waited.
    void aGreetingWaitsForTheFirstOpening() {
        QTcpServer Server;
        QVERIFY(Server.listen(QHostAddress::LocalHost));
        const QByteArray Greeting = ToBytes({0xFF, 0xFB, 0x01, 0xFF, 0xFD, 0x2C});
        connect(&Server, &QTcpServer::newConnection, this, [&] {
            QTcpSocket* Client = Server.nextPendingConnection();
            Client->write(Greeting);
            Client->flush();
        });
        MapTo(QStringLiteral("tcp://127.0.0.1:%1").arg(Server.serverPort()));
        Port->SetConnectInBackground(true);
        QSignalSpy Ended(Port.get(), &SerialPort::ConnectEnded);
        QVERIFY(!Port->SetPortOpen(true));
        QTRY_COMPARE_WITH_TIMEOUT(Ended.count(), 1, WaitMs);
        QTest::qWait(200);  // the greeting has come, and the event loop has seen it
        QVERIFY2(Port->SetPortOpen(true), qPrintable(Port->OpenFailureText()));
        QTRY_COMPARE_WITH_TIMEOUT(Port->Peek(), Greeting, WaitMs);
        // Reopened, what waits is dropped as before.
        Port->SetPortOpen(false);
        QVERIFY(Port->SetPortOpen(true));
        QCOMPARE(Port->Peek(), QByteArray());
    }

    // A cancelled attempt tells no fault, and the next opening begins afresh; a line destroyed
    // while its name is looked up is not told of the lookup.
    void aConnectionInTheBackgroundIsCancelled() {
        FullBacklog Backlog;
        QVERIFY2(Backlog.Full, "the listening socket's queue did not fill");
        MapTo(Backlog.Name());
        Port->SetConnectTimeoutMs(300);
        Port->SetConnectInBackground(true);
        QSignalSpy Ended(Port.get(), &SerialPort::ConnectEnded);
        QSignalSpy Refused(Port.get(), &SerialPort::OpenRefused);
        QVERIFY(!Port->SetPortOpen(true));
        QVERIFY(Port->Connecting());
        Port->CancelConnecting();
        QVERIFY(!Port->Connecting());
        QCOMPARE(Ended.count(), 1);
        QTest::qWait(400);  // past the connect timeout: nothing more is told
        QCOMPARE(Ended.count(), 1);
        QCOMPARE(Refused.count(), 0);
        QVERIFY(!Port->SetPortOpen(true));
        QCOMPARE(int(Port->OpenFailure()), int(OpenError::Connecting));

        auto Gone = std::make_unique<SerialPort>();
        Gone->Ports().Map(1, QStringLiteral("tcp://localhost:%1").arg(Backlog.Port));
        Gone->SetConnectInBackground(true);
        QVERIFY(!Gone->SetPortOpen(true));
        Gone.reset();
        QTest::qWait(100);  // the lookup's end, posted to nobody
    }

    // How Qt's socket errors are told, and the sentences of faults that the loopback interface
    // cannot produce.
    void socketErrorsMapToFaults_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("said");
        QTest::newRow("refused") << int(QAbstractSocket::ConnectionRefusedError)
                                 << int(OpenError::ConnectionRefused) << "refused the connection";
        QTest::newRow("host not found") << int(QAbstractSocket::HostNotFoundError)
                                        << int(OpenError::HostNotFound) << "was not found";
        QTest::newRow("timed out") << int(QAbstractSocket::SocketTimeoutError)
                                   << int(OpenError::TimedOut) << "did not answer";
        QTest::newRow("network unreachable")
            << int(QAbstractSocket::NetworkError) << int(OpenError::NetworkUnreachable)
            << "cannot be reached from this computer";
        QTest::newRow("anything else")
            << int(QAbstractSocket::SocketAccessError) << int(OpenError::Other) << "Cannot open";
    }

    void socketErrorsMapToFaults() {
        QFETCH(int, error);
        QFETCH(int, failure);
        QFETCH(QString, said);
        const LineOpening Told =
            gateway::ConnectionFailure(QAbstractSocket::SocketError(error), "the system's reason");
        QCOMPARE(int(Told.Error), failure);
        FailingLine Line(Told.Error, Told.Reason);
        Port->Ports().Map(1, Line);
        QVERIFY(!Port->SetPortOpen(true));
        QCOMPARE(int(Port->OpenFailure()), failure);
        QVERIFY2(Port->OpenFailureText().contains(said), qPrintable(Port->OpenFailureText()));
        QVERIFY2(Port->OpenFailureText().contains("tcp://10.0.0.5:4001"),
                 qPrintable(Port->OpenFailureText()));
        QVERIFY2(Port->OpenFailureText().contains("(the system's reason)") ||
                     Port->OpenFailureText().endsWith(": the system's reason"),
                 qPrintable(Port->OpenFailureText()));
    }

    // A name is looked up at each connection.
    void aNameIsLookedUp() {
        PlayedGateway Gateway;
        MapTo(QStringLiteral("tcp://localhost:%1").arg(Gateway.Server.serverPort()));
        QVERIFY2(SendStep(*Port, 1), qPrintable(Port->OpenFailureText()));
        QCOMPARE(AwaitReply(*Port, 1), GoodReply);
    }

    void anIPv6Gateway() {
        PlayedGateway Gateway(PlayedGateway::ReplyGood, QHostAddress(QHostAddress::LocalHostIPv6));
        if (!Gateway.Server.isListening()) {
            QSKIP("this machine has no IPv6 loopback address");
        }
        QVERIFY(Gateway.Name().startsWith("tcp://[::1]:"));
        MapTo(Gateway.Name());
        QVERIFY2(SendStep(*Port, 1), qPrintable(Port->OpenFailureText()));
        QCOMPARE(AwaitReply(*Port, 1), GoodReply);
        QCOMPARE(Gateway.Received, Request(1));
    }

    // The line itself, with no port control to close it: a connection lost is told once, though
    // Qt reports it twice (the error, then the end of the connection), and the line stays open
    // until its owner closes it.
    void aLossIsToldOnce() {
        PlayedGateway Gateway;
        TcpLine Line;
        Line.SetDevice(Gateway.Name());
        QSignalSpy Lost(&Line, &Line::Lost);
        QCOMPARE(Line.Open({}).Error, OpenError::None);
        QVERIFY(Line.Connected());
        QTRY_VERIFY_WITH_TIMEOUT(Gateway.Latest != nullptr, WaitMs);
        Gateway.Latest->disconnectFromHost();
        QTRY_COMPARE_WITH_TIMEOUT(Lost.count(), 1, WaitMs);
        QVERIFY(!Lost.front().front().toString().isEmpty());
        QVERIFY(!Line.Write(Request(1)));
        QVERIFY(!Line.WriteError().isEmpty());
        QTest::qWait(50);
        QCOMPARE(Lost.count(), 1);

        // Closed and opened again, it connects again.
        Line.Close();
        QCOMPARE(Line.Open({}).Error, OpenError::None);
        QTRY_COMPARE_WITH_TIMEOUT(Gateway.Connections, 2, WaitMs);
        QVERIFY(Line.Write(Request(1)) && Line.Flush());
        QTRY_COMPARE_WITH_TIMEOUT(Line.BytesAvailable(), 15, WaitMs);
        QCOMPARE(Line.Read(), GoodReply);
        QCOMPARE(Line.ReplySilenceFloorMs(), 100);
    }

    // The connection ends when the port opens another device, or the port another number.
    void anotherDeviceEndsTheConnection_data() {
        QTest::addColumn<bool>("otherPortNumber");
        QTest::newRow("Com1 mapped to a serial device") << false;
        QTest::newRow("Com2 chosen") << true;
    }

    void anotherDeviceEndsTheConnection() {
        QFETCH(bool, otherPortNumber);
        PseudoTerminal Cable;
        PlayedGateway Gateway;
        MapTo(Gateway.Name());
        Port->Ports().Map(2, Cable.DevicePath());
        QVERIFY2(SendStep(*Port, 1), qPrintable(Port->OpenFailureText()));
        QCOMPARE(AwaitReply(*Port, 1), GoodReply);
        QCOMPARE(Port->ReplySilenceFloorMs(), TcpLine::NetworkReplySilenceFloorMs);

        Port->SetPortOpen(false);
        QCOMPARE(Gateway.Disconnections, 0);
        if (otherPortNumber) {
            QVERIFY(Port->SetCommPort(2));
        } else {
            MapTo(Cable.DevicePath());
        }
        QCOMPARE(Port->ReplySilenceFloorMs(), WireReplySilenceFloorMs);
        QVERIFY2(Port->SetPortOpen(true), qPrintable(Port->OpenFailureText()));
        QCOMPARE(Port->ReplySilenceFloorMs(), WireReplySilenceFloorMs);
        QTRY_COMPARE_WITH_TIMEOUT(Gateway.Disconnections, 1, WaitMs);

        // And back: a new connection.
        Port->SetPortOpen(false);
        if (otherPortNumber) {
            QVERIFY(Port->SetCommPort(1));
        } else {
            MapTo(Gateway.Name());
        }
        QCOMPARE(Port->ReplySilenceFloorMs(), TcpLine::NetworkReplySilenceFloorMs);
        QVERIFY2(SendStep(*Port, 1), qPrintable(Port->OpenFailureText()));
        QCOMPARE(AwaitReply(*Port, 1), GoodReply);
        QCOMPARE(Gateway.Connections, 2);
    }
};

QTEST_GUILESS_MAIN(TcpLineTest)

#include "tcp_line_test.moc"

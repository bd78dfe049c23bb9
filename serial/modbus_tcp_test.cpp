// The port on a Modbus TCP gateway (modbus-tcp://): pymodbus's server with its Modbus TCP framer
// as the real peer, and gateways the test plays on 127.0.0.1 whose MBAP headers lie as broken
// gateways' do. The port reads serial frames whichever kind of gateway is behind it.

#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "modbus/mbap.h"
#include "modbus/reply_check.h"
#include "modbus/reply_length.h"
#include "modbus/status_messages.h"
#include "serial/network_device.h"
#include "serial/serial_port.h"
#include "tests/support/device_side.h"
#include "tests/support/peer_process.h"
#include "tests/support/send_step.h"
#include "tests/support/status_request.h"

using namespace serial;
using support::PeerProcess;
using support::SendStep;
using support::ToBytes;
using support::View;

namespace {

constexpr int WaitMs = 5000;

const QByteArray GoodReply = ToBytes({1, 3, 10, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236, 72, 68});
// The same reply's PDU, as a Modbus TCP gateway sends it behind the header.
const QByteArray ReplyPdu = ToBytes({3, 10, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236});

QByteArray Word(int Value) {
    return ToBytes({std::uint8_t(Value >> 8), std::uint8_t(Value & 0xFF)});
}

// A header and what follows it, with each field as the case needs, true or not.
QByteArray Mbap(int Transaction, int Protocol, int Length, int Unit, const QByteArray& Pdu) {
    return Word(Transaction) + Word(Protocol) + Word(Length) + char(Unit) + Pdu;
}

QByteArray Honest(int Transaction, int Unit = 1, const QByteArray& Pdu = ReplyPdu) {
    return Mbap(Transaction, 0, int(Pdu.size()) + 1, Unit, Pdu);
}

// A Modbus TCP gateway played by the test: each whole request (12 bytes) goes to Behaviour with
// its transaction id, and Behaviour answers as the case needs.
class PlayedGateway : public QObject {
public:
    using Answer = std::function<void(QTcpSocket& Client, int Transaction)>;

    explicit PlayedGateway(Answer Given) : Behaviour(std::move(Given)) {
        Server.listen(QHostAddress::LocalHost);
        connect(&Server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* Client = Server.nextPendingConnection()) {
                Client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                connect(Client, &QTcpSocket::readyRead, this, [this, Client] {
                    Pending += Client->readAll();
                    while (Pending.size() >= 12) {
                        Requests << Pending.left(12);
                        Pending.remove(0, 12);
                        const int Transaction =
                            (quint8(Requests.back()[0]) << 8) | quint8(Requests.back()[1]);
                        if (Behaviour) {
                            Behaviour(*Client, Transaction);
                        }
                    }
                });
            }
        });
    }

    QString Name() const {
        return QStringLiteral("modbus-tcp://127.0.0.1:%1").arg(Server.serverPort());
    }

    QTcpServer Server;
    Answer Behaviour;
    QList<QByteArray> Requests;
    QByteArray Pending;
};

// Writes the pieces one after another, `PauseMs` apart.
void WriteInPieces(QTcpSocket& Client, const QList<QByteArray>& Pieces, int PauseMs) {
    QPointer<QTcpSocket> Alive(&Client);
    for (qsizetype At = 0; At < Pieces.size(); ++At) {
        QTimer::singleShot(int(At) * PauseMs, &Client, [Alive, Piece = Pieces[At]] {
            if (Alive) {
                Alive->write(Piece);
                Alive->flush();
            }
        });
    }
}

}  // namespace

class ModbusTcpTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SerialPort> Port;

private slots:
    void init() {
        Port = std::make_unique<SerialPort>();
        QVERIFY(Port->SetCommPort(1));
    }
    void cleanup() { Port.reset(); }

    void names_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("plain");  // empty: refused
        QTest::newRow("with a port") << "modbus-tcp://10.0.0.5:1502"
                                     << "modbus-tcp://10.0.0.5:1502";
        QTest::newRow("Modbus's own port when none is given") << "modbus-tcp://10.0.0.5"
                                                              << "modbus-tcp://10.0.0.5:502";
        QTest::newRow("a name") << "MODBUS-TCP://gateway-3.plant.example"
                                << "modbus-tcp://gateway-3.plant.example:502";
        QTest::newRow("IPv6 without a port") << "modbus-tcp://[fe80::1]"
                                             << "modbus-tcp://[fe80::1]:502";
        QTest::newRow("an empty port") << "modbus-tcp://10.0.0.5:"
                                       << "";
        QTest::newRow("IPv6 without brackets") << "modbus-tcp://fe80::1"
                                               << "";
        QTest::newRow("the transparent kind still needs its port") << "tcp://10.0.0.5"
                                                                   << "";
    }

    void names() {
        QFETCH(QString, name);
        QFETCH(QString, plain);
        QVERIFY(IsNetworkDevice(name));
        const ParsedNetworkDevice Parsed = ParseNetworkDevice(name);
        QCOMPARE(Parsed.Device.has_value(), !plain.isEmpty());
        if (Parsed.Device) {
            QCOMPARE(Parsed.Device->Name(), plain);
            QCOMPARE(Parsed.Device->Kind, GatewayKind::ModbusTcp);
        }
    }

    // pymodbus's Modbus TCP server: the port reads the serial frame the reply stands for, the
    // CRC made here, and every request has a transaction id of its own on one connection.
    void aRealModbusTcpGatewayAnswers_data() {
        QTest::addColumn<QString>("registers");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("the status reply") << "85,234,235,236,236" << GoodReply;
        QTest::newRow("an exception") << "85,234,235" << ToBytes(modbus::WithCRC({1, 0x83, 2}));
    }

    void aRealModbusTcpGatewayAnswers() {
        QFETCH(QString, registers);
        QFETCH(QByteArray, reply);
        PeerProcess Gateway;
        QVERIFY2(Gateway.StartGateway(ARDELVANE_RTU_OVER_TCP_SERVER,
                                      {"--framer", "socket", "--registers", registers}),
                 qPrintable("pymodbus's server did not start: " + Gateway.Said()));
        Port->Ports().Map(1, QStringLiteral("modbus-tcp://127.0.0.1:%1").arg(Gateway.Port));
        for (int Round = 0; Round < 3; ++Round) {
            QVERIFY2(SendStep(*Port, 1), qPrintable(Port->OpenFailureText()));
            QTRY_COMPARE_WITH_TIMEOUT(Port->Peek(), reply, WaitMs);
            QCOMPARE(Port->Input(), reply);
        }
        QCOMPARE(Gateway.Count("connected"), 1);
    }

    // What goes on the connection: the header (a new transaction id each time, protocol 0,
    // length 6, the address as the unit id) and the PDU, no CRC.
    void theRequestIsThePduBehindTheHeader() {
        PlayedGateway Gateway(nullptr);
        Port->Ports().Map(1, Gateway.Name());
        QVERIFY2(SendStep(*Port, 1), qPrintable(Port->OpenFailureText()));
        QVERIFY(SendStep(*Port, 247));
        QTRY_COMPARE_WITH_TIMEOUT(Gateway.Requests.size(), 2, WaitMs);
        const QByteArray Pdu = ToBytes({3, 0, 0, 0, 5});
        const QByteArray First = Gateway.Requests[0];
        const QByteArray Second = Gateway.Requests[1];
        QCOMPARE(First.mid(2), Word(0) + Word(6) + char(1) + Pdu);
        QCOMPARE(Second.mid(2), Word(0) + Word(6) + char(247) + Pdu);
        QVERIFY(First.left(2) != Second.left(2));
    }

    // Gateways whose headers lie: what the port reads, and what the line says it left out.
    void mbapFaults_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QByteArray>("read");
        QTest::addColumn<QString>("note");
        QTest::newRow("an honest reply") << "honest" << GoodReply << "";
        QTest::newRow("a wrong transaction id")
            << "wrong transaction" << QByteArray() << "a reply to an earlier request";
        QTest::newRow("a late reply and then this one, in one segment")
            << "late then good" << GoodReply << "a reply to an earlier request";
        QTest::newRow("a wrong protocol id")
            << "wrong protocol" << QByteArray() << "a frame of protocol 1, not Modbus";
        QTest::newRow("a length no frame has")
            << "bad length" << QByteArray() << "a length of 300, which no frame has";
        QTest::newRow("a length that says less than came")
            << "short length" << ToBytes(modbus::WithCRC({1, 3, 10, 0, 85, 0, 234})) << "";
        QTest::newRow("a length that says more than comes") << "long length" << QByteArray() << "";
        QTest::newRow("another unit")
            << "unit 7"
            << ToBytes(modbus::WithCRC({7, 3, 10, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236})) << "";
        QTest::newRow("two replies in one segment")
            << "twice" << GoodReply << "a reply to an earlier request";
        QTest::newRow("a reply split over three segments") << "split" << GoodReply << "";
    }

    void mbapFaults() {
        QFETCH(QString, fault);
        QFETCH(QByteArray, read);
        QFETCH(QString, note);
        PlayedGateway Gateway([&fault](QTcpSocket& Client, int Transaction) {
            QByteArray Reply = Honest(Transaction);
            if (fault == "wrong transaction") {
                Reply = Honest(Transaction + 100);
            } else if (fault == "late then good") {
                Reply = Honest(Transaction - 1) + Honest(Transaction);
            } else if (fault == "wrong protocol") {
                Reply = Mbap(Transaction, 1, int(ReplyPdu.size()) + 1, 1, ReplyPdu);
            } else if (fault == "bad length") {
                Reply = Mbap(Transaction, 0, 300, 1, ReplyPdu);
            } else if (fault == "short length") {
                Reply = Mbap(Transaction, 0, 7, 1, ReplyPdu);
            } else if (fault == "long length") {
                Reply = Mbap(Transaction, 0, 20, 1, ReplyPdu);
            } else if (fault == "unit 7") {
                Reply = Honest(Transaction, 7);
            } else if (fault == "twice") {
                Reply = Honest(Transaction) + Honest(Transaction);
            } else if (fault == "split") {
                WriteInPieces(Client, {Reply.left(3), Reply.mid(3, 6), Reply.mid(9)}, 30);
                return;
            }
            Client.write(Reply);
            Client.flush();
        });
        Port->Ports().Map(1, Gateway.Name());
        QSignalSpy Notes(Port.get(), &SerialPort::LineNote);
        QSignalSpy Events(Port.get(), &SerialPort::DataReceived);
        QVERIFY2(SendStep(*Port, 1), qPrintable(Port->OpenFailureText()));
        if (note.isEmpty() && read.isEmpty()) {
            // Nothing to wait for but the time a reply would take: what comes after is late.
            QTest::qWait(500);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(
                Port->Peek().size() >= read.size() && Notes.count() >= (note.isEmpty() ? 0 : 1),
                WaitMs);
            QTest::qWait(100);  // and nothing more comes
        }
        QCOMPARE(Port->Peek(), read);
        QCOMPARE(Notes.count(), note.isEmpty() ? 0 : 1);
        if (!note.isEmpty()) {
            QVERIFY2(Notes.at(0).at(0).toString().contains(note),
                     qPrintable(Notes.at(0).at(0).toString()));
        }
        // A reply the port reads whole raises the form's receive event once, as on a wire.
        QCOMPARE(Events.count(), read.size() >= 15 ? 1 : 0);
        if (read == GoodReply) {
            QCOMPARE(modbus::CheckStatusReply(View(Port->Input()), 1).Verdict,
                     modbus::ReplyVerdict::Good);
        }
    }

    // A reply that comes after its request's exchange was given up is not the next one's.
    void aLateReplyIsNotTheNextOnes() {
        QList<int> Asked;
        PlayedGateway Gateway([&Asked](QTcpSocket&, int Transaction) { Asked << Transaction; });
        Port->Ports().Map(1, Gateway.Name());
        QSignalSpy Notes(Port.get(), &SerialPort::LineNote);
        QVERIFY2(SendStep(*Port, 1), qPrintable(Port->OpenFailureText()));
        QVERIFY(SendStep(*Port, 1));
        QTRY_COMPARE_WITH_TIMEOUT(Asked.size(), 2, WaitMs);
        QTcpSocket* Client = Gateway.Server.findChild<QTcpSocket*>();
        QVERIFY(Client != nullptr);
        Client->write(Honest(Asked[0]));  // the first request's, after the second went out
        Client->flush();
        QTRY_COMPARE_WITH_TIMEOUT(Notes.count(), 1, WaitMs);
        QCOMPARE(Port->Peek(), QByteArray());
        Client->write(Honest(Asked[1]));
        Client->flush();
        QTRY_COMPARE_WITH_TIMEOUT(Port->Peek(), GoodReply, WaitMs);
    }
};

QTEST_MAIN(ModbusTcpTest)
#include "modbus_tcp_test.moc"

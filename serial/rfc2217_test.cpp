// The port on a serial device server in its Telnet mode with RFC 2217 (rfc2217://): Debian's
// ser2net in front of a pseudo-terminal with the project's slave, where the slave's line shows
// the speed the form chose, and Telnet servers the test plays that escape, refuse and interleave
// as servers do.

#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "modbus/reply_check.h"
#include "modbus/status_messages.h"
#include "serial/network_device.h"
#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "serial/telnet_codec.h"
#include "tests/support/device_side.h"
#include "tests/support/modbus_slave.h"
#include "tests/support/send_step.h"
#include "tests/support/ser2net.h"
#include "tests/support/status_request.h"

using namespace serial;
using support::LineSpeed;
using support::Request;
using support::SendStep;
using support::ToBytes;

namespace {

constexpr int WaitMs = 5000;

const QByteArray GoodReply = ToBytes({1, 3, 10, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236, 72, 68});

// A Telnet server played by the test: what it reads is decoded as the client's Telnet; each
// whole request (8 data bytes) goes to Behaviour with the socket, and every negotiation the
// client sends is kept.
class PlayedServer : public QObject {
public:
    using Answer = std::function<void(QTcpSocket& Client, const QByteArray& Request)>;

    explicit PlayedServer(Answer Given, bool AgreeToComPort = true) : Behaviour(std::move(Given)) {
        Server.listen(QHostAddress::LocalHost);
        connect(&Server, &QTcpServer::newConnection, this, [this, AgreeToComPort] {
            while (QTcpSocket* Client = Server.nextPendingConnection()) {
                Client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                // As ser2net does: its own offers first.
                Client->write(telnet::Negotiation(telnet::Will, char(1)) +
                              telnet::Negotiation(telnet::Will, char(3)));
                connect(Client, &QTcpSocket::readyRead, this, [this, Client, AgreeToComPort] {
                    const QByteArray Bytes = Client->readAll();
                    Raw += Bytes;
                    const telnet::Decoder::Taken Taken = Reader.Take(Bytes);
                    for (const telnet::Event& Event : Taken.Events) {
                        Events << Event;
                        if (Event.What == telnet::Event::Kind::Negotiation &&
                            Event.Option == telnet::ComPortOption && Event.Verb == telnet::Will) {
                            Client->write(telnet::Negotiation(
                                AgreeToComPort ? telnet::Do : telnet::Dont, telnet::ComPortOption));
                        }
                    }
                    Pending += Taken.Data;
                    while (Pending.size() >= 8) {
                        const QByteArray Whole = Pending.left(8);
                        Pending.remove(0, 8);
                        if (Behaviour) {
                            Behaviour(*Client, Whole);
                        }
                    }
                });
            }
        });
    }

    QString Name() const {
        return QStringLiteral("rfc2217://127.0.0.1:%1").arg(Server.serverPort());
    }

    QTcpServer Server;
    Answer Behaviour;
    telnet::Decoder Reader;
    QList<telnet::Event> Events;
    QByteArray Raw;
    QByteArray Pending;
};

QByteArray Bytes(std::initializer_list<char> Given) {
    return QByteArray(Given.begin(), qsizetype(Given.size()));
}

QByteArray Reported(telnet::ComPortCommand Command, const QByteArray& Value) {
    return Bytes({telnet::Iac, telnet::Sb, telnet::ComPortOption}) +
           char(telnet::ServerReply + std::uint8_t(Command)) + telnet::Escape(Value) +
           Bytes({telnet::Iac, telnet::Se});
}

QByteArray Baud(std::uint32_t Value) {
    return ToBytes({std::uint8_t(Value >> 24), std::uint8_t(Value >> 16), std::uint8_t(Value >> 8),
                    std::uint8_t(Value)});
}

}  // namespace

class Rfc2217Test : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SerialPort> Port;

private slots:
    void init() {
        Port = std::make_unique<SerialPort>();
        QVERIFY(Port->SetCommPort(1));
    }
    void cleanup() { Port.reset(); }

    void names() {
        QVERIFY(IsNetworkDevice("rfc2217://10.0.0.5:2000"));
        QVERIFY(IsRfc2217Device("RFC2217://10.0.0.5:2000"));
        const ParsedNetworkDevice Parsed = ParseNetworkDevice("rfc2217://[::1]:2000");
        QVERIFY(Parsed.Device);
        QCOMPARE(Parsed.Device->Kind, GatewayKind::Rfc2217);
        QCOMPARE(Parsed.Device->Name(), QString("rfc2217://[::1]:2000"));
        QVERIFY(!ParseNetworkDevice("rfc2217://10.0.0.5").Device);  // no port of its own
        QVERIFY(SpeedNote("rfc2217://10.0.0.5:2000").isEmpty());    // the speed reaches the line
        QVERIFY(!GatewaySetsTheLine("rfc2217://10.0.0.5:2000"));
        QVERIFY(GatewaySetsTheLine("tcp://10.0.0.5:4001"));
        QVERIFY(GatewaySetsTheLine("modbus-tcp://10.0.0.5"));
        QVERIFY(!GatewaySetsTheLine("/dev/ttyUSB0"));
        QVERIFY(!SpeedNote("tcp://10.0.0.5:2000").isEmpty());
    }

    // ser2net in its telnet mode with RFC 2217 before the project's slave: the form's speed is
    // the slave's line's speed, set before each request, and the replies are the slave's.
    void theSlaveSeesTheSpeedChosen() {
        PseudoTerminal Cable;
        support::ModbusSlave Slave(Cable.MasterFd(), 1, {85, 234, 235, 236, 236});
        support::Ser2net Server(Cable.DevicePath(), "rfc2217");
        QVERIFY2(Server.Up, "ser2net did not start (Debian package ser2net)");
        Port->Ports().Map(1, "rfc2217://" + Server.HostPort());
        QSignalSpy Notes(Port.get(), &SerialPort::LineNote);
        for (const auto& [Settings, Speed] : {std::pair{QString("4800,n,8,1"), speed_t(B4800)},
                                              {QString("9600,n,8,1"), B9600},
                                              {QString("4800,n,8,1"), B4800}}) {
            QVERIFY2(SendStep(*Port, 1, Settings), qPrintable(Port->OpenFailureText()));
            QTRY_COMPARE_WITH_TIMEOUT(Port->Peek(), GoodReply, WaitMs);
            QCOMPARE(LineSpeed(Cable.DevicePath()), Speed);
        }
        QCOMPARE(Slave.RequestCount(), std::size_t(3));
        QTest::qWait(100);
        QCOMPARE(Notes.count(), 0);  // the server set what was asked
    }

    // A server in telnet mode that refuses the option: said once, polled as a transparent line.
    void aServerThatRefusesTheOption() {
        PlayedServer Server([](QTcpSocket& Client, const QByteArray&) { Client.write(GoodReply); },
                            false);
        Port->Ports().Map(1, Server.Name());
        QSignalSpy Notes(Port.get(), &SerialPort::LineNote);
        for (int Round = 0; Round < 2; ++Round) {
            QVERIFY2(SendStep(*Port, 1, "9600,n,8,1"), qPrintable(Port->OpenFailureText()));
            QTRY_COMPARE_WITH_TIMEOUT(Port->Peek(), GoodReply, WaitMs);
        }
        QCOMPARE(Notes.count(), 1);
        QVERIFY2(Notes.at(0).at(0).toString().contains("refuses the COM-PORT-OPTION"),
                 qPrintable(Notes.at(0).at(0).toString()));
    }

    // Bytes 0xFF are doubled both ways: a request to address 255 goes out escaped, and a reply
    // full of them comes back whole.
    void bytesFFAreEscapedBothWays() {
        const QByteArray Reply =
            ToBytes(modbus::WithCRC({255, 3, 10, 0, 0xFF, 0xFF, 0xFF, 0, 235, 0xFF, 0, 0, 255}));
        PlayedServer Server([&Reply](QTcpSocket& Client, const QByteArray&) {
            Client.write(telnet::Escape(Reply));
        });
        Port->Ports().Map(1, Server.Name());
        QVERIFY2(SendStep(*Port, 255, "9600,n,8,1"), qPrintable(Port->OpenFailureText()));
        QTRY_COMPARE_WITH_TIMEOUT(Port->Peek(), Reply, WaitMs);
        QVERIFY(Server.Raw.contains(telnet::Escape(Request(255))));
        QCOMPARE(modbus::CheckStatusReply(
                     std::span(reinterpret_cast<const std::uint8_t*>(Reply.constData()),
                               std::size_t(Reply.size())),
                     255)
                     .Verdict,
                 modbus::ReplyVerdict::Good);
    }

    // The server's answers to the line's settings and its own negotiations come between the
    // reply's bytes, split over segments: the data comes out whole, and what the server
    // reports is checked against what was asked.
    void negotiationInterleavedWithData_data() {
        QTest::addColumn<int>("reportedBaud");
        QTest::addColumn<QString>("note");
        QTest::newRow("the speed asked") << 4800 << "";
        QTest::newRow("another speed")
            << 9600 << "the server set the line's speed to 9600, not 4800";
    }

    void negotiationInterleavedWithData() {
        QFETCH(int, reportedBaud);
        QFETCH(QString, note);
        PlayedServer Server([reportedBaud](QTcpSocket& Client, const QByteArray&) {
            const QByteArray Report =
                Reported(telnet::ComPortCommand::SetBaudRate, Baud(std::uint32_t(reportedBaud)));
            const QList<QByteArray> Pieces = {
                GoodReply.left(5),
                Report.left(4),
                Report.mid(4) + GoodReply.mid(5, 3),
                telnet::Negotiation(telnet::Do, char(24)) + QByteArray(1, telnet::Iac),
                QByteArray(1, telnet::Iac) + GoodReply.mid(8, 2),
                Reported(telnet::ComPortCommand::SetParity, QByteArray(1, char(1))) +
                    GoodReply.mid(10)};
            // 0xFF 0xFF in the middle is one data byte; the reply is read without it below.
            QPointer<QTcpSocket> Alive(&Client);
            for (qsizetype At = 0; At < Pieces.size(); ++At) {
                QTimer::singleShot(int(At) * 20, &Client, [Alive, Piece = Pieces[At]] {
                    if (Alive) {
                        Alive->write(Piece);
                        Alive->flush();
                    }
                });
            }
        });
        Port->Ports().Map(1, Server.Name());
        QSignalSpy Notes(Port.get(), &SerialPort::LineNote);
        QVERIFY2(SendStep(*Port, 1, "4800,n,8,1"), qPrintable(Port->OpenFailureText()));
        const QByteArray Expected = GoodReply.left(8) + char(0xFF) + GoodReply.mid(8);
        QTRY_COMPARE_WITH_TIMEOUT(Port->Peek(), Expected, WaitMs);
        QTest::qWait(100);
        QCOMPARE(Notes.count(), note.isEmpty() ? 0 : 1);
        if (!note.isEmpty()) {
            QCOMPARE(Notes.at(0).at(0).toString(), note);
        }
        // The option the server asked for was declined; the line's settings went out.
        QTRY_VERIFY(
            std::any_of(Server.Events.begin(), Server.Events.end(), [](const telnet::Event& Event) {
                return Event.Verb == telnet::Wont && Event.Option == char(24);
            }));
        const QByteArray AskedBaud =
            Bytes({telnet::Iac, telnet::Sb, telnet::ComPortOption}) + char(1) + Baud(4800);
        QVERIFY(Server.Raw.contains(AskedBaud));
    }

    // Commands cut anywhere over segments, and IAC IAC as data, decoded the same.
    void theDecoderTakesCommandsInPieces() {
        const QByteArray Whole =
            ToBytes({1, 0xFF, 0xFF, 2}) + telnet::Negotiation(telnet::Will, char(3)) +
            Reported(telnet::ComPortCommand::SetDataSize, ToBytes({8})) + ToBytes({3, 0xFF, 0xFF});
        for (qsizetype Cut = 0; Cut <= Whole.size(); ++Cut) {
            telnet::Decoder Reader;
            const telnet::Decoder::Taken First = Reader.Take(Whole.left(Cut));
            const telnet::Decoder::Taken Second = Reader.Take(Whole.mid(Cut));
            QCOMPARE(First.Data + Second.Data, ToBytes({1, 0xFF, 2, 3, 0xFF}));
            const QList<telnet::Event> Events = First.Events + Second.Events;
            QCOMPARE(Events.size(), 2);
            QCOMPARE(Events[0].Verb, telnet::Will);
            QCOMPARE(Events[1].Option, telnet::ComPortOption);
            telnet::ReportedLine Line;
            telnet::ReadServerReply(Events[1].Payload, Line);
            QCOMPARE(Line.DataSize, std::optional<std::uint8_t>(8));
        }
    }
};

QTEST_MAIN(Rfc2217Test)
#include "rfc2217_test.moc"

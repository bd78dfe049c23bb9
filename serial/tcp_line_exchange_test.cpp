// Exchanges through a gateway: real peers (pymodbus's TCP server with the RTU framer, socat in
// front of the libmodbus slave's pseudo-terminal) and played gateways that deliver replies in
// pieces, together, or not at all. Every wait is bounded.

#include "serial/tcp_line_fixture.h"

using namespace serial;
using namespace tcp_line_testing;

class TcpLineExchangeTest : public TcpLineFixture {
    Q_OBJECT

private slots:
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
        support::ModbusSlave Slave(Cable.MasterFd(), 1, Registers);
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
        for (const support::ReceivedRequest& Came : Slave.Requests()) {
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
};

QTEST_GUILESS_MAIN(TcpLineExchangeTest)

#include "tcp_line_exchange_test.moc"

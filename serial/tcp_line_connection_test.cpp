// The connection to a gateway: made in the background, cancelled, lost and made again, its
// faults named. Played gateways on 127.0.0.1 misbehave as gateways do; every wait is bounded.

#include "serial/tcp_line_fixture.h"

using namespace serial;
using namespace tcp_line_testing;

class TcpLineConnectionTest : public TcpLineFixture {
    Q_OBJECT

private slots:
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

QTEST_GUILESS_MAIN(TcpLineConnectionTest)

#include "tcp_line_connection_test.moc"

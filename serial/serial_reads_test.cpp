// Bytes both ways and the receive event: every byte value unchanged, one event for a reply in
// pieces, one read for what waits, a reopening that starts clean, writes that fail, a device that
// vanishes.

#include "serial/serial_port_fixture.h"

using namespace serial;
using namespace serial_port_testing;

class SerialReadsTest : public PortFixture {
    Q_OBJECT

private slots:
    void everyByteValuePassesBothWays_data() { OnEitherLine(); }

    void everyByteValuePassesBothWays() {
        ChooseLine();
        OpenAt("9600,n,8,1");
        const QByteArray All = EveryByteValue();

        QVERIFY(Port->Output(All));
        QCOMPARE(ReadFromProgram(All.size()), All);

        QByteArray Received;
        connect(Port.get(), &SerialPort::DataReceived, this, [&] { Received += Port->Input(); });
        QVERIFY(WriteToProgram(All));
        QTRY_COMPARE_WITH_TIMEOUT(Received.size(), All.size(), 5000);
        QCOMPARE(Received, All);
    }

    void replyInTwoPiecesRaisesOneEvent_data() { OnEitherLine(); }

    void replyInTwoPiecesRaisesOneEvent() {
        ChooseLine();
        OpenAt("4800,n,8,1");
        QSignalSpy Events(Port.get(), &SerialPort::DataReceived);
        QSignalSpy Arrivals(Port.get(), &SerialPort::BytesArrived);
        const QByteArray Reply = Bytes({1, 3, 10, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236, 72, 68});

        QVERIFY(WriteToProgram(Reply.left(8)));
        QTRY_COMPARE(Port->InBufferCount(), 8);
        QCOMPARE(Events.count(), 0);
        // Observers of the line hear of bytes below the threshold, and may look without taking.
        QTRY_VERIFY(Arrivals.count() >= 1);
        QCOMPARE(Port->Peek(), Reply.left(8));
        QCOMPARE(Port->InBufferCount(), 8);

        QVERIFY(WriteToProgram(Reply.mid(8)));
        QTRY_COMPARE(Events.count(), 1);
        QCOMPARE(Port->Input(), Reply);
        QCOMPARE(Port->InBufferCount(), 0);
    }

    void twoRepliesWaitingAreOneRead_data() { OnEitherLine(); }

    void twoRepliesWaitingAreOneRead() {
        ChooseLine();
        OpenAt("4800,n,8,1");
        QSignalSpy Events(Port.get(), &SerialPort::DataReceived);
        QByteArray Reads;
        int ReadCount = 0;
        connect(Port.get(), &SerialPort::DataReceived, this, [&] {
            Reads += Port->Input();
            ++ReadCount;
        });
        // Both replies are in the buffer before the event loop looks at the port.
        const QByteArray Two = EveryByteValue().left(30);
        QVERIFY(WriteToProgram(Two));
        QTRY_COMPARE(Events.count(), 1);
        QCOMPARE(ReadCount, 1);
        QCOMPARE(Reads, Two);
    }

    void readingWithNothingWaitingGivesNothing() {
        QCOMPARE(Port->Input(), QByteArray());  // closed
        OpenAt("4800,n,8,1");
        QCOMPARE(Port->Input(), QByteArray());
        QCOMPARE(Port->InBufferCount(), 0);
    }

    void aReopenStartsCleanAndLosesNothingAfter_data() { OnEitherLine(); }

    void aReopenStartsCleanAndLosesNothingAfter() {
        ChooseLine();
        OpenAt("4800,n,8,1");
        QByteArray Received;
        connect(Port.get(), &SerialPort::DataReceived, this, [&] { Received += Port->Input(); });
        for (int Round = 0; Round < 20; ++Round) {
            Port->SetPortOpen(false);
            QVERIFY(!Port->PortOpen());
            // The tail of an earlier reply, arriving while the port is closed, is dropped (the
            // in-process line refuses it at once).
            QCOMPARE(WriteToProgram(Bytes({0xEE, 0xEE, 0xEE})), !OnWire);
            QVERIFY(Port->SetPortOpen(true));
            QVERIFY(Port->Input().isEmpty());
            const QByteArray Reply = EveryByteValue().mid(Round, 15);
            QVERIFY(WriteToProgram(Reply));
            QTRY_COMPARE(Received.size(), 15);
            QCOMPARE(Received, Reply);
            Received.clear();
        }
    }

    void writesThatDidNotGoOutAreReported_data() {
        QTest::addColumn<QString>("when");
        QTest::newRow("the port closed") << "closed";
        QTest::newRow("the device gone before the write") << "gone";
    }

    void writesThatDidNotGoOutAreReported() {
        QFETCH(QString, when);
        OpenAt("9600,n,8,1");
        QStringList Events;
        connect(Port.get(), &SerialPort::DataReceived, this, [&] { Events << "received"; });
        connect(Port.get(), &SerialPort::PortLost, this, [&] { Events << "lost"; });
        if (when == "closed") {
            Port->SetPortOpen(false);
        } else {
            // The write meets the hung-up line before the event loop has seen the hang-up.
            Cable->CloseMaster();
        }
        QVERIFY(!Port->Output(Bytes({1, 3, 0, 0, 0, 5, 133, 201})));
        QVERIFY(!Port->OutputError().isEmpty());
        QVERIFY(!Port->PortOpen());
        if (when == "gone") {
            QCOMPARE(Events, QStringList{"lost"});
        }
    }

    void inProcessLineIsAPortLikeAnother() {
        Port->Ports().Map(1, *Wire);
        QCOMPARE(Port->Device(), QString("the test's in-process line"));
        OpenAt("4800,n,8,1");
        QCOMPARE(Wire->Settings().Baud, 4800);
        Port->SetSettings(LineSettings{.Baud = 9600});
        QCOMPARE(Wire->Settings().Baud, 9600);

        // One end for the program: a second port is told it is taken.
        SerialPort Second;
        Second.Ports().Map(1, *Wire);
        QVERIFY(!Second.SetPortOpen(true));
        QCOMPARE(Second.OpenFailure(), OpenError::Busy);

        // A path mapped later takes the port back to a device.
        Port->SetPortOpen(false);
        QVERIFY(!Wire->IsOpen());
        Port->Ports().Map(1, Cable->DevicePath());
        QVERIFY2(Port->SetPortOpen(true), qPrintable(Port->OpenFailureText()));
        QVERIFY(!Wire->IsOpen());
        QVERIFY(Second.SetPortOpen(true));

        // A line that is gone leaves its port to the default device.
        Port->SetPortOpen(false);
        Port->Ports().Map(1, *Wire);
        Second.SetPortOpen(false);
        Wire.reset();
        QCOMPARE(Port->Device(), PortMap::DefaultDevice(1));
    }

    void vanishingDeviceClosesThePortOnce() {
        OpenAt("4800,n,8,1");
        QStringList Events;
        connect(Port.get(), &SerialPort::DataReceived, this, [&] { Events << "received"; });
        connect(Port.get(), &SerialPort::PortLost, this, [&] { Events << "lost"; });

        Cable->CloseMaster();
        QTRY_VERIFY_WITH_TIMEOUT(!Port->PortOpen(), 5000);
        QCOMPARE(Events, QStringList{"lost"});

        // Left to itself for a while, a port that spun on its error would pile up events and
        // burn a whole processor: idle, the process uses a few milliseconds of it.
        QSignalSpy Arrivals(Port.get(), &SerialPort::BytesArrived);
        const double CpuBefore = CpuSeconds();
        QTest::qWait(500);
        const double CpuUsed = CpuSeconds() - CpuBefore;
        QVERIFY2(CpuUsed < 0.2, qPrintable(QString("%1 s of processor time").arg(CpuUsed)));
        QCOMPARE(Events, QStringList{"lost"});
        QCOMPARE(Arrivals.count(), 0);
        QVERIFY(!Port->Output(Bytes({1, 2, 3})));

        QVERIFY(!Port->SetPortOpen(true));
        QCOMPARE(Port->OpenFailure(), OpenError::NoSuchDevice);
    }
};

QTEST_GUILESS_MAIN(SerialReadsTest)

#include "serial_reads_test.moc"

// The request half of the send step on a real pseudo-terminal: what waits is thrown away and
// handed back, the request goes on the line byte for byte with its CRC kept, and a line that
// refuses it is told.

#include <QTest>

#include <memory>

#include "link/send_step.h"
#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "tests/support/device_side.h"

using exchange::SendStep;
using support::ReadFromProgram;
using support::ToBytes;
using support::WriteToProgram;

class SendStepTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<serial::PseudoTerminal> Cable;
    std::unique_ptr<serial::SerialPort> Port;

private slots:
    void init() {
        Cable = std::make_unique<serial::PseudoTerminal>();
        Port = std::make_unique<serial::SerialPort>();
        Port->Ports().Map(1, Cable->DevicePath());
        QVERIFY(Port->SetCommPort(1));
        Port->SetSettings(serial::LineSettings{.Baud = 9600});
        QVERIFY2(Port->SetPortOpen(true), qPrintable(Port->OpenFailureText()));
    }

    void cleanup() {
        Port.reset();
        Cable.reset();
    }

    // The frames as a Modbus master of any make sends them: the register is not left over from
    // the request before.
    void writesTheStatusRequest_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("1") << 1 << ToBytes({0x01, 0x03, 0x00, 0x00, 0x00, 0x05, 0x85, 0xC9});
        QTest::newRow("17") << 17 << ToBytes({0x11, 0x03, 0x00, 0x00, 0x00, 0x05, 0x87, 0x59});
        QTest::newRow("247") << 247 << ToBytes({0xF7, 0x03, 0x00, 0x00, 0x00, 0x05, 0x91, 0x5F});
        QTest::newRow("255") << 255 << ToBytes({0xFF, 0x03, 0x00, 0x00, 0x00, 0x05, 0x90, 0x17});
    }

    void writesTheStatusRequest() {
        QFETCH(int, address);
        QFETCH(QByteArray, frame);
        SendStep Step(*Port);
        // Another address first, so that a register kept from it would show.
        QVERIFY(Step.Write(address == 1 ? 2 : 1));
        QCOMPARE(ReadFromProgram(Cable->MasterFd(), 8).size(), 8);

        QVERIFY(Step.Write(static_cast<std::uint8_t>(address)));
        QCOMPARE(ReadFromProgram(Cable->MasterFd(), frame.size()), frame);
        QCOMPARE(Step.Request(), frame);
        QCOMPARE(Step.CRC().CRCLo, std::uint8_t(frame[6]));
        QCOMPARE(Step.CRC().CRCHi, std::uint8_t(frame[7]));
    }

    // The poller tells the traffic what came before its request; the scan only throws it away.
    // Either way the request's reply starts with nothing of it.
    void discardHandsBackWhatWaited() {
        SendStep Step(*Port);
        const QByteArray Before = ToBytes({0x01, 0x03, 0x0A, 0xFF});
        QVERIFY(WriteToProgram(Cable->MasterFd(), Before));
        QTRY_COMPARE(Port->InBufferCount(), Before.size());

        QCOMPARE(Step.Discard(), Before);
        QCOMPARE(Port->InBufferCount(), 0);
        QVERIFY(Step.Write(1));
        QCOMPARE(ReadFromProgram(Cable->MasterFd(), 8), Step.Request());
        const QByteArray Reply = ToBytes({0x01, 0x83, 0x02, 0xC0, 0xF1});
        QVERIFY(WriteToProgram(Cable->MasterFd(), Reply));
        QTRY_COMPARE(Port->InBufferCount(), Reply.size());
        QCOMPARE(Port->Input(), Reply);
        QCOMPARE(Step.Discard(), QByteArray());
    }

    // A refused request is still the one the step built: the poller counts it as sent, the scan
    // ends with the port's reason.
    void aRefusedWriteIsTold() {
        SendStep Step(*Port);
        Port->SetPortOpen(false);
        QVERIFY(!Step.Write(17));
        QVERIFY(!Port->OutputError().isEmpty());
        QCOMPARE(Step.Request(), ToBytes({0x11, 0x03, 0x00, 0x00, 0x00, 0x05, 0x87, 0x59}));
    }
};

QTEST_GUILESS_MAIN(SendStepTest)
#include "send_step_test.moc"

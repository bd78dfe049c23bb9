// Captures as Wireshark reads them: written from a real exchange with a libmodbus slave on a
// pseudo-terminal and read back by Debian's tshark; cut short by a kill and appended to; and the
// files that are refused and left as they were.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <memory>

#include "modbus/crc_register.h"
#include "modbus/reply_check.h"
#include "modbus/status_messages.h"
#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "tests/support/modbus_slave.h"
#include "traffic/pcap_format.h"
#include "traffic/traffic_log.h"

using traffic::TrafficLog;
namespace pcap = traffic::pcap;

namespace {

// A file that cannot be opened gives a text of its own, so that a comparison with expected bytes
// does not take it for an empty file.
QByteArray ReadAll(const QString& Path) {
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(missing)");
}

// A failed check in here marks the running test as failed but returns only from this helper; the
// test goes on with its next line.
void WriteFile(const QString& Path, const QByteArray& Bytes) {
    QFile File(Path);
    QVERIFY(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(File.write(Bytes), Bytes.size());
}

std::int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t WallUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Both clocks are read at the call. FeedExchange then replaces the wall time with a fixed one, so
// its captures carry chosen times.
exchange::LineEvent EventOf(exchange::LineEvent::Direction Way, const QByteArray& Bytes) {
    exchange::LineEvent Event;
    Event.Way = Way;
    Event.Bytes = Bytes;
    Event.MonotonicNs = SteadyNs();
    Event.WallUs = WallUs();
    return Event;
}

// Eight bytes with the CRC. The tests use it both as what is sent and as what a captured request
// must equal.
QByteArray StatusRequest(std::uint8_t Address) {
    modbus::CRCRegister Register;
    const modbus::RequestFrame Frame = modbus::BuildStatusRequest(Address, Register);
    return QByteArray(reinterpret_cast<const char*>(Frame.data()), qsizetype(Frame.size()));
}

// One exchange of a poller, played without one: no window, no timer, the same events.
void FeedExchange(TrafficLog& Log, std::int64_t AtUs, const QByteArray& Reply) {
    exchange::LineEvent Written = EventOf(exchange::LineEvent::Direction::Request, StatusRequest(1));
    Written.WallUs = AtUs;
    Log.Add(Written);
    exchange::LineEvent Read = EventOf(exchange::LineEvent::Direction::Reply, Reply);
    // The reply follows 20,000 µs after the request, in step with the finish time and the 20.0 ms
    // below: for AtUs 1,766,000,000,000,000 the exchange finishes at 1,766,000,000,020 ms.
    Read.WallUs = AtUs + 20'000;
    Log.Add(Read);
    exchange::ExchangeOutcome Outcome;
    Outcome.FinishedAt = QDateTime::fromMSecsSinceEpoch(AtUs / 1000 + 20);
    Outcome.Address = 1;
    Outcome.End = modbus::ExchangeEnd::Judged;
    // The check runs on the bytes given, so the outcome follows the reply instead of being assumed
    // good.
    Outcome.Check = modbus::CheckStatusReply(
        {reinterpret_cast<const std::uint8_t*>(Reply.constData()), std::size_t(Reply.size())}, 1);
    Outcome.ResponseMs = 20.0;
    Log.Finished(Outcome);
}

// Address 1, function 3 and ten data bytes, each register high byte first: 234 goes out as 0x00
// 0xEA. With the two CRC bytes that makes 15. An empty list gives five zero registers.
QByteArray ReplyWith(const std::array<std::uint16_t, 5>& Registers) {
    std::vector<std::uint8_t> Frame{1, 3, 10};
    for (const std::uint16_t Value : Registers) {
        Frame.push_back(std::uint8_t(Value >> 8));
        Frame.push_back(std::uint8_t(Value & 0xFF));
    }
    const std::vector<std::uint8_t> Whole = modbus::WithCRC(Frame);
    return QByteArray(reinterpret_cast<const char*>(Whole.data()), qsizetype(Whole.size()));
}

// tshark with Wireshark's table of user link types set as the manual page gives it.
struct Decoded {
    // Stays -1 when tshark is not installed or does not finish, so a test for 0 fails and Errors
    // tells why.
    int Status = -1;
    QString Errors;
    QList<QStringList> Packets;  // the fields asked for, one list a packet
};

Decoded Tshark(const QString& Path, const QStringList& Fields) {
    Decoded Result;
    const QString Program = QStandardPaths::findExecutable(QStringLiteral("tshark"));
    if (Program.isEmpty()) {
        Result.Errors = QStringLiteral("tshark is not installed (tools/debian-test-packages.txt)");
        return Result;
    }
    // Maps link type 147 to the Modbus RTU dissector with no header and no trailer around the
    // payload, as each packet is a bare frame. Without this mapping tshark has no dissector to
    // give the packets to.
    QStringList Arguments{QStringLiteral("-o"),
                          QStringLiteral("uat:user_dlts:\"User 0 (DLT=147)\",\"mbrtu\",\"0\",\"\","
                                         "\"0\",\"\""),
                          QStringLiteral("-r"), Path, QStringLiteral("-T"), QStringLiteral("fields")};
    for (const QString& Field : Fields) {
        Arguments << QStringLiteral("-e") << Field;
    }
    QProcess Run;
    Run.start(Program, Arguments);
    if (!Run.waitForFinished(60'000)) {
        Result.Errors = QStringLiteral("tshark did not finish");
        return Result;
    }
    Result.Status = Run.exitCode();
    Result.Errors = QString::fromLocal8Bit(Run.readAllStandardError());
    for (const QString& Line :
         QString::fromUtf8(Run.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Empty fields are kept here, unlike empty lines above: a request has no register values,
        // yet its list must still have a place for them, or the fields after it would shift.
        Result.Packets += Line.split(QLatin1Char('\t'));
    }
    return Result;
}

// The tests pick these by position: 0 is the time, 1 the protocols, 2 the unit, 3 the function, 4
// the register values and 5 the length. A new field belongs at the end.
const QStringList DecodedFields{QStringLiteral("frame.time_epoch"), QStringLiteral("frame.protocols"),
                                QStringLiteral("mbrtu.unit_id"), QStringLiteral("modbus.func_code"),
                                QStringLiteral("modbus.regval_uint16"),
                                QStringLiteral("frame.len")};

pcap::Contents ReadCapture(const QString& Path) {
    return pcap::Read(ReadAll(Path), /*KeepPackets=*/true);
}

}  // namespace

// Drives TrafficLog through real files and judges the result twice where it can: with the
// project's own reader for exact bytes and with tshark for what an independent program makes of
// them. Each test works in a folder of its own, so no capture is left over from the one before.
class CaptureTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> Folder;

    QString PathOf(const QString& Name) const { return Folder->filePath(Name); }

private slots:
    // QtTest calls this before each test function and each of its data rows. The assignment
    // destroys the previous folder object, which removes its files.
    void init() {
        Folder = std::make_unique<QTemporaryDir>();
        QVERIFY(Folder->isValid());
    }

    // Each byte order the format allows reads back as it was written.
    void packetsReadBackInEitherByteOrder_data() {
        QTest::addColumn<bool>("big");
        QTest::newRow("little-endian") << false;
        QTest::newRow("big-endian") << true;
    }

    void packetsReadBackInEitherByteOrder() {
        QFETCH(bool, big);
        pcap::FileHeader Header;
        Header.Order = big ? pcap::ByteOrder::Big : pcap::ByteOrder::Little;
        // Small enough that the 40-byte packet below is cut, while the 8-byte request fits whole.
        Header.SnapLength = 16;
        QByteArray File = pcap::EncodeFileHeader(Header);
        QCOMPARE(File.size(), pcap::FileHeaderBytes);
        // The same magic number, 0xA1B2C3D4, with its bytes in either order; a reader learns the
        // order of all later fields from it.
        QCOMPARE(File.left(4), big ? QByteArray("\xA1\xB2\xC3\xD4") : QByteArray("\xD4\xC3\xB2\xA1"));
        pcap::AppendPacket(File, Header, 1'766'000'000'123'456, StatusRequest(7), 8);
        // Longer than the file's snap length: the first 16 bytes kept, all 40 counted.
        pcap::AppendPacket(File, Header, 1'766'000'001'000'001, QByteArray(40, 'x'), 40);
        const pcap::Contents Read = pcap::Read(File, true);
        QCOMPARE(Read.Trouble, pcap::Contents::Problem::None);
        QCOMPARE(Read.Header.Order, Header.Order);
        QCOMPARE(Read.Header.LinkType, pcap::LinkTypeUser0);
        QCOMPARE(Read.PacketCount, qint64(2));
        // 24 bytes of file header, 16 + 8 for the request and 16 + 16 for the cut packet: 80 in
        // all. The end is reckoned from the bytes kept, not from the 40 counted.
        QCOMPARE(Read.WholeEnd, File.size());
        QCOMPARE(Read.Packets[0].WallUs, std::int64_t(1'766'000'000'123'456));
        QCOMPARE(Read.Packets[0].Bytes, StatusRequest(7));
        QCOMPARE(Read.Packets[1].Bytes, QByteArray(16, 'x'));
        QCOMPARE(Read.Packets[1].OriginalLength, std::uint32_t(40));
    }

    // A real exchange on a pseudo-terminal with a libmodbus slave, every byte through the port
    // as the poller reads it, captured as it goes; then read by a reader no one here wrote.
    void captureOfARealRunReadsInTshark() {
        // Declared before the slave and the port, which both use its ends, so that it is destroyed
        // after them.
        serial::PseudoTerminal Cable;
        std::array<std::uint16_t, 5> Registers{85, 234, 235, 236, 236};
        support::ModbusSlave Slave(Cable.MasterFd(), 1, Registers);
        serial::SerialPort Port;
        Port.Ports().Map(1, Cable.DevicePath());
        Port.SetSettings(serial::LineSettings{.Baud = 9600});
        QVERIFY2(Port.SetPortOpen(true), qPrintable(Port.OpenFailureText()));

        TrafficLog Log;
        const QString Capture = PathOf(QStringLiteral("run.pcap"));
        QCOMPARE(Log.StartCapture(Capture), QString());
        QByteArray Reply;
        // A reply may come in several pieces. Each piece is logged as its own event, and the
        // packet count further down shows that the log joins them into one packet a frame. With
        // Log as context the connection ends when Log does.
        QObject::connect(&Port, &serial::SerialPort::BytesArrived, &Log, [&] {
            const QByteArray Read = Port.Input();
            if (!Read.isEmpty()) {
                Reply += Read;
                Log.Add(EventOf(exchange::LineEvent::Direction::Reply, Read));
            }
        });

        constexpr int Exchanges = 6;
        std::vector<std::array<std::uint16_t, 5>> Held;
        for (int Number = 0; Number < Exchanges; ++Number) {
            // The values differ with each exchange, so a stale or misplaced reply shows. The last
            // one, from 60000 up, would turn negative if it were read as a signed number.
            Registers = {std::uint16_t(Number), std::uint16_t(100 + Number),
                         std::uint16_t(200 + Number), std::uint16_t(300 + Number),
                         std::uint16_t(60000 + Number)};
            Slave.SetRegisters(Registers);
            Held.push_back(Registers);
            Reply.clear();
            const QByteArray Request = StatusRequest(1);
            const std::int64_t WrittenNs = SteadyNs();
            // Logged before the write, so the request's time stamp comes before that of any reply
            // byte.
            Log.Add(EventOf(exchange::LineEvent::Direction::Request, Request));
            QVERIFY(Port.Output(Request));
            // Waiting here also runs the event loop, which the port needs to deliver BytesArrived.
            // The loop goes on once all 15 bytes are in.
            QTRY_VERIFY_WITH_TIMEOUT(Reply.size() >= qsizetype(modbus::StatusReplyLength), 5000);
            exchange::ExchangeOutcome Outcome;
            Outcome.FinishedAt = QDateTime::currentDateTime();
            Outcome.Address = 1;
            Outcome.End = modbus::ExchangeEnd::Judged;
            Outcome.Check = modbus::CheckStatusReply(
                {reinterpret_cast<const std::uint8_t*>(Reply.constData()),
                 std::size_t(Reply.size())},
                1);
            Outcome.ResponseMs = double(SteadyNs() - WrittenNs) / 1e6;
            QVERIFY(Outcome.IsGood());
            Log.Finished(Outcome);
        }
        // One request an exchange: nothing was sent twice, and nothing came through that the loop
        // did not write.
        QCOMPARE(Slave.RequestCount(), std::size_t(Exchanges));

        // Our own reader: exactly the bytes on the line, a packet a frame.
        const pcap::Contents Ours = ReadCapture(Capture);
        QCOMPARE(Ours.Trouble, pcap::Contents::Problem::None);
        QCOMPARE(Ours.PacketCount, qint64(2 * Exchanges));
        for (int Number = 0; Number < Exchanges; ++Number) {
            // Requests and replies alternate, so exchange 2 is in packets 4 and 5.
            QCOMPARE(Ours.Packets[2 * Number].Bytes, StatusRequest(1));
            QCOMPARE(Ours.Packets[2 * Number + 1].Bytes, ReplyWith(Held[Number]));
        }

        const Decoded Read = Tshark(Capture, DecodedFields);
        QVERIFY2(Read.Status == 0, qPrintable(Read.Errors));
        QCOMPARE(Read.Packets.size(), qsizetype(2 * Exchanges));
        double Last = 0;
        for (int Packet = 0; Packet < Read.Packets.size(); ++Packet) {
            const QStringList& Fields = Read.Packets[Packet];
            QCOMPARE(Fields.size(), DecodedFields.size());
            // Around 1.7 billion seconds a double still resolves about a quarter of a microsecond,
            // enough to keep the file's microsecond times apart in the strict comparison.
            const double Time = Fields[0].toDouble();
            QVERIFY2(Time > Last, qPrintable(Fields[0]));
            Last = Time;
            // Only the end is compared: what tshark lists before it depends on how it names the
            // user link type.
            QVERIFY2(Fields[1].endsWith(QStringLiteral(":mbrtu:modbus")), qPrintable(Fields[1]));
            QCOMPARE(Fields[2], QStringLiteral("1"));
            QCOMPARE(Fields[3], QStringLiteral("3"));
            if (Packet % 2 == 0) {
                // A request carries a register count but no values, so tshark leaves this field
                // empty.
                QCOMPARE(Fields[4], QString());
                QCOMPARE(Fields[5], QStringLiteral("8"));
            } else {
                const std::array<std::uint16_t, 5>& Values = Held[Packet / 2];
                QStringList Expected;
                for (const std::uint16_t Value : Values) {
                    Expected += QString::number(Value);
                }
                QCOMPARE(Fields[4], Expected.join(QLatin1Char(',')));
                QCOMPARE(Fields[5], QStringLiteral("15"));
            }
        }
    }

    // A kill in the middle of a packet leaves part of it at the end; every whole packet before
    // still reads, and the next capture takes the torn one off before it appends.
    void aCaptureCutShortReadsToItsLastWholePacketAndIsAppendedTo() {
        const QString Capture = PathOf(QStringLiteral("cut.pcap"));
        const std::int64_t Start = 1'766'000'000'000'000;
        {
            // The scope ends the log, and with it the lock on the file, before the test touches
            // the file itself and starts a second capture.
            TrafficLog Log;
            QCOMPARE(Log.StartCapture(Capture), QString());
            for (int Number = 0; Number < 3; ++Number) {
                FeedExchange(Log, Start + Number * 500'000, ReplyWith({1, 2, 3, 4, std::uint16_t(Number)}));
            }
        }
        // Three exchanges of (16 + 8) + (16 + 15) = 55 bytes after the 24-byte header: 189 bytes.
        const qint64 Whole = QFile(Capture).size();
        QByteArray Torn;
        pcap::AppendPacket(Torn, pcap::FileHeader{}, Start + 1'500'000, StatusRequest(1), 8);
        {
            QFile File(Capture);
            QVERIFY(File.open(QIODevice::Append));
            // Nineteen of the packet's 24 bytes: a complete packet header that announces eight
            // bytes, followed by three of them. The file grows from 189 to 208.
            File.write(Torn.left(PacketHeaderBytesAndThree()));
        }
        const Decoded Cut = Tshark(Capture, DecodedFields);
        // A complaint is expected here, so the checks look at the six whole packets and the error
        // text, not at the exit status.
        QCOMPARE(Cut.Packets.size(), qsizetype(6));
        QVERIFY2(Cut.Errors.contains(QStringLiteral("cut short")), qPrintable(Cut.Errors));
        QCOMPARE(ReadCapture(Capture).WholeEnd, Whole);

        {
            TrafficLog Log;
            QCOMPARE(Log.StartCapture(Capture), QString());
            // Compared before anything is fed: starting the capture is what takes the torn bytes
            // off.
            QCOMPARE(QFile(Capture).size(), Whole);
            FeedExchange(Log, Start + 2'000'000, ReplyWith({9, 9, 9, 9, 9}));
        }
        const Decoded Appended = Tshark(Capture, DecodedFields);
        QVERIFY2(Appended.Status == 0, qPrintable(Appended.Errors));
        QCOMPARE(Appended.Packets.size(), qsizetype(8));
        // Six old packets and two new ones: index 7 is the new reply, and field 4 its registers.
        QCOMPARE(Appended.Packets[7][4], QStringLiteral("9,9,9,9,9"));
    }

    // A child process capturing exchange after exchange, killed by SIGKILL at whatever point it
    // had reached: the file holds whole exchanges only, and is appended to afterwards.
    void aKilledCaptureHoldsWholeExchanges() {
        const QString Capture = PathOf(QStringLiteral("killed.pcap"));
        const pid_t Child = fork();
        QVERIFY(Child >= 0);
        if (Child == 0) {
            TrafficLog Log;
            if (!Log.StartCapture(Capture).isEmpty()) {
                // Leaves without running destructors or the rest of the test. An ordinary return
                // would let the child go on as a second test program and remove the folder the
                // parent still uses.
                _exit(3);
            }
            // Has no end of its own; only the parent's signal stops it. The last register wraps
            // after 65535, which does no harm, as the values are not compared.
            for (std::int64_t Number = 0;; ++Number) {
                FeedExchange(Log, 1'766'000'000'000'000 + Number * 1000,
                             ReplyWith({1, 2, 3, 4, std::uint16_t(Number)}));
            }
        }
        // Long enough for a few hundred exchanges, whatever the disk.
        QTRY_VERIFY_WITH_TIMEOUT(QFile(Capture).size() > 100'000, 30'000);
        QCOMPARE(::kill(Child, SIGKILL), 0);
        int Status = 0;
        // Reaps the child, which also makes sure that it is gone and its lock released before the
        // file is read and appended to.
        QCOMPARE(::waitpid(Child, &Status, 0), Child);
        // Shows that the signal ended the child, not an exit of its own, so it was still capturing
        // when it was killed.
        QVERIFY(WIFSIGNALED(Status));

        const pcap::Contents Killed = ReadCapture(Capture);
        QCOMPARE(Killed.Trouble, pcap::Contents::Problem::None);
        // The last whole packet ends where the file does: there is no torn tail.
        QCOMPARE(Killed.WholeEnd, QFile(Capture).size());
        // A request and its reply go to the file in one write, so an odd count would mean an
        // exchange split in two.
        QCOMPARE(Killed.PacketCount % 2, qint64(0));
        const Decoded Read = Tshark(Capture, {QStringLiteral("modbus.func_code")});
        QVERIFY2(Read.Status == 0, qPrintable(Read.Errors));
        // With a single field asked for, a packet without a function code would print an empty
        // line, which Tshark() skips. Equal counts therefore mean that each packet was decoded as
        // Modbus.
        QCOMPARE(Read.Packets.size(), qsizetype(Killed.PacketCount));

        TrafficLog Log;
        QCOMPARE(Log.StartCapture(Capture), QString());
        // A later time than the child's loop starts from, which keeps the appended exchange apart
        // from the killed run's.
        FeedExchange(Log, 1'767'000'000'000'000, ReplyWith({7, 7, 7, 7, 7}));
        QCOMPARE(ReadCapture(Capture).PacketCount, Killed.PacketCount + 2);
    }

    // A capture another machine wrote in its own byte order goes on in that order.
    void aBigEndianCaptureIsAppendedToInItsOrder() {
        const QString Capture = PathOf(QStringLiteral("big.pcap"));
        pcap::FileHeader Header;
        Header.Order = pcap::ByteOrder::Big;
        // Built in memory with one packet, so the log meets a file in an order it did not choose.
        QByteArray File = pcap::EncodeFileHeader(Header);
        pcap::AppendPacket(File, Header, 1'766'000'000'000'000, StatusRequest(1), 8);
        WriteFile(Capture, File);
        TrafficLog Log;
        QCOMPARE(Log.StartCapture(Capture), QString());
        FeedExchange(Log, 1'766'000'001'000'000, ReplyWith({5, 6, 7, 8, 9}));
        const pcap::Contents Read = ReadCapture(Capture);
        QCOMPARE(Read.Header.Order, pcap::ByteOrder::Big);
        // The one packet already there and the two of the new exchange. Had those been written in
        // the other order, their lengths would read wrongly and the count would not come out.
        QCOMPARE(Read.PacketCount, qint64(3));
        QCOMPARE(Read.Packets[2].Bytes, ReplyWith({5, 6, 7, 8, 9}));
        const Decoded Tshark3 = Tshark(Capture, DecodedFields);
        QVERIFY2(Tshark3.Status == 0, qPrintable(Tshark3.Errors));
        QCOMPARE(Tshark3.Packets.size(), qsizetype(3));
        QCOMPARE(Tshark3.Packets[2][4], QStringLiteral("5,6,7,8,9"));
    }

    // Whatever is not a capture this tool can go on with is refused with the reason, and left
    // exactly as it was.
    void foreignFilesAreRefusedAndLeftAsTheyWere_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("reason");
        QTest::newRow("text") << QByteArray("time,port,baud\r\n") << QStringLiteral("pcap file");
        // The right magic number, but only 4 of the header's 24 bytes.
        QTest::newRow("shorter than a header") << QByteArray("\xD4\xC3\xB2\xA1", 4)
                                               << QStringLiteral("pcap file");
        pcap::FileHeader Ethernet;
        Ethernet.LinkType = 1;
        QTest::newRow("another link type") << pcap::EncodeFileHeader(Ethernet)
                                           << QStringLiteral("link type is 1, not 147");
        QByteArray Nano = pcap::EncodeFileHeader(pcap::FileHeader{});
        // Only the magic number changes: 0xA1B23C4D in little-endian order is the mark of a pcap
        // file with nanosecond times.
        Nano.replace(0, 4, QByteArray("\x4D\x3C\xB2\xA1", 4));
        QTest::newRow("nanosecond times") << Nano << QStringLiteral("nanoseconds");
        QByteArray Damaged = pcap::EncodeFileHeader(pcap::FileHeader{});
        pcap::FileHeader Loose;
        // AppendPacket cuts data to the snap length of the header it is given. This loose one lets
        // all 70,000 bytes through, into a file whose own header allows fewer.
        Loose.SnapLength = 0x7FFFFFFF;
        pcap::AppendPacket(Damaged, Loose, 0, QByteArray(70'000, 'x'), 70'000);
        // The offending packet is the first, and it starts right after the 24-byte file header.
        QTest::newRow("a packet past the snap length") << Damaged << QStringLiteral("byte 24");
    }

    void foreignFilesAreRefusedAndLeftAsTheyWere() {
        QFETCH(QByteArray, contents);
        QFETCH(QString, reason);
        const QString Path = PathOf(QStringLiteral("foreign"));
        WriteFile(Path, contents);
        TrafficLog Log;
        const QString Refused = Log.StartCapture(Path);
        QVERIFY2(Refused.contains(Path + QStringLiteral(" is not a capture this tool can append to")) &&
                     Refused.contains(reason),
                 qPrintable(Refused));
        QVERIFY(!Log.IsCapturing());
        // Fed after the refusal to show that a log without a capture does not write to the refused
        // file.
        FeedExchange(Log, 1'766'000'000'000'000, ReplyWith({1, 2, 3, 4, 5}));
        QCOMPARE(ReadAll(Path), contents);
    }

    void aCaptureAnotherProgramWritesIsRefused() {
        const QString Path = PathOf(QStringLiteral("shared.pcap"));
        TrafficLog First;
        QCOMPARE(First.StartCapture(Path), QString());
        const QByteArray Before = ReadAll(Path);
        // Both logs live in one process, which is enough: flock() ties a lock to the open file,
        // not to the process, so a second open of the same path meets it as another program would.
        TrafficLog Second;
        const QString Refused = Second.StartCapture(Path);
        QVERIFY2(Refused.contains(QStringLiteral("another program is writing")), qPrintable(Refused));
        QCOMPARE(ReadAll(Path), Before);
        First.StopCapture();
        // The refused log is used again: closing the first capture frees the file, and the failed
        // attempt leaves nothing behind that would prevent a new one.
        QCOMPARE(Second.StartCapture(Path), QString());
    }

    void aPlaceThatCannotBeWrittenIsRefused() {
        TrafficLog Log;
        const QString Path = PathOf(QStringLiteral("missing/run.pcap"));
        const QString Refused = Log.StartCapture(Path);
        QVERIFY2(Refused.contains(QStringLiteral("cannot be written")) &&
                     Refused.contains(QStringLiteral("No such file or directory")),
                 qPrintable(Refused));
        // The missing folder is not created along the way.
        QVERIFY(!QFile::exists(Path));
    }

    // The disk refuses a write (a file-size limit here): the capture stops with the reason, and
    // the file ends with the last whole exchange.
    void aFullDiskStopsTheCaptureAtAWholePacket() {
        const QString Path = PathOf(QStringLiteral("full.pcap"));
        QByteArray One;
        pcap::AppendExchange(One, pcap::FileHeader{}, 0, StatusRequest(1), 0, ReplyWith({}), 15);
        // An exchange takes 55 bytes, so the limit is 24 + 550 + 27 = 601. Ten exchanges end at
        // byte 574; the eleventh would need 629 and is stopped partway through.
        const rlim_t Limit = pcap::FileHeaderBytes + One.size() * 10 + One.size() / 2;
        int Pipe[2];
        QCOMPARE(::pipe(Pipe), 0);
        const pid_t Child = fork();
        QVERIFY(Child >= 0);
        if (Child == 0) {
            ::close(Pipe[0]);
            // Set in the child only, as the limit holds for a whole process and would stop the
            // parent's own files too.
            const rlimit Small{Limit, Limit};
            ::setrlimit(RLIMIT_FSIZE, &Small);
            TrafficLog Log;
            // Reaches the parent unchanged if no failure is signalled, and then fails the text
            // check there.
            QByteArray Report = "not started";
            QObject::connect(&Log, &TrafficLog::CaptureFailed, [&](const QString& Why) {
                Report = Why.toUtf8();
            });
            if (Log.StartCapture(Path).isEmpty()) {
                // The bound ends the loop even where the limit does not take effect; normally
                // IsCapturing() turns false at the eleventh exchange.
                for (int Number = 0; Number < 100 && Log.IsCapturing(); ++Number) {
                    FeedExchange(Log, 1'766'000'000'000'000 + Number * 1000, ReplyWith({}));
                }
            }
            (void)!::write(Pipe[1], Report.constData(), size_t(Report.size()));
            _exit(0);
        }
        ::close(Pipe[1]);
        char Buffer[512] = {};
        // The parent has closed its own write end, so a child that dies without a report gives end
        // of file here instead of a wait without end. One byte of the buffer stays zero.
        const ssize_t Got = ::read(Pipe[0], Buffer, sizeof Buffer - 1);
        ::close(Pipe[0]);
        int Status = 0;
        ::waitpid(Child, &Status, 0);
        const QString Report = QString::fromUtf8(Buffer, Got > 0 ? Got : 0);
        // The file is named: opened by its descriptor, it has no name of its own to tell.
        QVERIFY2(Report.contains(
                     QStringLiteral("Capturing stopped: %1 could not be written").arg(Path)) &&
                     Report.contains(QStringLiteral("File too large")),
                 qPrintable(Report));
        const pcap::Contents Read = ReadCapture(Path);
        // Ten whole exchanges of two packets; the part of the eleventh that fitted under the limit
        // has been taken off again.
        QCOMPARE(Read.PacketCount, qint64(20));
        QCOMPARE(Read.WholeEnd, QFile(Path).size());
    }

private:
    static qsizetype PacketHeaderBytesAndThree() { return pcap::PacketHeaderBytes + 3; }
};

// Runs the tests under a QCoreApplication: there is an event loop for the port's signals, and no
// display is needed.
QTEST_GUILESS_MAIN(CaptureTest)
#include "capture_test.moc"

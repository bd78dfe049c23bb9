// The poller's send step and its one decoding of each reply, on lines played inside the program:
// what is opened, checked and written in which case, and that the boxes, the echo's late reply
// and the outcome all carry the decoding of the reply's own bytes.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "link/poller.h"
#include "modbus/reply_check.h"
#include "modbus/slave_address.h"
#include "modbus/status_messages.h"
#include "serial/in_process_line.h"
#include "serial/serial_port.h"

using exchange::ExchangeOutcome;
using exchange::Poller;
using exchange::PollResult;
using exchange::ReceivedRead;

Q_DECLARE_METATYPE(exchange::PollResult)

namespace {

QByteArray ToBytes(const std::vector<std::uint8_t>& Bytes) {
    return QByteArray(reinterpret_cast<const char*>(Bytes.data()), qsizetype(Bytes.size()));
}

const QByteArray Request1 = ToBytes({1, 3, 0, 0, 0, 5, 133, 201});
const QByteArray Reply1 =
    ToBytes(modbus::WithCRC({1, 3, 10, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236}));

// What a poller on two played lines said and what went out on them.
struct PlayedPorts {
    serial::InProcessLine Com1{QStringLiteral("com1")};
    serial::InProcessLine Com2{QStringLiteral("com2")};
    Poller Link;
    QList<QByteArray> Written1;
    QList<QByteArray> Written2;
    QList<ReceivedRead> Reads;
    QList<modbus::StatusReply> BehindEcho;
    QList<ExchangeOutcome> Ended;

    PlayedPorts() {
        Link.Port()->Ports().Map(1, Com1);
        Link.Port()->Ports().Map(2, Com2);
        QObject::connect(&Com1, &serial::InProcessLine::ProgramSent,
                         [this](const QByteArray& Bytes) { Written1 << Bytes; });
        QObject::connect(&Com2, &serial::InProcessLine::ProgramSent,
                         [this](const QByteArray& Bytes) { Written2 << Bytes; });
        QObject::connect(&Link, &Poller::ReceiveEvent,
                         [this](const ReceivedRead& Read) { Reads << Read; });
        QObject::connect(&Link, &Poller::ReplyBehindEcho,
                         [this](const modbus::StatusReply& Reply) { BehindEcho << Reply; });
        QObject::connect(&Link, &Poller::Finished,
                         [this](const ExchangeOutcome& Outcome) { Ended << Outcome; });
    }
};

}  // namespace

class PollTest : public QObject {
    Q_OBJECT

private slots:
    void theSendStep_data() {
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("baud");
        QTest::addColumn<QString>("address");
        QTest::addColumn<PollResult>("result");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("1 on COM1 at 4800") << 1 << 4800 << "1" << PollResult::Written << Request1;
        QTest::newRow("255 on COM2 at 9600")
            << 2 << 9600 << "255" << PollResult::Written << ToBytes({255, 3, 0, 0, 0, 5, 144, 23});
        QTest::newRow("rounded, halves to even") << 1 << 4800 << " 2.5 " << PollResult::Written
                                                 << ToBytes(modbus::WithCRC({2, 3, 0, 0, 0, 5}));
        // The port is opened with the new settings first; the address fails after.
        for (const char* Bad : {"0", "256", "-3", "0.3", "255.5", "abc", ""}) {
            QTest::newRow(qPrintable(QStringLiteral("address \"%1\"").arg(Bad)))
                << 2 << 9600 << Bad << PollResult::AddressNotValid << QByteArray();
        }
    }

    void theSendStep() {
        QFETCH(int, port);
        QFETCH(int, baud);
        QFETCH(QString, address);
        QFETCH(PollResult, result);
        QFETCH(QByteArray, written);
        PlayedPorts Played;
        // An exchange on the other port is under way: the step closes it first.
        QCOMPARE(Played.Link.Poll(port == 1 ? 2 : 1, serial::LineSettings{.Baud = 4800}, 1),
                 PollResult::Written);

        QCOMPARE(Played.Link.Poll(port, serial::LineSettings{.Baud = baud},
                                  modbus::CheckAddressText(address.toStdString())),
                 result);
        QVERIFY(Played.Link.Port()->PortOpen());
        QCOMPARE(Played.Link.Port()->CommPort(), port);
        serial::InProcessLine& Line = port == 1 ? Played.Com1 : Played.Com2;
        QVERIFY(Line.IsOpen());
        QCOMPARE(Line.Settings().Baud, baud);
        QVERIFY(!(port == 1 ? Played.Com2 : Played.Com1).IsOpen());
        const QList<QByteArray>& Written = port == 1 ? Played.Written1 : Played.Written2;
        if (written.isEmpty()) {
            QTest::qWait(50);  // a write is handed over from the event loop
            QCOMPARE(Written, QList<QByteArray>{});
        } else {
            QTRY_COMPARE(Written, QList<QByteArray>{written});
        }
        QCOMPARE(Played.Link.ExchangeOpen(), result == PollResult::Written);
        QCOMPARE(Played.Ended.size(), 1);  // the exchange on the other port, cut short
        QCOMPARE(Played.Ended.front().End, modbus::ExchangeEnd::CutShort);
        if (!written.isEmpty()) {
            // The register the request was built in holds its CRC, low byte first on the line.
            QCOMPARE(Played.Link.RequestCRC().CRCLo, std::uint8_t(written[6]));
            QCOMPARE(Played.Link.RequestCRC().CRCHi, std::uint8_t(written[7]));
        }
    }

    // A port that cannot be opened ends the step before the address is looked at: the form's
    // hardware box comes, not the address box.
    void aPortThatDoesNotOpenComesBeforeTheAddress() {
        QTemporaryDir Folder;
        Poller Link;
        Link.Port()->Ports().Map(1, Folder.filePath(QStringLiteral("no-such-device")));
        for (const char* Address : {"1", "abc"}) {
            QCOMPARE(
                Link.Poll(1, serial::LineSettings{.Baud = 4800}, modbus::CheckAddressText(Address)),
                PollResult::NotOpened);
            QVERIFY(!Link.Port()->PortOpen());
            QVERIFY(!Link.Port()->OpenFailureText().isEmpty());
            QVERIFY(!Link.ExchangeOpen());
        }
        QCOMPARE(Link.Statistics().Requests, 0u);
    }

    // How the reply comes; what the boxes are given by the receive event and after it.
    void theReplyIsDecodedOnceForBoxesAndOutcome_data() {
        QTest::addColumn<QList<QByteArray>>("pieces");  // each after the event loop turned
        QTest::addColumn<int>("echo");                  // of the first read
        QTest::addColumn<bool>("firstReadShows");
        QTest::addColumn<bool>("behindEcho");
        QTest::newRow("plain") << QList<QByteArray>{Reply1} << 0 << true << false;
        QTest::newRow("two replies waiting")
            << QList<QByteArray>{Reply1 + Reply1} << 0 << true << false;
        QTest::newRow("echo and reply together")
            << QList<QByteArray>{Request1 + Reply1} << 8 << true << false;
        QTest::newRow("echo, then the reply's end")
            << QList<QByteArray>{Request1 + Reply1.left(7), Reply1.mid(7)} << 8 << false << true;
        // The second read holds the reply's end and foreign bytes: enough for the boxes, but
        // not the reply the outcome carries.
        QTest::newRow("echo, then the reply's end with more")
            << QList<QByteArray>{Request1 + Reply1.left(7), Reply1.mid(7) + QByteArray(15, '\xEE')}
            << 8 << false << false;
    }

    void theReplyIsDecodedOnceForBoxesAndOutcome() {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(int, echo);
        QFETCH(bool, firstReadShows);
        QFETCH(bool, behindEcho);
        const modbus::StatusReply Expected = *modbus::DecodeStatusReply(
            {reinterpret_cast<const std::uint8_t*>(Reply1.constData()), 15});
        PlayedPorts Played;
        QCOMPARE(Played.Link.Poll(1, serial::LineSettings{.Baud = 4800}, 1), PollResult::Written);
        for (const QByteArray& Piece : pieces) {
            const qsizetype ReadsBefore = Played.Reads.size();
            QVERIFY(Played.Com1.SendToProgram(Piece));
            QTRY_VERIFY(Played.Reads.size() > ReadsBefore || !Played.Link.ExchangeOpen());
        }
        QTRY_VERIFY(!Played.Link.ExchangeOpen());

        QVERIFY(!Played.Reads.isEmpty());
        const ReceivedRead& First = Played.Reads.front();
        QCOMPARE(First.Bytes, pieces.front());
        QCOMPARE(First.Echo, qsizetype(echo));
        QCOMPARE(First.Reply.has_value(), firstReadShows);
        if (firstReadShows) {
            QVERIFY(*First.Reply == Expected);
        }
        QCOMPARE(Played.BehindEcho.size(), behindEcho ? 1 : 0);
        if (behindEcho) {
            QVERIFY(Played.BehindEcho.front() == Expected);
        }

        QCOMPARE(Played.Ended.size(), 1);
        const ExchangeOutcome& Outcome = Played.Ended.front();
        QVERIFY(Outcome.IsGood());
        QCOMPARE(Outcome.Echo, echo > 0);
        QCOMPARE(Outcome.Bytes, pieces.join());
        QVERIFY(Outcome.Reply);
        QVERIFY(*Outcome.Reply == Expected);
        QVERIFY(Played.Link.Readings() && Played.Link.Readings()->IsGood());
    }
};

QTEST_GUILESS_MAIN(PollTest)
#include "poll_test.moc"

// The exchange's owner on a line played inside the program: how a request the line refuses is
// counted, and how giving the port up ends an exchange in flight.

#include <QSignalSpy>
#include <QTest>

#include "link/poller.h"
#include "modbus/crc_register.h"
#include "modbus/reply_check.h"
#include "modbus/status_messages.h"
#include "serial/in_process_line.h"
#include "serial/serial_port.h"

using exchange::ExchangeOutcome;
using exchange::Poller;
using modbus::ExchangeEnd;

Q_DECLARE_METATYPE(modbus::ExchangeEnd)

namespace {

// A line that opens and then takes no request, as a driver whose write fails does.
class RefusingLine : public serial::InProcessLine {
public:
    using InProcessLine::InProcessLine;
    bool Write(const QByteArray&) override { return false; }
    QString WriteError() const override { return QStringLiteral("Input/output error"); }
};

QByteArray ToBytes(const std::vector<std::uint8_t>& Bytes) {
    return QByteArray(reinterpret_cast<const char*>(Bytes.data()), qsizetype(Bytes.size()));
}

bool CountsAddUp(const modbus::LinkStatistics& Counts) {
    return Counts.Requests == Counts.Good + Counts.Errors() + Counts.NoReply;
}

}  // namespace

class PollerTest : public QObject {
    Q_OBJECT

private slots:
    void aRequestTheLineRefusesIsSentAndAnError() {
        RefusingLine Line(QStringLiteral("refusing"));
        Poller Link;
        Link.Port()->Ports().Map(1, Line);
        QCOMPARE(Link.Poll(1, serial::LineSettings{.Baud = 4800}, 1),
                 exchange::PollResult::Refused);

        const modbus::LinkStatistics& Counts = Link.Statistics();
        QCOMPARE(Counts.Requests, 1u);
        QCOMPARE(Counts.NotWritten, 1u);
        QCOMPARE(Counts.Errors(), 1u);
        QVERIFY(CountsAddUp(Counts));
        QVERIFY(Link.LastOutcome());
        QCOMPARE(exchange::VerdictWords(*Link.LastOutcome()), QString("Request not written"));
        QVERIFY(!Link.ExchangeOpen());
    }

    // What had come when the port was given up; whether the exchange was judged or cut short.
    void releaseEndsTheExchangeInFlight_data() {
        QTest::addColumn<QByteArray>("came");
        QTest::addColumn<modbus::ExchangeEnd>("end");
        QTest::addColumn<QString>("words");
        const QByteArray Good =
            ToBytes(modbus::WithCRC({1, 3, 10, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236}));
        QTest::newRow("nothing yet")
            << QByteArray() << ExchangeEnd::Released << "Cut short: the port was released";
        QTest::newRow("part of a reply")
            << Good.left(7) << ExchangeEnd::Released << "Cut short: the port was released";
        // Whole by the length its own bytes tell, and waiting only for the event loop's turn.
        QTest::newRow("a whole exception reply")
            << ToBytes(modbus::WithCRC({1, 0x83, 2})) << ExchangeEnd::Judged
            << "Exception 02: illegal data address";
    }

    void releaseEndsTheExchangeInFlight() {
        QFETCH(QByteArray, came);
        QFETCH(modbus::ExchangeEnd, end);
        QFETCH(QString, words);
        serial::InProcessLine Line(QStringLiteral("played"));
        Poller Link;
        Link.Port()->Ports().Map(1, Line);
        QList<ExchangeOutcome> Ended;
        connect(&Link, &Poller::Finished, this, [&](const ExchangeOutcome& O) { Ended << O; });
        // Given up the moment the last bytes are seen, before any timer of the exchange runs.
        bool Released = false;
        connect(&Link, &Poller::LineActivity, this, [&](const exchange::LineEvent& Event) {
            if (Event.Way == exchange::LineEvent::Direction::Reply && !came.isEmpty()) {
                Link.Release();
                Released = true;
            }
        });

        QCOMPARE(Link.Poll(1, serial::LineSettings{.Baud = 4800}, 1),
                 exchange::PollResult::Written);
        if (came.isEmpty()) {
            Link.Release();
        } else {
            QVERIFY(Line.SendToProgram(came));
            QTRY_VERIFY(Released);
        }

        QCOMPARE(Ended.size(), 1);
        QCOMPARE(Ended.front().End, end);
        QCOMPARE(exchange::VerdictWords(Ended.front(), false), words);
        QVERIFY(!Link.ExchangeOpen());
        QVERIFY(!Link.Port()->PortOpen());
        QCOMPARE(Link.Statistics().NoReply, 0u);
        QVERIFY(CountsAddUp(Link.Statistics()));
        QTest::qWait(exchange::ResponseTimeoutMs + 100);  // nothing of it is left to end again
        QCOMPARE(Ended.size(), 1);
    }
};

QTEST_GUILESS_MAIN(PollerTest)
#include "poller_test.moc"

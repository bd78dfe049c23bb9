// The traffic as the poller reports it, line events and outcomes, into the rows the window shows;
// and what the store keeps when it is full.

#include <QSignalSpy>
#include <QTest>

#include <vector>

#include "modbus/crc_register.h"
#include "modbus/reply_check.h"
#include "modbus/status_messages.h"
#include "traffic/traffic_log.h"
#include "traffic/traffic_model.h"

using traffic::Column;
using traffic::TrafficLog;
using traffic::TrafficModel;

namespace {

constexpr std::int64_t StartUs = 1'766'000'000'000'000;  // December 2025
constexpr std::int64_t StartNs = 5'000'000'000;

// One thing the poller reports: a write, a read, or the end of an exchange.
struct Step {
    enum class Kind { Write, Read, End } What = Kind::Write;
    QByteArray Bytes;
    std::int64_t AtUs = 0;  // from the start of the case
    modbus::ExchangeEnd End = modbus::ExchangeEnd::Judged;
    std::optional<double> ResponseMs;
    QByteArray Judged;  // what the poller judged, for the end of an exchange
};
using Script = std::vector<Step>;

QByteArray Bytes(std::vector<std::uint8_t> Values) {
    return QByteArray(reinterpret_cast<const char*>(Values.data()), qsizetype(Values.size()));
}

QByteArray Request() {
    modbus::CRCRegister Register;
    const modbus::RequestFrame Frame = modbus::BuildStatusRequest(1, Register);
    return QByteArray(reinterpret_cast<const char*>(Frame.data()), qsizetype(Frame.size()));
}

QByteArray GoodReply() {
    return Bytes(modbus::WithCRC({1, 3, 10, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236}));
}

Step Write(std::int64_t AtUs, const QByteArray& Frame = Request()) {
    Step S;
    S.Bytes = Frame;
    S.AtUs = AtUs;
    return S;
}
Step Read(std::int64_t AtUs, const QByteArray& Frame) {
    Step S = Write(AtUs, Frame);
    S.What = Step::Kind::Read;
    return S;
}
Step Ended(std::int64_t AtUs, modbus::ExchangeEnd End) {
    Step S;
    S.What = Step::Kind::End;
    S.AtUs = AtUs;
    S.End = End;
    return S;
}

Step Judged(std::int64_t AtUs, const QByteArray& Reply, double ResponseMs) {
    Step S = Ended(AtUs, modbus::ExchangeEnd::Judged);
    S.ResponseMs = ResponseMs;
    S.Judged = Reply;
    return S;
}
void Play(TrafficLog& Log, const Script& Steps, std::int64_t OffsetUs = 0) {
    for (const Step& S : Steps) {
        const std::int64_t AtUs = OffsetUs + S.AtUs;
        if (S.What == Step::Kind::End) {
            exchange::ExchangeOutcome Outcome;
            Outcome.FinishedAt = QDateTime::fromMSecsSinceEpoch((StartUs + AtUs) / 1000);
            Outcome.Address = 1;
            Outcome.End = S.End;
            if (S.End == modbus::ExchangeEnd::Judged) {
                Outcome.Check = modbus::CheckStatusReply(
                    {reinterpret_cast<const std::uint8_t*>(S.Judged.constData()),
                     std::size_t(S.Judged.size())},
                    1);
                Outcome.ResponseMs = S.ResponseMs;
            }
            Log.Finished(Outcome);
            continue;
        }
        exchange::LineEvent Event;
        Event.Way = S.What == Step::Kind::Write ? exchange::LineEvent::Direction::Request
                                                : exchange::LineEvent::Direction::Reply;
        Event.Bytes = S.Bytes;
        Event.MonotonicNs = StartNs + AtUs * 1000;
        Event.WallUs = StartUs + AtUs;
        Log.Add(Event);
    }
}

// A row as the window shows it, from the time since the request to the pieces, tab-separated.
QString RowAsShown(const TrafficModel& Model, int Row) {
    QStringList Cells;
    for (int Which = int(Column::SinceRequest); Which <= int(Column::Pieces); ++Which) {
        Cells += Model.data(Model.index(Row, Which)).toString();
    }
    return Cells.join(QLatin1Char('\t'));
}

QStringList RowsAsShown(const TrafficModel& Model) {
    QStringList Rows;
    for (int Row = 0; Row < Model.rowCount(); ++Row) {
        Rows += RowAsShown(Model, Row);
    }
    return Rows;
}

QString Row(const QString& Since, const QString& Direction, const QString& Shown, qint64 Length,
            const QString& Verdict = {}, const QString& Response = {}, const QString& Pieces = {}) {
    return QStringList{Since, Direction, Shown, QString::number(Length), Verdict, Response, Pieces}
        .join(QLatin1Char('\t'));
}

QString Hex(const QByteArray& Frame) {
    return QString::fromLatin1(Frame.toHex(' ').toUpper());
}

const QString Out = QStringLiteral("request → device");
const QString In = QStringLiteral("reply ← device");
const QString Stray = QStringLiteral("unsolicited");

// Twelve exchanges, each with its own request (address 1 to 12) and a good reply or none.
Script Exchanges(int Count) {
    Script Steps;
    for (int Number = 0; Number < Count; ++Number) {
        modbus::CRCRegister Register;
        const modbus::RequestFrame Frame =
            modbus::BuildStatusRequest(std::uint8_t(Number % 255 + 1), Register);
        const std::int64_t At = std::int64_t(Number) * 500'000;
        Steps.push_back(Write(At, QByteArray(reinterpret_cast<const char*>(Frame.data()), 8)));
        if (Number % 3 == 2) {
            Steps.push_back(Ended(At + 1'000'000, modbus::ExchangeEnd::NoReply));
        } else {
            Steps.push_back(Read(At + 20'000, GoodReply()));
            Steps.push_back(Judged(At + 20'000, GoodReply(), 20.0));
        }
    }
    return Steps;
}

}  // namespace

Q_DECLARE_METATYPE(Script)

class TrafficLogTest : public QObject {
    Q_OBJECT

private slots:
    void exchangesGiveTheirRows_data() {
        QTest::addColumn<Script>("steps");
        QTest::addColumn<QStringList>("rows");

        const QByteArray Good = GoodReply();
        QTest::newRow("good") << Script{Write(0), Read(23'400, Good), Judged(23'400, Good, 23.4)}
                              << QStringList{Row({}, Out, Hex(Request()), 8),
                                             Row("23.4 ms", In, Hex(Good), 15, "OK", "23.4 ms")};

        const QByteArray Exception = Bytes(modbus::WithCRC({1, 0x83, 2}));
        QTest::newRow("exception")
            << Script{Write(0), Read(9'000, Exception), Judged(59'000, Exception, 9.0)}
            << QStringList{Row({}, Out, Hex(Request()), 8),
                           Row("9.0 ms", In, "01 83 02 C0 F1", 5,
                               "Exception 02: illegal data address", "9.0 ms")};

        const QByteArray Fragment = Good.first(7);
        QTest::newRow("fragment")
            << Script{Write(0), Read(12'000, Fragment), Judged(62'000, Fragment, 12.0)}
            << QStringList{Row({}, Out, Hex(Request()), 8),
                           Row("12.0 ms", In, Hex(Fragment), 7, "Too short: 7 bytes", "12.0 ms")};

        QTest::newRow("nothing")
            << Script{Write(0), Ended(1'000'000, modbus::ExchangeEnd::NoReply)}
            << QStringList{Row({}, Out, Hex(Request()), 8, "No reply")};

        QTest::newRow("request not written")
            << Script{Ended(0, modbus::ExchangeEnd::NotWritten)}
            << QStringList{Row({}, Out, {}, 0, "Request not written")};

        QTest::newRow("port lost")
            << Script{Write(0), Ended(300'000, modbus::ExchangeEnd::PortLost)}
            << QStringList{Row({}, Out, Hex(Request()), 8, "Port lost")};

        // A USB adapter's latency timer: 8 bytes, then 7 more 16 ms later. The response time is
        // to the read that completed the reply.
        QTest::newRow("reply in pieces")
            << Script{Write(0), Read(10'000, Good.first(8)), Read(26'000, Good.mid(8)),
                      Judged(26'000, Good, 26.0)}
            << QStringList{Row({}, Out, Hex(Request()), 8),
                           Row("10.0 ms", In, Hex(Good), 15, "OK", "26.0 ms", "0 · 8 (+16.0 ms)")};

        const QByteArray Extra = Good + Bytes({0xFF, 0xFE});
        QTest::newRow("good with extra bytes")
            << Script{Write(0), Read(20'000, Extra), Judged(20'000, Extra, 20.0)}
            << QStringList{Row({}, Out, Hex(Request()), 8),
                           Row("20.0 ms", In, Hex(Extra), 17, "OK, 2 extra bytes", "20.0 ms")};

        // Bytes with no request open: two reads 10 ms apart are one frame, one 80 ms later is
        // the next; a late reply after its exchange ended is unsolicited too.
        QTest::newRow("unsolicited")
            << Script{Read(0, Bytes({0x55, 0xAA})), Read(10'000, Bytes({0x01})),
                      Read(90'000, Bytes({0x02, 0x03})), Write(200'000),
                      Ended(1'200'000, modbus::ExchangeEnd::NoReply), Read(1'300'000, Good)}
            << QStringList{Row({}, Stray, "55 AA 01", 3, {}, {}, "0 · 2 (+10.0 ms)"),
                           Row({}, Stray, "02 03", 2),
                           Row({}, Out, Hex(Request()), 8, "No reply"), Row({}, Stray, Hex(Good), 15)};

        // A request written while the last one is still open: that one never finished.
        QTest::newRow("a second request before the first ended")
            << Script{Write(0), Write(500'000), Read(520'000, Good), Judged(520'000, Good, 20.0)}
            << QStringList{Row({}, Out, Hex(Request()), 8, "not finished"),
                           Row({}, Out, Hex(Request()), 8),
                           Row("20.0 ms", In, Hex(Good), 15, "OK", "20.0 ms")};

        // A flood after one request: 17 reads of 4096 bytes, 1 ms apart. The first 65,535 bytes
        // are kept and shown cut to the cell's 256; the pieces that begin within them are kept.
        Script Flood{Write(0)};
        QByteArray Flooded;
        QStringList Pieces{"0"};
        for (int Piece = 0; Piece < 17; ++Piece) {
            const QByteArray Chunk(4096, char(0x55 + Piece));
            Flood.push_back(Read(1'000 * (Piece + 1), Chunk));
            Flooded += Chunk;
            if (Piece > 0 && Piece < 16) {
                Pieces += QStringLiteral("%1 (+1.0 ms)").arg(Piece * 4096);
            }
        }
        Flood.push_back(Judged(17'000, Flooded, 17.0));
        QTest::newRow("flood")
            << Flood
            << QStringList{Row({}, Out, Hex(Request()), 8),
                           Row("1.0 ms", In, Hex(Flooded.first(256)) + " …", 0, "CRC error",
                               "17.0 ms", Pieces.join(" · "))
                               .replace("\t0\t", "\t69632 (65535 kept)\t")};
    }

    void exchangesGiveTheirRows() {
        QFETCH(Script, steps);
        QFETCH(QStringList, rows);
        TrafficLog Log;
        TrafficModel Model(&Log);
        QSignalSpy Inserted(&Model, &QAbstractItemModel::rowsInserted);
        Play(Log, steps);
        Log.Flush();
        QCOMPARE(RowsAsShown(Model), rows);
        // Each exchange reaches the table in one insertion, whatever it holds.
        QCOMPARE(Inserted.size(), qsizetype(Log.Store().Count()));
    }

    void decimalShowsTheBytesAsTheFormsLogDoes() {
        TrafficLog Log;
        TrafficModel Model(&Log);
        const QByteArray Good = GoodReply();
        Play(Log, {Write(0), Read(20'000, Good), Judged(20'000, Good, 20.0)});
        Model.SetDecimal(true);
        const std::string Logged = modbus::FormatReplyLog(
            {reinterpret_cast<const std::uint8_t*>(Good.constData()), std::size_t(Good.size())});
        QCOMPARE(Model.data(Model.index(1, int(Column::Bytes))).toString(),
                 QString::fromStdString(Logged));
        QCOMPARE(Model.data(Model.index(0, int(Column::Bytes))).toString(),
                 QStringLiteral("1 3 0 0 0 5 133 201 "));
    }

    // The time of a row is the wall clock's when its frame crossed the line, in local time with
    // milliseconds; a reply's is its first piece's.
    void timesAreLocalWithMilliseconds() {
        TrafficLog Log;
        TrafficModel Model(&Log);
        const QByteArray Good = GoodReply();
        Play(Log, {Write(0), Read(23'456, Good), Judged(23'456, Good, 23.5)});
        const auto Local = [](std::int64_t Us) {
            return QDateTime::fromMSecsSinceEpoch(Us / 1000, Qt::LocalTime)
                .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        };
        QCOMPARE(Model.data(Model.index(0, int(Column::Time))).toString(), Local(StartUs));
        QCOMPARE(Model.data(Model.index(1, int(Column::Time))).toString(), Local(StartUs + 23'456));
        QVERIFY(Local(StartUs + 23'456).endsWith(QStringLiteral(".023")));
    }

    // An unsolicited frame still gathering goes into the store once the line has been quiet.
    void unsolicitedBytesAreKeptAfterAPause() {
        TrafficLog Log;
        TrafficModel Model(&Log);
        Play(Log, {Read(0, Bytes({7, 8, 9}))});
        QCOMPARE(Model.rowCount(), 0);
        QTRY_COMPARE(Model.rowCount(), 1);
        QCOMPARE(RowAsShown(Model, 0), Row({}, Stray, "07 08 09", 3));
    }

    // The text copied and saved: every column, every kept byte.
    void rowsAsTextHoldEveryByte() {
        TrafficLog Log;
        TrafficModel Model(&Log);
        Play(Log, {Write(0), Read(1'000, QByteArray(1000, '\x11')),
                   Judged(1'000, QByteArray(1000, '\x11'), 1.0)});
        const QStringList Lines = Model.ShownText().split(QLatin1Char('\n'));
        QCOMPARE(Lines.size(), 4);  // the titles, two rows, and the end of the last line
        QCOMPARE(Lines[0], QStringLiteral("Time\tSince request\tDirection\tBytes\tLength\tVerdict\t"
                                          "Response\tPieces\tPort\tAddress"));
        QCOMPARE(Lines[2].split(QLatin1Char('\t'))[3], Hex(QByteArray(1000, '\x11')));
        QCOMPARE(Model.RowsText({1}), Lines[2] + QLatin1Char('\n'));
    }

    // Past its bound the store drops the oldest exchanges, counts them, and the table loses their
    // rows at the top.
    void keepsTheLastExchangesAndCountsTheDropped() {
        TrafficLog Log(traffic::Limits{5, 1u << 20});
        TrafficModel Model(&Log);
        Play(Log, Exchanges(12));
        const traffic::TrafficStore& Store = Log.Store();
        QCOMPARE(Store.Count(), std::size_t(5));
        QCOMPARE(Store.DroppedCount(), std::uint64_t(7));
        QCOMPARE(Store.First(), std::uint64_t(7));
        // Exchanges 7 to 11: two rows each, but for every third, which had no reply.
        QStringList Expected;
        for (int Number = 7; Number < 12; ++Number) {
            const traffic::Kept Exchange = Store.At(std::uint64_t(Number));
            QCOMPARE(Exchange.WallUs, StartUs + std::int64_t(Number) * 500'000);
            QCOMPARE(std::uint8_t(Exchange.Request[0]), std::uint8_t(Number + 1));
            Expected += Out;
            if (Number % 3 != 2) {
                Expected += In;
            }
        }
        QStringList Directions;
        for (int Row = 0; Row < Model.rowCount(); ++Row) {
            Directions += Model.data(Model.index(Row, int(Column::Direction))).toString();
        }
        QCOMPARE(Directions, Expected);
    }

    void keepsOneHundredThousandExchanges() {
        TrafficLog Log;
        Play(Log, Exchanges(100'050));
        const traffic::TrafficStore& Store = Log.Store();
        QCOMPARE(Store.Count(), std::size_t(100'000));
        QCOMPARE(Store.DroppedCount(), std::uint64_t(50));
        QCOMPARE(Store.At(50).WallUs, StartUs + 50 * 500'000);
        QCOMPARE(Store.At(100'049).WallUs, StartUs + std::int64_t(100'049) * 500'000);
        QCOMPARE(Store.At(100'048).Reply, GoodReply());  // 100,049 had no reply
    }

    // A flood fills the arena before the count: the oldest go, the newest stays whatever it holds.
    void keepsTheBytesWithinTheirBound() {
        TrafficLog Log(traffic::Limits{1000, 10'000});
        for (int Number = 0; Number < 10; ++Number) {
            const std::int64_t At = Number * 500'000;
            const QByteArray Flood(3000, char(Number));
            Play(Log, {Write(At), Read(At + 1'000, Flood), Judged(At + 1'000, Flood, 1.0)});
        }
        const traffic::TrafficStore& Store = Log.Store();
        QVERIFY(Store.ArenaBytes() <= 10'000);
        QCOMPARE(Store.Count(), std::size_t(3));
        QCOMPARE(Store.At(Store.End() - 1).Reply, QByteArray(3000, char(9)));

        TrafficLog Huge(traffic::Limits{1000, 10'000});
        const QByteArray Flood(20'000, '\x42');
        Play(Huge, {Write(0), Read(1'000, Flood), Judged(1'000, Flood, 1.0)});
        QCOMPARE(Huge.Store().Count(), std::size_t(1));
        QCOMPARE(Huge.Store().At(0).Reply, Flood);
    }

    // Every row of the table leads to its own exchange, across the runs of 64 exchanges whose
    // row counts the store keeps and while the oldest leave, filtered or not.
    void everyRowLeadsToItsExchange() {
        TrafficLog Log(traffic::Limits{150, 1u << 20});
        TrafficModel All(&Log);
        TrafficModel NotGood(&Log);
        NotGood.SetOnlyNotGood(true);
        const QByteArray Good = GoodReply();
        for (int Number = 0; Number < 700; ++Number) {
            const std::int64_t At = std::int64_t(Number) * 500'000;
            switch ((Number * 7) % 5) {
                case 0:
                case 1:
                    Play(Log, {Write(At), Read(At + 20'000, Good), Judged(At + 20'000, Good, 20.0)});
                    break;
                case 2:
                    Play(Log, {Write(At), Ended(At + 400'000, modbus::ExchangeEnd::NoReply)});
                    break;
                case 3:
                    Play(Log, {Read(At, Bytes({1, 2}))});
                    break;
                default:
                    Play(Log, {Ended(At, modbus::ExchangeEnd::NotWritten)});
                    break;
            }
            if (Number % 37 != 0 && Number < 690) {
                continue;
            }
            Log.Flush();
            const traffic::TrafficStore& Store = Log.Store();
            QCOMPARE(All.FirstShown(), Store.First());
            for (TrafficModel* Model : {&All, &NotGood}) {
                int Row = 0;
                for (std::uint64_t Kept = Store.First(); Kept < Store.End(); ++Kept) {
                    if (Model == &NotGood && Store.IsGood(Kept)) {
                        continue;
                    }
                    for (int Within = 0; Within < Store.RowsOf(Kept); ++Within, ++Row) {
                        int Found = -1;
                        QCOMPARE(Model->ExchangeOfRow(Row, &Found).WallUs, Store.At(Kept).WallUs);
                        QCOMPARE(Found, Within);
                    }
                }
                QCOMPARE(Model->rowCount(), Row);
            }
        }
        QCOMPARE(Log.Store().DroppedCount(), std::uint64_t(700 - 150 + 0));
    }

    // Paused, the table keeps what it shows while the store goes on; resumed, it takes in all
    // that came meanwhile at once. The oldest still leave at the top while paused.
    void pauseHoldsTheTable() {
        TrafficLog Log(traffic::Limits{6, 1u << 20});
        TrafficModel Model(&Log);
        Play(Log, Exchanges(3));
        QCOMPARE(Model.rowCount(), 5);
        Model.SetPaused(true);
        QSignalSpy Inserted(&Model, &QAbstractItemModel::rowsInserted);
        Play(Log, Exchanges(5), 10'000'000);
        QCOMPARE(Model.rowCount(), 1);  // exchanges 0 and 1 (four rows) dropped; 2 is left
        QCOMPARE(Inserted.size(), 0);
        Model.SetPaused(false);
        QCOMPARE(Inserted.size(), 1);
        QCOMPARE(Model.rowCount(), 1 + 9);
        QCOMPARE(Model.FirstShown(), Log.Store().First());
    }

    // Filtered, only the rows of exchanges that were not good, and they stay right as the
    // oldest go.
    void filterShowsOnlyWhatWasNotGood() {
        TrafficLog Log(traffic::Limits{7, 1u << 20});
        TrafficModel Model(&Log);
        Model.SetOnlyNotGood(true);
        const QByteArray Good = GoodReply();
        for (int Round = 0; Round < 5; ++Round) {
            const std::int64_t At = Round * 5'000'000;
            Play(Log, {Write(At), Read(At + 20'000, Good), Judged(At + 20'000, Good, 20.0)});
            Play(Log, {Write(At + 500'000), Ended(At + 1'500'000, modbus::ExchangeEnd::NoReply)});
            Play(Log, {Write(At + 2'000'000), Read(At + 2'010'000, Good.first(4)),
                       Judged(At + 2'060'000, Good.first(4), 10.0)});
            Play(Log, {Read(At + 3'000'000, Bytes({0x99}))});
            Log.Flush();
        }
        // Kept: the last 7 of the 20, the third round's last three and the fourth round: of
        // them, each round's no reply, short reply and unsolicited byte were not good.
        QStringList Verdicts;
        for (int Row = 0; Row < Model.rowCount(); ++Row) {
            Verdicts += Model.data(Model.index(Row, int(Column::Verdict))).toString() + '/' +
                        Model.data(Model.index(Row, int(Column::Direction))).toString();
        }
        const QString NoReply = "No reply/" + Out;
        const QString Short1 = "/" + Out;
        const QString Short2 = "Too short: 4 bytes/" + In;
        const QString Unasked = "/" + Stray;
        QCOMPARE(Verdicts,
                 (QStringList{NoReply, Short1, Short2, Unasked, NoReply, Short1, Short2, Unasked}));
        Model.SetOnlyNotGood(false);
        QCOMPARE(Model.rowCount(), 1 + 2 + 1 + 2 + 1 + 2 + 1);
    }

    // Closed, the table follows nothing; opened again, it shows the store as it is.
    void aTableThatIsNotLiveIsToldNothing() {
        TrafficLog Log(traffic::Limits{4, 1u << 20});
        TrafficModel Model(&Log);
        Play(Log, Exchanges(2));
        Model.SetLive(false);
        QSignalSpy Inserted(&Model, &QAbstractItemModel::rowsInserted);
        QSignalSpy Removed(&Model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy Reset(&Model, &QAbstractItemModel::modelReset);
        Play(Log, Exchanges(6), 10'000'000);
        QCOMPARE(Inserted.size() + Removed.size() + Reset.size(), 0);
        Model.SetLive(true);
        QCOMPARE(Reset.size(), 1);
        QCOMPARE(Model.FirstShown(), Log.Store().First());
        QCOMPARE(Model.EndShown(), Log.Store().End());
        QCOMPARE(Model.rowCount(), 1 + 2 + 2 + 1);  // the last four of the second six
    }
};

QTEST_GUILESS_MAIN(TrafficLogTest)
#include "traffic_log_test.moc"

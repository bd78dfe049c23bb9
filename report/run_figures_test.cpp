// The report's figures from rows as the recording writes them, and recordings read back: the
// rows a report must refuse or name, and the files of a rotation in the order they were written.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <sys/stat.h>

#include "recorder/csv_row.h"
#include "report/recording_files.h"
#include "report/run_figures.h"

namespace {

// 2027-01-03 10:00:00 UTC, the run's start in these tests.
constexpr std::int64_t Start = 1798970400000;

// Builds a 15-field row as the recording writes one, line end included, with B and C fixed at
// 20.0. The four flag columns are derived from Status, so the number and the flags agree: 0x40
// gives "64" and then 1,0,0,0.
QByteArray GoodRow(const QString& Time, const QString& A, const QString& Max, int Status = 0,
                   const QString& Ms = "12.5") {
    // The masks 0x40, 0x10, 0x04 and 0x01 are passed below in the order of the flag columns. The
    // first arg() fills %1 to %5 in one go, which leaves %6 to %9 for the second.
    const auto Flag = [Status](int Bit) { return (Status & Bit) ? "1" : "0"; };
    return QStringLiteral("%1,/dev/ttyUSB0,4800,1,OK,%2,%3,%4,20.0,20.0,%5,%6,%7,%8,%9\r\n")
        .arg(Time, Ms, QString::number(Status), A, Max)
        .arg(Flag(0x40), Flag(0x10), Flag(0x04), Flag(0x01))
        .toUtf8();
}

// The local hour is fixed at 11, which is 10:00 UTC, so At(0) is Start and At(9) is Start + 9000.
// Seconds must stay below 3600, as minutes are not carried into the hour.
QString At(int Seconds) {
    // +01:00, so that the offset is read rather than assumed.
    return QStringLiteral("2027-01-03T11:%1:%2.000+01:00")
        .arg(Seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(Seconds % 60, 2, 10, QLatin1Char('0'));
}

// Why is compared for unreadable lines alone; the readable cases leave it empty.
struct LineCase {
    const char* Name;
    QByteArray Line;
    bool Readable;
    const char* Why;  // a part of the reason
};

}  // namespace

TEST(ReportRows, ReadAsTheRecordingWritesThemOrSayWhyNot) {
    // The lines stand here without their line end, which is why two bytes are chopped from
    // GoodRow(). A whole row has 15 fields; a refused line must say what is wrong with it, such as
    // the number of fields found.
    const LineCase Cases[] = {
        {"good", GoodRow(At(0), "23.4", "23.6").chopped(2), true, ""},
        {"UTC as Z", "2027-01-03T10:00:00.000Z,p,4800,1,No reply,,,,,,,,,,", true, ""},
        {"quoted verdict with a comma",
         "2027-01-03T10:00:00.000+00:00,p,4800,1,\"Port not opened: a, b\",,,,,,,,,,", true, ""},
        {"torn inside a quote", "2027-01-03T10:00:00.000+00:00,p,4800,1,\"Port not op", false,
         "torn"},
        {"torn: fields missing", "2027-01-03T10:00:00.000+00:00,p,4800,1,OK,12.5,0,23.4", false,
         "8 fields"},
        {"a foreign row", "hello,world", false, "2 fields"},
        {"a time without offset", "2027-01-03 10:00:00,p,4800,1,No reply,,,,,,,,,,", false, "time"},
        {"a verdict not ours", "2027-01-03T10:00:00.000+00:00,p,4800,1,Fine,,,,,,,,,,", false,
         "verdict"},
        {"good without readings", "2027-01-03T10:00:00.000+00:00,p,4800,1,OK,12.5,,,,,,,,,", false,
         "readings"},
        {"readings of a failure",
         "2027-01-03T10:00:00.000+00:00,p,4800,1,CRC error,,0,1.0,1.0,1.0,1.0,0,0,0,0", false,
         "failed"},
        {"a reading not in tenths",
         "2027-01-03T10:00:00.000+00:00,p,4800,1,OK,1,0,23,1.0,1.0,1.0,0,0,0,0", false, "readings"},
    };
    for (const LineCase& Case : Cases) {
        QString Why;
        const std::optional<report::Entry> Row =
            report::ReadLine(Case.Line.constData(), Case.Line.constData() + Case.Line.size(), &Why);
        EXPECT_EQ(Row.has_value(), Case.Readable) << Case.Name << ": " << Why.toStdString();
        if (!Case.Readable) {
            // Matching a fragment of the reason leaves its wording free to change, as long as it
            // still names the cause.
            EXPECT_TRUE(Why.contains(QLatin1String(Case.Why)))
                << Case.Name << ": " << Why.toStdString();
        }
    }
}

TEST(ReportRows, VerdictsCountAsTheStatusLineCountsThem) {
    struct Verdict {
        const char* Words;
        report::Kind Is;
        bool Echo;
    };
    // The words after a known verdict may vary without changing its kind: extra bytes still count
    // as good. An echo is kept apart from the kind, so a CRC error with the echo removed is BadCRC
    // with Echo set, and an echo alone is NoReply with Echo set.
    const Verdict Verdicts[] = {
        {"OK", report::Kind::Good, false},
        {"OK, 15 extra bytes", report::Kind::Good, false},
        {"No reply", report::Kind::NoReply, false},
        {"No reply before the next request", report::Kind::CutShort, false},
        {"Echo only: the adapter returns what it sends; no reply", report::Kind::NoReply, true},
        {"CRC error (echo removed)", report::Kind::BadCRC, true},
        {"Exception 02: illegal data address", report::Kind::Exception, false},
        {"Reply from address 7", report::Kind::WrongAddress, false},
        {"Wrong function 0x84", report::Kind::WrongFunction, false},
        {"Wrong byte count 8", report::Kind::WrongByteCount, false},
        {"Too short: 7 bytes", report::Kind::TooShort, false},
        {"Port lost", report::Kind::PortLost, false},
        {"Port not opened: No such device", report::Kind::NotOpened, false},
        {"Request not written", report::Kind::NotWritten, false},
    };
    for (const Verdict& Each : Verdicts) {
        QStringList Fields = {"2027-01-03T10:00:00.000+00:00", "p", "4800", "1", Each.Words, ""};
        // Status, four readings and four flags complete the six fields above to 15. A good verdict
        // is refused without them and a failed one is refused with them, so the filling has to
        // follow the kind. The response time stays empty, which is accepted even for a good row.
        for (int Empty = 0; Empty < 9; ++Empty) {
            Fields << (Each.Is == report::Kind::Good
                           ? QStringList{"0", "1.0", "1.0", "1.0", "1.0", "0", "0", "0", "0"}[Empty]
                           : QString());
        }
        QString Why;
        const std::optional<report::Entry> Row = report::ReadFields(Fields, &Why);
        // This has to stop the test on failure, because Row is dereferenced right after it.
        ASSERT_TRUE(Row) << Each.Words << ": " << Why.toStdString();
        EXPECT_EQ(Row->Ended, Each.Is) << Each.Words;
        EXPECT_EQ(Row->Echo, Each.Echo) << Each.Words;
    }
}

// A live run reads its outcomes without writing their fields out: what it reads must be what the
// recording's row reads back as, the response time rounded to the file's tenth included.
TEST(ReportRows, ALiveRowReadsAsItsRecordedFields) {
    // Address is a plain int so that 256, one past what a byte holds, can be tried on both paths.
    struct Case {
        const char* Verdict;
        std::optional<double> Ms;
        std::optional<modbus::StatusReply> Reply;
        int Address;
    };
    // Low and High take the readings to the ends of 16 bits and the flags to both states. A
    // reading of 65535 tenths passes through the file as 6553.5 and has to come back as the same
    // integer.
    const modbus::StatusReply Low{0, 0, 0, 0, 0, false, false, false, false};
    const modbus::StatusReply High{65535, 32768, 1, 65534, 0xFF, true, true, true, true};
    // The times probe the rounding to a tenth: 12.349999 lies just under a tie and has to become
    // 12.3. Values such as 0.05 have no exact binary form, so scaling before rounding can land on
    // the other side of the tie than printing the digits does. The last four cases are refused,
    // and both paths must agree on that too.
    const Case Cases[] = {
        {"OK", 39.25, Low, 1},  // a tie at the tenth, exact in binary
        {"OK", 0.05, High, 255},
        {"OK, may answer an earlier request", 12.349999, Low, 1},
        {"OK (echo removed)", 1000000.05, High, 17},
        {"OK, 15 extra bytes", std::nullopt, High, 1},
        {"No reply", std::nullopt, std::nullopt, 1},
        {"Echo only: the adapter returns what it sends; no reply", 3.0, std::nullopt, 1},
        {"Port not opened: No such device, \"gone\"", std::nullopt, std::nullopt, 1},
        {"CRC error (echo removed)", 20.04, std::nullopt, 1},
        {"Fine", std::nullopt, std::nullopt, 1},        // not a verdict of ours
        {"No reply", std::nullopt, High, 1},            // readings of a failed exchange
        {"OK", 20.0, std::nullopt, 1},                  // good without readings
        {"No reply", std::nullopt, std::nullopt, 256},  // no address
    };
    for (const Case& Each : Cases) {
        recorder::Row Values;
        // The 125 ms and the one-hour offset show that neither the milliseconds nor the zone is
        // lost on the way through the text.
        Values.FinishedAt = QDateTime::fromMSecsSinceEpoch(Start + 125, QTimeZone(3600));
        Values.PortPath = QStringLiteral("/dev/ttyUSB0");
        Values.Baud = 9600;
        Values.Address = Each.Address;
        Values.Verdict = QString::fromUtf8(Each.Verdict);
        Values.ResponseMs = Each.Ms;
        Values.Reply = Each.Reply;
        QString FileWhy, LiveWhy;
        // The file path turns the values into text fields and parses them again, while ReadRow()
        // below takes the values directly. Whatever differs between the two results would make a
        // live report differ from one made of its files.
        const std::optional<report::Entry> File =
            report::ReadFields(recorder::RowFields(Values), &FileWhy);
        const std::optional<report::Entry> Live = report::ReadRow(Values, &LiveWhy);
        ASSERT_EQ(Live.has_value(), File.has_value())
            << Each.Verdict << ": " << FileWhy.toStdString();
        // The reasons are compared for accepted rows as well, so neither path may leave a reason
        // where the other leaves none.
        EXPECT_EQ(LiveWhy, FileWhy) << Each.Verdict;
        if (!File) {
            continue;
        }
        EXPECT_EQ(Live->AtMs, File->AtMs) << Each.Verdict;
        EXPECT_EQ(Live->Port, File->Port) << Each.Verdict;
        EXPECT_EQ(Live->Baud, File->Baud) << Each.Verdict;
        EXPECT_EQ(Live->Address, File->Address) << Each.Verdict;
        EXPECT_EQ(Live->Ended, File->Ended) << Each.Verdict;
        EXPECT_EQ(Live->Echo, File->Echo) << Each.Verdict;
        EXPECT_EQ(Live->Uncertain, File->Uncertain) << Each.Verdict;
        // An exact comparison on purpose: a live time that is merely close to the recorded tenth
        // would shift means and percentiles between the two reports.
        EXPECT_EQ(Live->ResponseMs, File->ResponseMs) << Each.Verdict;
        EXPECT_EQ(Live->Reply, File->Reply) << Each.Verdict;
    }
}

// Readings up and down, a trip that comes and goes, a silence and an outage.
TEST(ReportFigures, ExtremesFlagsGapsAndOutagesOfARun) {
    // Eight rows at 0, 1, 2, 3, 4, 5, 7 and 9 s. The good ones at 3 s and 9 s enclose the silence
    // and the outage, so one stretch tests the gap, the outage and the time above a limit
    // together.
    QByteArray Csv = recorder::HeaderLine();
    Csv += GoodRow(At(0), "20.0", "20.0", 0, "10.0");
    Csv += GoodRow(At(1), "80.0", "96.0", 0x40, "30.0");  // trip rises, above 95
    Csv += GoodRow(At(2), "50.0", "96.5", 0x40, "20.0");
    Csv += GoodRow(At(3), "10.0", "30.0", 0, "20.0");  // trip falls
    Csv += QStringLiteral("%1,/dev/ttyUSB0,4800,1,No reply,,,,,,,,,,\r\n").arg(At(4)).toUtf8();
    // This reason contains a comma and therefore needs quotes; the row at 7 s has neither. Both
    // must be read as the same kind.
    Csv += QStringLiteral(
               "%1,/dev/ttyUSB0,4800,1,\"Port not opened: No such device, gone\",,,,,,,,,,\r\n")
               .arg(At(5))
               .toUtf8();
    Csv += QStringLiteral("%1,/dev/ttyUSB0,4800,1,Port not opened: gone,,,,,,,,,,\r\n")
               .arg(At(7))
               .toUtf8();
    Csv += GoodRow(At(9), "25.0", "25.0", 0, "40.0");
    QTemporaryDir Folder;
    const QString Path = Folder.filePath("run.csv");
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Csv);
    // Closing flushes the buffered bytes to disk before ReadRecordings() opens the same path.
    File.close();

    report::RunFigures Figures;
    // ReadRecordings() returns the reason for a refusal, so an empty result is the success here.
    ASSERT_FALSE(report::ReadRecordings({Path}, Figures));
    EXPECT_EQ(Figures.Rows(), 8u);
    EXPECT_EQ(*Figures.FirstMs(), Start);
    EXPECT_EQ(*Figures.LastMs(), Start + 9000);
    const report::SeriesFigures& A = Figures.Series(0);
    EXPECT_EQ(A.Min, 100);
    EXPECT_EQ(A.MinAtMs, Start + 3000);
    EXPECT_EQ(A.Max, 800);
    EXPECT_EQ(A.MaxAtMs, Start + 1000);
    // The five good rows alone make the mean, 1850 / 5 = 370 tenths or 37.0 degrees; the three
    // failed rows carry no reading and must not lower it.
    EXPECT_DOUBLE_EQ(A.MeanTenths(), (200 + 800 + 500 + 100 + 250) / 5.0);
    const report::AboveLimit Max = Figures.Above(3, 950);
    EXPECT_EQ(Max.Readings, 2u);
    EXPECT_EQ(Max.Ms, 2000);  // 96.0 at 1 s and 96.5 at 2 s hold until 3 s
    EXPECT_EQ(*Max.FirstAtMs, Start + 1000);
    // Above 20.0 from 1 s to 3 s and at 9 s, after the gap: the gap is not counted.
    EXPECT_EQ(Figures.Above(0, 200).Ms, 2000);
    // The 20.0 at 0 s equals the limit and is not above it, which leaves 80.0, 50.0 and 25.0. The
    // last of these has no reading after it, so it adds to the count but not to the time.
    EXPECT_EQ(Figures.Above(0, 200).Readings, 3u);

    const std::vector<report::FlagEvent> Events = Figures.FlagEvents();
    ASSERT_EQ(Events.size(), 1u);
    // Flag 0 is the bit 0x40. It stays set at 2 s, which continues the event begun at 1 s and does
    // not start a second one.
    EXPECT_EQ(Events[0].Flag, 0);
    EXPECT_EQ(Events[0].RoseAtMs, Start + 1000);
    EXPECT_EQ(*Events[0].FellAtMs, Start + 3000);

    // Eight rows less the two whose port was not opened: no request went out for those.
    EXPECT_EQ(Figures.Sent(), 6u);
    EXPECT_EQ(Figures.Count(report::Kind::Good), 5u);
    EXPECT_EQ(Figures.NoReplies(), 1u);
    EXPECT_EQ(Figures.Count(report::Kind::NotOpened), 2u);
    EXPECT_EQ(*Figures.MinMs(), 10.0);
    EXPECT_EQ(*Figures.MaxMs(), 40.0);
    // Nearest rank over the sorted times 10, 20, 20, 30, 40: 95 % of five is 4.75, so the fifth is
    // taken, and 50 % is 2.5, so the third.
    EXPECT_EQ(*Figures.PercentileMs(95), 40.0);
    EXPECT_EQ(*Figures.PercentileMs(50), 20.0);
    // The longest reply took 40 ms; half of it is a margin of 20 ms, which also meets the minimum,
    // and 60 is already a multiple of 10.
    EXPECT_EQ(*Figures.SuggestedTimeoutMs(), 60);

    // The failure at 7 s continues the outage begun at 5 s, and the good row at 9 s ends it.
    ASSERT_EQ(Figures.Outages().size(), 1);
    EXPECT_EQ(Figures.Outages()[0].FromMs, Start + 5000);
    EXPECT_EQ(Figures.Outages()[0].ToMs, Start + 9000);
    // A gap is measured between good readings, so it starts at 3 s, before the outage, and lasts
    // 6000 ms. The steps of one second before it are within the 2000 ms allowed.
    ASSERT_EQ(Figures.Gaps().size(), 1);
    EXPECT_EQ(Figures.Gaps()[0].FromMs, Start + 3000);
    EXPECT_EQ(Figures.Gaps()[0].ToMs, Start + 9000);
    EXPECT_EQ(Figures.UnreadableCount(), 0u);
    EXPECT_EQ(Figures.Samples().Size(), 5u);
}

TEST(ReportFigures, ALimitIsAReadingOfAKnownSeries) {
    report::Limits Set;
    EXPECT_TRUE(report::ParseLimit("a=80.5,max=95", Set));
    // Limits are held in tenths like the readings, so 80.5 becomes 805. The series left out of the
    // text keep no limit.
    EXPECT_EQ(Set.AboveTenths[0], 805);
    EXPECT_EQ(Set.AboveTenths[3], 950);
    EXPECT_FALSE(Set.AboveTenths[1]);
    // Refused in turn are an empty text, a name without a value in two forms, an unknown series, a
    // value that is no number and a negative one. A fresh Limits for each shows that a refused
    // text sets nothing.
    for (const char* Wrong : {"", "max", "max=", "d=3", "max=hot", "max=-1"}) {
        report::Limits Untouched;
        EXPECT_FALSE(report::ParseLimit(Wrong, Untouched)) << Wrong;
        EXPECT_FALSE(Untouched.Any()) << Wrong;
    }
}

class ReportFiles : public testing::Test {
protected:
    QTemporaryDir Folder;
    // The file is flushed and closed when it goes out of scope at the return, so the path handed
    // back can be read at once. The folder and its files go with the fixture after each test.
    QString Write(const QString& Name, const QByteArray& Bytes) {
        const QString Path = Folder.filePath(Name);
        QFile File(Path);
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
        return Path;
    }
};

// A rotation by size: a shell's glob gives heat-run-2.csv before heat-run.csv.
TEST_F(ReportFiles, ARotationIsReadInTheOrderItWasWritten) {
    // The flag is still up in the last row of this file and down in the first row of the next. Its
    // fall at 2 s is found only if the figures carry on from one file to the other, in the order
    // of time.
    const QString First =
        Write("heat-run.csv", recorder::HeaderLine() + GoodRow(At(0), "1.0", "1.0") +
                                  GoodRow(At(1), "2.0", "2.0", 0x40));
    const QString Second =
        Write("heat-run-2.csv", recorder::HeaderLine() + GoodRow(At(2), "3.0", "3.0", 0));
    report::RunFigures Figures;
    // Named twice, as a glob and a name by hand may: read once.
    ASSERT_FALSE(
        report::ReadRecordings({Second, First, Folder.filePath("./heat-run.csv")}, Figures));
    // Three rows, not five: "./heat-run.csv" is another spelling of the first file and must not be
    // counted again.
    EXPECT_EQ(Figures.Rows(), 3u);
    EXPECT_EQ(Figures.Files(), (QStringList{First, Second}));
    const std::vector<report::FlagEvent> Events = Figures.FlagEvents();
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(*Events[0].FellAtMs, Start + 2000);
    EXPECT_TRUE(Figures.Gaps().isEmpty());
}

TEST_F(ReportFiles, TornForeignAndEmptyLinesAreNamedAndLeftOut) {
    const QString Torn =
        Write("torn.csv", recorder::HeaderLine() + GoodRow(At(0), "1.0", "1.0") +
                              "garbage,row\r\n" + "\r\n" + recorder::HeaderLine() +
                              GoodRow(At(1), "2.0", "2.0") + GoodRow(At(2), "3.0", "3.0").left(40));
    const QString Foreign = Write("foreign.csv", "name,value\r\nx,1\r\n");
    const QString Empty = Write("empty.csv", "");
    const QString HeaderOnly = Write("header.csv", recorder::HeaderLine());
    report::RunFigures Figures;
    ASSERT_FALSE(report::ReadRecordings({Torn, Foreign, Empty, HeaderOnly}, Figures));
    EXPECT_EQ(Figures.Rows(), 2u);
    // Three lines of the torn file, one entry for the foreign file although it has two lines, and
    // one for the empty file. A file with just a header is a recording without rows and adds none.
    // The test stops here on another count, as the entries are indexed below.
    ASSERT_EQ(Figures.UnreadableCount(), 5u);
    const QList<report::Unreadable>& Bad = Figures.UnreadableLines();
    EXPECT_EQ(Bad[0].Line, 3);
    EXPECT_TRUE(Bad[0].Why.contains("2 fields"));
    EXPECT_EQ(Bad[1].Line, 4);
    EXPECT_EQ(Bad[2].Line, 7);
    EXPECT_TRUE(Bad[2].Why.contains("cut short"));
    EXPECT_TRUE(Bad[3].Why.contains("not a recording"));
    EXPECT_TRUE(Bad[4].Why.contains("empty"));
}

TEST_F(ReportFiles, AFifoADeviceOrAMissingFileIsRefusedUnopened) {
    const QString Fifo = Folder.filePath("fifo.csv");
    // Opening a FIFO for reading blocks until something writes to it, so a reader that did not
    // check the kind of file first would hang this test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
    const QString Good = Write("good.csv", recorder::HeaderLine() + GoodRow(At(0), "1.0", "1.0"));
    // A valid recording goes first in the list each time: one unusable path refuses the whole
    // request, and the reason has to name that path.
    for (const QString& Path :
         {Fifo, QStringLiteral("/dev/null"), Folder.path(), Folder.filePath("missing.csv")}) {
        report::RunFigures Figures;
        const std::optional<QString> Refused = report::ReadRecordings({Good, Path}, Figures);
        ASSERT_TRUE(Refused) << Path.toStdString();
        EXPECT_TRUE(Refused->contains(Path)) << Refused->toStdString();
    }
}

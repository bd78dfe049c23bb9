// Recordings by day, by hour and by size: the names, the switch, and what each file holds.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>

#include "recorder/csv_row.h"
#include "recorder/recording.h"
#include "recorder/rotation.h"

using recorder::Failure;
using recorder::Recording;
using recorder::Rotation;

namespace {

using Every = Rotation::Every;

TEST(RotationTest, ChoicesAreReadFromTheirWords) {
    struct Case {
        const char* Text;
        std::optional<Rotation> Expected;
    };
    const Case Cases[] = {
        {"daily", Rotation{Every::Day, 0}},
        {"hourly", Rotation{Every::Hour, 0}},
        {"1", Rotation{Every::Size, 1}},
        {"1048576", Rotation{Every::Size, 1048576}},
        {"10k", Rotation{Every::Size, 10 * 1024}},
        {"10K", Rotation{Every::Size, 10 * 1024}},
        {"50M", Rotation{Every::Size, 50LL << 20}},
        {"50m", Rotation{Every::Size, 50LL << 20}},
        {"2G", Rotation{Every::Size, 2LL << 30}},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"0M", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {"5 M", std::nullopt},
        {" 5M", std::nullopt},
        {"5MB", std::nullopt},
        {"5T", std::nullopt},
        {"1.5M", std::nullopt},
        {"M", std::nullopt},
        {"Daily", std::nullopt},
        {"weekly", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"9223372036854775807G", std::nullopt},
    };
    for (const Case& Each : Cases) {
        EXPECT_EQ(recorder::ParseRotation(QString::fromLatin1(Each.Text)), Each.Expected)
            << '"' << Each.Text << '"';
    }
}

TEST(RotationTest, FilesAreNamedFromTheGivenOne) {
    const QDateTime Afternoon(QDate(2026, 12, 25), QTime(14, 5, 9));
    EXPECT_EQ(recorder::PeriodOf(Rotation{Every::Day, 0}, Afternoon), "2026-12-25");
    EXPECT_EQ(recorder::PeriodOf(Rotation{Every::Hour, 0}, Afternoon), "2026-12-25T14");
    EXPECT_EQ(recorder::PeriodOf(Rotation{Every::Size, 5}, Afternoon), "");
    struct Case {
        const char* Given;
        const char* Daily;
        const char* Second;
    };
    const Case Cases[] = {
        {"heat-run.csv", "heat-run-2026-12-25.csv", "heat-run-2.csv"},
        {"/var/log/site.d/heat-run.csv", "/var/log/site.d/heat-run-2026-12-25.csv",
         "/var/log/site.d/heat-run-2.csv"},
        {"runs/heat.run.csv", "runs/heat.run-2026-12-25.csv", "runs/heat.run-2.csv"},
        {"site.d/heat-run", "site.d/heat-run-2026-12-25", "site.d/heat-run-2"},
        {".csv", ".csv-2026-12-25", ".csv-2"},
    };
    for (const Case& Each : Cases) {
        const QString Given = QString::fromLatin1(Each.Given);
        EXPECT_EQ(recorder::FileOfPeriod(Given, "2026-12-25"), QLatin1String(Each.Daily));
        EXPECT_EQ(recorder::FileOfNumber(Given, 1), Given);
        EXPECT_EQ(recorder::FileOfNumber(Given, 2), QLatin1String(Each.Second));
    }
}

// Back from a name to its place in the sequence, as a run started again must find the last file.
TEST(RotationNames, APlaceInTheSequenceIsReadBackFromItsName) {
    const struct {
        const char* Given;
        const char* Name;
        int Number;  // 0: not of the sequence
    } Cases[] = {
        {"/data/heat-run.csv", "heat-run.csv", 1},
        {"/data/heat-run.csv", "heat-run-2.csv", 2},
        {"/data/heat-run.csv", "heat-run-117.csv", 117},
        {"/data/heat-run.csv", "heat-run-2026-12-25.csv", 0},
        {"/data/heat-run.csv", "heat-run-02.csv", 0},
        {"/data/heat-run.csv", "heat-run-1.csv", 0},
        {"/data/heat-run.csv", "heat-run-.csv", 0},
        {"/data/heat-run.csv", "heat-run-3.csv.bak", 0},
        {"/data/heat-run.csv", "other-3.csv", 0},
        {"site.d/heat-run", "heat-run-4", 4},
        {"runs/heat.run.csv", "heat.run-5.csv", 5},
    };
    for (const auto& Each : Cases) {
        const std::optional<int> Number =
            recorder::NumberOfFile(QString::fromLatin1(Each.Given), QString::fromLatin1(Each.Name));
        EXPECT_EQ(Number.value_or(0), Each.Number) << Each.Given << " " << Each.Name;
    }
}

QByteArray ReadAll(const QString& Path) {
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(missing)");
}

// Row number `Index`, written at `At`: its phase A reading is the number, to find it again.
recorder::Row RowAt(const QDateTime& At, int Index) {
    modbus::StatusReply Reply;
    Reply.PhaseA = std::uint16_t(Index);
    return recorder::Row{At,   QStringLiteral("/dev/ttyUSB0"), 4800, 1, QStringLiteral("OK"), 20.5,
                         Reply};
}

QByteArray LineOf(const QDateTime& At, int Index) {
    return recorder::FormatLine(recorder::RowFields(RowAt(At, Index)));
}

QDateTime Local(int Day, int Hour, int Minute, int Second, int Ms = 0) {
    return QDateTime(QDate(2026, 12, Day), QTime(Hour, Minute, Second, Ms));
}

// One recording under a rotation, row by row: the clock set to each row's time, the file each
// row must land in. Every file must start with the header and hold exactly its rows in order;
// a file the recording has moved on from must not change again.
struct Step {
    QDateTime At;
    const char* File;
};
struct RotationCase {
    const char* Name;
    Rotation Rotate;
    std::vector<Step> Steps;
};

class RotatingRecording : public ::testing::TestWithParam<RotationCase> {
protected:
    QTemporaryDir Folder;
};

TEST_P(RotatingRecording, EveryRowInExactlyOneFileAndFinishedFilesLeftAlone) {
    const RotationCase& Case = GetParam();
    QDateTime Clock = Case.Steps.front().At;
    Recording File([&Clock] { return Clock; });
    const QString Given = Folder.filePath(QStringLiteral("heat-run.csv"));
    ASSERT_EQ(File.Open(Given, Case.Rotate), std::nullopt);
    EXPECT_EQ(File.Path(), Given);
    EXPECT_EQ(File.Rotated(), Case.Rotate);

    std::map<QString, QByteArray> Expected;  // each file as it must end
    std::map<QString, QByteArray> Finished;  // each file as it was when the recording left it
    QString Previous = File.CurrentPath();
    for (std::size_t Index = 0; Index < Case.Steps.size(); ++Index) {
        const Step& Each = Case.Steps[Index];
        Clock = Each.At;
        ASSERT_EQ(File.Append(RowAt(Each.At, int(Index))), std::nullopt) << Index;
        const QString Now = Folder.filePath(QLatin1String(Each.File));
        EXPECT_EQ(File.CurrentPath(), Now) << "row " << Index;
        const QList<recorder::Notice> Told = File.TakeNotices();
        if (Now != Previous) {
            ASSERT_EQ(Told.size(), 1) << "row " << Index;
            EXPECT_EQ(Told[0].What, recorder::Notice::Kind::NextFile);
            EXPECT_EQ(Told[0].File, Now);
            Finished[Previous] = ReadAll(Previous);
            Previous = Now;
        } else {
            EXPECT_TRUE(Told.isEmpty()) << "row " << Index;
        }
        QByteArray& Content = Expected[Now];
        if (Content.isEmpty()) {
            Content = recorder::HeaderLine();
        }
        Content += LineOf(Each.At, int(Index));
    }
    File.Close();

    for (const auto& [Path, Content] : Expected) {
        EXPECT_EQ(ReadAll(Path), Content) << Path.toStdString();
    }
    for (const auto& [Path, Content] : Finished) {
        EXPECT_EQ(ReadAll(Path), Content)
            << "written after it was finished: " << Path.toStdString();
    }
    // Nothing but the files of the rows: no stray file, no given file written for nothing.
    const QStringList Present = QDir(Folder.path()).entryList(QDir::Files, QDir::Name);
    QStringList Named;
    for (const auto& [Path, Content] : Expected) {
        Named << QFileInfo(Path).fileName();
    }
    EXPECT_EQ(Present, Named);
}

const qint64 RowSize = LineOf(Local(25, 10, 0, 0), 0).size();
const qint64 HeaderSize = recorder::HeaderLine().size();

INSTANTIATE_TEST_SUITE_P(
    Cases, RotatingRecording,
    ::testing::Values(
        RotationCase{"DailyAcrossMidnight",
                     {Every::Day, 0},
                     {{Local(25, 23, 59, 58), "heat-run-2026-12-25.csv"},
                      {Local(25, 23, 59, 59, 999), "heat-run-2026-12-25.csv"},
                      {Local(26, 0, 0, 0), "heat-run-2026-12-26.csv"},
                      {Local(26, 0, 0, 1), "heat-run-2026-12-26.csv"},
                      {Local(26, 13, 0, 0), "heat-run-2026-12-26.csv"},
                      {Local(28, 9, 0, 0), "heat-run-2026-12-28.csv"}}},
        RotationCase{"HourlyAcrossAnHour",
                     {Every::Hour, 0},
                     {{Local(25, 14, 59, 59), "heat-run-2026-12-25T14.csv"},
                      {Local(25, 15, 0, 0), "heat-run-2026-12-25T15.csv"},
                      {Local(25, 15, 59, 0), "heat-run-2026-12-25T15.csv"},
                      {Local(25, 23, 59, 59), "heat-run-2026-12-25T23.csv"},
                      {Local(26, 0, 0, 0), "heat-run-2026-12-26T00.csv"}}},
        // An NTP correction sets the clock back over midnight: the finished day stays finished.
        RotationCase{"ClockSetBackAcrossMidnight",
                     {Every::Day, 0},
                     {{Local(25, 23, 59, 59), "heat-run-2026-12-25.csv"},
                      {Local(26, 0, 0, 1), "heat-run-2026-12-26.csv"},
                      {Local(25, 23, 59, 58), "heat-run-2026-12-26.csv"},
                      {Local(26, 0, 0, 2), "heat-run-2026-12-26.csv"}}},
        // Room for the header and three rows in each file: the fourth row would pass it.
        RotationCase{"BySize",
                     {Every::Size, HeaderSize + 3 * RowSize},
                     {{Local(25, 10, 0, 0), "heat-run.csv"},
                      {Local(25, 10, 0, 1), "heat-run.csv"},
                      {Local(25, 10, 0, 2), "heat-run.csv"},
                      {Local(25, 10, 0, 3), "heat-run-2.csv"},
                      {Local(25, 10, 0, 4), "heat-run-2.csv"},
                      {Local(25, 10, 0, 5), "heat-run-2.csv"},
                      {Local(25, 10, 0, 6), "heat-run-3.csv"}}},
        // A size below the header and one row: one row a file, never an empty file.
        RotationCase{"BySizeSmallerThanARow",
                     {Every::Size, 10},
                     {{Local(25, 10, 0, 0), "heat-run.csv"},
                      {Local(25, 10, 0, 1), "heat-run-2.csv"},
                      {Local(25, 10, 0, 2), "heat-run-3.csv"}}}),
    [](const ::testing::TestParamInfo<RotationCase>& Info) {
        return std::string(Info.param.Name);
    });

class RotationFiles : public ::testing::Test {
protected:
    QTemporaryDir Folder;
    QString PathOf(const QString& Name) const { return Folder.filePath(Name); }
    void Write(const QString& Name, const QByteArray& Bytes) {
        QFile File(PathOf(Name));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        ASSERT_EQ(File.write(Bytes), Bytes.size());
    }
};

// Started again, a recording by size goes on in the last file of its sequence, and one by day in
// the file of the day: appended to, with one header.
TEST_F(RotationFiles, ARunStartedAgainGoesOnInTheLastFile) {
    const QByteArray Old = recorder::HeaderLine() + LineOf(Local(24, 8, 0, 0), 1);
    Write("heat-run.csv", Old);
    Write("heat-run-2.csv", Old);
    Write("heat-run-2026-12-25.csv", Old);
    QDateTime Clock = Local(25, 9, 0, 0);
    const QString Given = PathOf(QStringLiteral("heat-run.csv"));
    {
        Recording File([&Clock] { return Clock; });
        ASSERT_EQ(File.Open(Given, Rotation{Every::Size, 1 << 20}), std::nullopt);
        EXPECT_EQ(File.CurrentPath(), PathOf(QStringLiteral("heat-run-2.csv")));
        ASSERT_EQ(File.Append(RowAt(Clock, 2)), std::nullopt);
    }
    {
        Recording File([&Clock] { return Clock; });
        ASSERT_EQ(File.Open(Given, Rotation{Every::Day, 0}), std::nullopt);
        EXPECT_EQ(File.CurrentPath(), PathOf(QStringLiteral("heat-run-2026-12-25.csv")));
        ASSERT_EQ(File.Append(RowAt(Clock, 3)), std::nullopt);
    }
    EXPECT_EQ(ReadAll(Given), Old);
    EXPECT_EQ(ReadAll(PathOf(QStringLiteral("heat-run-2.csv"))), Old + LineOf(Clock, 2));
    EXPECT_EQ(ReadAll(PathOf(QStringLiteral("heat-run-2026-12-25.csv"))), Old + LineOf(Clock, 3));
}

// Started again after its oldest files were taken away, a recording by size goes on after the
// highest-numbered file: never back at the given name (whose rows would sort before the older
// ones), never into a gap, never into a file already full.
TEST_F(RotationFiles, ARunStartedAgainGoesOnAfterTheHighestNumber) {
    const QByteArray Full = recorder::HeaderLine() + LineOf(Local(24, 8, 0, 0), 1) +
                            LineOf(Local(24, 8, 0, 1), 2) + LineOf(Local(24, 8, 0, 2), 3);
    const Rotation Rotate{Every::Size, HeaderSize + 3 * RowSize};
    Write("heat-run-3.csv", Full);
    Write("heat-run-5.csv", Full);
    QDateTime Clock = Local(25, 9, 0, 0);
    Recording File([&Clock] { return Clock; });
    ASSERT_EQ(File.Open(PathOf(QStringLiteral("heat-run.csv")), Rotate), std::nullopt);
    EXPECT_EQ(File.CurrentPath(), PathOf(QStringLiteral("heat-run-5.csv")));
    ASSERT_EQ(File.Append(RowAt(Clock, 4)), std::nullopt);
    EXPECT_EQ(File.CurrentPath(), PathOf(QStringLiteral("heat-run-6.csv")));
    ASSERT_EQ(File.Append(RowAt(Clock, 5)), std::nullopt);
    ASSERT_EQ(File.Append(RowAt(Clock, 6)), std::nullopt);
    // A file of the sequence made meanwhile, by another run: the rotation goes on after it.
    Write("heat-run-7.csv", Full);
    ASSERT_EQ(File.Append(RowAt(Clock, 7)), std::nullopt);
    EXPECT_EQ(File.CurrentPath(), PathOf(QStringLiteral("heat-run-8.csv")));
    File.Close();

    EXPECT_EQ(ReadAll(PathOf(QStringLiteral("heat-run.csv"))), QByteArray("(missing)"));
    EXPECT_EQ(ReadAll(PathOf(QStringLiteral("heat-run-4.csv"))), QByteArray("(missing)"));
    EXPECT_EQ(ReadAll(PathOf(QStringLiteral("heat-run-5.csv"))), Full);
    EXPECT_EQ(ReadAll(PathOf(QStringLiteral("heat-run-7.csv"))), Full);
    EXPECT_EQ(ReadAll(PathOf(QStringLiteral("heat-run-6.csv"))),
              recorder::HeaderLine() + LineOf(Clock, 4) + LineOf(Clock, 5) + LineOf(Clock, 6));
    EXPECT_EQ(ReadAll(PathOf(QStringLiteral("heat-run-8.csv"))),
              recorder::HeaderLine() + LineOf(Clock, 7));
    for (const QString& Name : QDir(Folder.path()).entryList(QDir::Files)) {
        EXPECT_LE(QFileInfo(PathOf(Name)).size(), Rotate.MaxBytes) << Name.toStdString();
    }
}

// A name that only a later file of the rotation would take past the system's limit is refused at
// the start, with nothing written, rather than at that file's switch, hours later.
TEST_F(RotationFiles, ANameTheRotationWouldMakeTooLongIsRefusedAtTheStart) {
    const struct {
        int BaseLength;  // of "xxx…x" before ".csv"
        Rotation Rotate;
        bool Refused;
    } Cases[] = {
        {240, Rotation{Every::Size, 1}, false},  // "-2147483647" still fits
        {241, Rotation{Every::Size, 1}, true},  {240, Rotation{Every::Day, 0}, false},
        {241, Rotation{Every::Hour, 0}, true},  {251, Rotation{Every::Never, 0}, false},
    };
    for (const auto& Each : Cases) {
        const QString Given = PathOf(QString(Each.BaseLength, QLatin1Char('x')) + ".csv");
        Recording File;
        const std::optional<Failure> Failed = File.Open(Given, Each.Rotate);
        EXPECT_EQ(Failed.has_value(), Each.Refused) << Each.BaseLength;
        if (Failed) {
            EXPECT_EQ(Failed->What, Failure::Kind::CannotOpen);
            EXPECT_TRUE(Failed->Reason.startsWith("File name too long"))
                << Failed->Reason.toStdString();
            EXPECT_EQ(Failed->File, Given);
            EXPECT_TRUE(QDir(Folder.path()).entryList(QDir::Files).isEmpty());
        } else {
            EXPECT_EQ(File.Append(RowAt(Local(25, 9, 0, 0), 1)), std::nullopt);
        }
        File.Close();
        for (const QString& Name : QDir(Folder.path()).entryList(QDir::Files)) {
            QFile::remove(PathOf(Name));
        }
    }
}

// The next file turns out to be something else (not a recording, or a FIFO): the recording stops
// with the reason, the row that was due goes nowhere, and that file is left as it was.
TEST_F(RotationFiles, ANextFileThatCannotBeRecordedStopsTheRecording) {
    Write("heat-run-2026-12-26.csv", "name,phone\r\n");
    QDateTime Clock = Local(25, 23, 59, 59);
    Recording File([&Clock] { return Clock; });
    ASSERT_EQ(File.Open(PathOf(QStringLiteral("heat-run.csv")), Rotation{Every::Day, 0}),
              std::nullopt);
    ASSERT_EQ(File.Append(RowAt(Clock, 1)), std::nullopt);
    Clock = Local(26, 0, 0, 0);
    const std::optional<Failure> Failed = File.Append(RowAt(Clock, 2));
    ASSERT_TRUE(Failed.has_value());
    EXPECT_EQ(Failed->What, Failure::Kind::NotARecording);
    EXPECT_EQ(Failed->File, PathOf(QStringLiteral("heat-run-2026-12-26.csv")));
    EXPECT_FALSE(File.IsOpen());
    EXPECT_EQ(ReadAll(PathOf(QStringLiteral("heat-run-2026-12-26.csv"))), "name,phone\r\n");
    EXPECT_EQ(ReadAll(PathOf(QStringLiteral("heat-run-2026-12-25.csv"))),
              recorder::HeaderLine() + LineOf(Local(25, 23, 59, 59), 1));
}

}  // namespace

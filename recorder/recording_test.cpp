#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "recorder/csv_row.h"
#include "recorder/recording.h"
#include "tests/support/csv_reader.h"

// Readable failures: the text, not its UTF-16 units.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& Text, std::ostream* Out) {
    *Out << '"' << Text.toStdString() << '"';
}
QT_END_NAMESPACE

using recorder::Failure;
using recorder::Recording;
using recorder::Row;

namespace {

modbus::StatusReply SomeReply(std::uint16_t A, std::uint8_t Status = 0x55) {
    modbus::StatusReply Reply;
    Reply.StatusByte = Status;
    Reply.PhaseA = A;
    Reply.PhaseB = 235;
    Reply.PhaseC = 236;
    Reply.MaxReading = 1000;
    Reply.Trip = Status & 0x01;
    Reply.Fault = Status & 0x04;
    Reply.OverTemp = Status & 0x10;
    Reply.FanRunning = Status & 0x40;
    return Reply;
}

Row GoodRow(std::uint16_t A = 234) {
    return Row{QDateTime(QDate(2026, 12, 22), QTime(7, 15, 2, 125), QTimeZone(3600)),
               QStringLiteral("/dev/ttyUSB0"),
               4800,
               1,
               QStringLiteral("OK"),
               23.4,
               SomeReply(A)};
}

QByteArray ReadAll(const QString& Path) {
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

void WriteAll(const QString& Path, const QByteArray& Bytes) {
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    ASSERT_EQ(File.write(Bytes), Bytes.size());
}

// The file as Python's csv module reads it.
QList<QStringList> ParsedByPython(const QString& Path) {
    QString Error;
    const std::optional<QList<QStringList>> Rows = testing_support::ReadCsv(Path, &Error);
    EXPECT_TRUE(Rows.has_value()) << Error.toStdString();
    return Rows.value_or(QList<QStringList>());
}

class RecordingTest : public ::testing::Test {
protected:
    QTemporaryDir Folder;
    QString PathOf(const QString& Name) const { return Folder.filePath(Name); }
};

TEST_F(RecordingTest, RowsReadBackByARealCsvReaderWhateverTheLocale) {
    // A comma decimal locale must not reach the file.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString Path = PathOf(QStringLiteral("run.csv"));
    Row Quoted = GoodRow(5);
    Quoted.PortPath = QStringLiteral("/dev/serial/by-id/usb-\"FTDI\",端口");
    Quoted.Verdict = QStringLiteral("OK, 15 extra bytes");
    Quoted.FinishedAt =
        QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), QTimeZone(-(5 * 3600 + 1800)));
    const Row Failed{QDateTime(QDate(2026, 12, 22), QTime(7, 15, 3), QTimeZone::utc()),
                     QStringLiteral("/dev/ttyS0"),
                     9600,
                     7,
                     QStringLiteral("No reply"),
                     std::nullopt,
                     std::nullopt};
    {
        Recording File;
        ASSERT_EQ(File.Open(Path), std::nullopt);
        for (const Row& Each : {GoodRow(), Quoted, Failed}) {
            ASSERT_EQ(File.Append(Each), std::nullopt);
        }
        EXPECT_EQ(File.RowsWritten(), 3);
    }
    QLocale::setDefault(QLocale::c());

    const QList<QStringList> Rows = ParsedByPython(Path);
    ASSERT_EQ(Rows.size(), 4);
    EXPECT_EQ(Rows[0], recorder::ColumnNames());
    EXPECT_EQ(Rows[1],
              (QStringList{"2026-12-22T07:15:02.125+01:00", "/dev/ttyUSB0", "4800", "1", "OK",
                           "23.4", "85", "23.4", "23.5", "23.6", "100.0", "1", "1", "1", "1"}));
    EXPECT_EQ(Rows[2], (QStringList{"2026-01-02T03:04:05.006-05:30", Quoted.PortPath, "4800", "1",
                                    "OK, 15 extra bytes", "23.4", "85", "0.5", "23.5", "23.6",
                                    "100.0", "1", "1", "1", "1"}));
    EXPECT_EQ(Rows[3], (QStringList{"2026-12-22T07:15:03.000+00:00", "/dev/ttyS0", "9600", "7",
                                    "No reply", "", "", "", "", "", "", "", "", "", ""}));
    // RFC 4180 line ends on every row.
    const QByteArray Bytes = ReadAll(Path);
    EXPECT_EQ(Bytes.count("\r\n"), 4);
    EXPECT_EQ(Bytes.count("\n"), 4);
}

TEST_F(RecordingTest, FlagsAndStatusByteAsTheDeviceSentThem) {
    struct Case {
        std::uint8_t Status;
        QStringList Flags;  // trip, fault, over_temperature, fan
    };
    const Case Cases[] = {{0x00, {"0", "0", "0", "0"}}, {0x01, {"1", "0", "0", "0"}},
                          {0x04, {"0", "1", "0", "0"}}, {0x10, {"0", "0", "1", "0"}},
                          {0x40, {"0", "0", "0", "1"}}, {0xFF, {"1", "1", "1", "1"}}};
    for (const Case& Each : Cases) {
        Row Values = GoodRow();
        Values.Reply = SomeReply(234, Each.Status);
        const QStringList Fields = recorder::RowFields(Values);
        EXPECT_EQ(Fields[6], QString::number(Each.Status));
        EXPECT_EQ(Fields.mid(11), Each.Flags) << int(Each.Status);
    }
}

TEST_F(RecordingTest, AppendsToItsOwnRecordingWithOneHeader) {
    const QString Path = PathOf(QStringLiteral("night.csv"));
    for (int Run = 0; Run < 3; ++Run) {
        Recording File;
        ASSERT_EQ(File.Open(Path), std::nullopt);
        ASSERT_EQ(File.Append(GoodRow(100 + Run)), std::nullopt);
    }
    const QList<QStringList> Rows = ParsedByPython(Path);
    ASSERT_EQ(Rows.size(), 4);
    EXPECT_EQ(Rows[0], recorder::ColumnNames());
    for (int Run = 0; Run < 3; ++Run) {
        EXPECT_EQ(Rows[1 + Run][7], QString::number((100 + Run) / 10.0, 'f', 1));
    }
}

TEST_F(RecordingTest, AppendsAfterAHeaderSavedWithLfOrATornLastLine) {
    const QByteArray Bare = recorder::HeaderLine().chopped(2);
    struct Case {
        const char* Name;
        QByteArray Before;
    };
    const Case Cases[] = {{"empty file", {}},
                          {"header saved with LF", Bare + "\n"},
                          {"header without a line end", Bare},
                          {"last row torn", recorder::HeaderLine() + "2026-12-22T07:15"}};
    for (const Case& Each : Cases) {
        const QString Path = PathOf(QString::fromLatin1(Each.Name) + ".csv");
        WriteAll(Path, Each.Before);
        Recording File;
        ASSERT_EQ(File.Open(Path), std::nullopt) << Each.Name;
        ASSERT_EQ(File.Append(GoodRow()), std::nullopt) << Each.Name;
        const QByteArray After = ReadAll(Path);
        EXPECT_TRUE(After.startsWith(Each.Before)) << Each.Name;
        EXPECT_TRUE(After.endsWith(recorder::FormatLine(recorder::RowFields(GoodRow()))))
            << Each.Name;
        // The new row stands on a line of its own.
        const QList<QByteArray> Lines = After.split('\n');
        EXPECT_TRUE(Lines[Lines.size() - 2].startsWith("2026-12-22T07:15:02.125+01:00,"))
            << Each.Name;
    }
}

TEST_F(RecordingTest, RefusesAFileThatIsNotARecordingAndLeavesItAlone) {
    const QByteArray Header = recorder::HeaderLine();
    const QByteArray Cases[] = {
        "a,b,c\r\n1,2,3\r\n",
        Header.chopped(2) + ",extra\r\n",              // a column more
        Header.left(Header.indexOf(",fan")) + "\r\n",  // a column less
        "\x89PNG\r\n\x1a\n\0\0\0",                     // not text at all
        "\r\n" + Header,                               // the header not first
    };
    for (const QByteArray& Before : Cases) {
        const QString Path = PathOf(QStringLiteral("other.csv"));
        WriteAll(Path, Before);
        Recording File;
        const std::optional<Failure> Refused = File.Open(Path);
        ASSERT_TRUE(Refused.has_value()) << Before.toStdString();
        EXPECT_EQ(Refused->What, Failure::Kind::NotARecording);
        EXPECT_FALSE(File.IsOpen());
        EXPECT_EQ(ReadAll(Path), Before);
    }
}

TEST_F(RecordingTest, APathThatCannotBeWrittenIsRefusedWithTheReason) {
    struct Case {
        QString Path;
        const char* Reason;
    };
    const Case Cases[] = {{Folder.path(), "directory"},
                          {PathOf(QStringLiteral("missing/run.csv")), "No such file"},
                          {QStringLiteral("/proc/ardelvane-run.csv"), ""}};
    for (const Case& Each : Cases) {
        Recording File;
        const std::optional<Failure> Refused = File.Open(Each.Path);
        ASSERT_TRUE(Refused.has_value()) << Each.Path.toStdString();
        EXPECT_EQ(Refused->What, Failure::Kind::CannotOpen);
        EXPECT_FALSE(Refused->Reason.isEmpty());
        EXPECT_TRUE(Refused->Reason.contains(QLatin1String(Each.Reason), Qt::CaseInsensitive))
            << Refused->Reason.toStdString();
    }
    EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("missing"))));
}

// A child process with a file-size limit records until the disk refuses: the recording stops
// with the system's reason, and the file ends with the last whole row.
TEST_F(RecordingTest, AFullDiskStopsTheRecordingWithoutATornRow) {
    const QString Path = PathOf(QStringLiteral("full.csv"));
    const qint64 RowSize = recorder::FormatLine(recorder::RowFields(GoodRow())).size();
    const qint64 HeaderSize = recorder::HeaderLine().size();
    // Room for the header and 10.5 rows: the eleventh is cut in the middle.
    const rlim_t Limit = HeaderSize + RowSize * 10 + RowSize / 2;
    int Pipe[2];
    ASSERT_EQ(pipe(Pipe), 0);
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        close(Pipe[0]);
        const rlimit Small{Limit, Limit};
        setrlimit(RLIMIT_FSIZE, &Small);
        Recording File;
        QByteArray Report = "open failed";
        if (!File.Open(Path)) {
            for (int Row = 0; Row < 100; ++Row) {
                if (const std::optional<Failure> Failed = File.Append(GoodRow())) {
                    Report = QByteArray::number(Row) + ' ' + QByteArray::number(int(Failed->What)) +
                             ' ' + QByteArray::number(File.IsOpen()) + ' ' +
                             Failed->Reason.toUtf8();
                    break;
                }
            }
        }
        (void)!write(Pipe[1], Report.constData(), Report.size());
        _exit(0);
    }
    close(Pipe[1]);
    char Buffer[512] = {};
    const ssize_t Got = read(Pipe[0], Buffer, sizeof Buffer - 1);
    close(Pipe[0]);
    int Status = 0;
    waitpid(Child, &Status, 0);
    ASSERT_TRUE(WIFEXITED(Status)) << "the child was killed by signal " << WTERMSIG(Status);
    ASSERT_GT(Got, 0);
    const QString Report = QString::fromUtf8(Buffer, Got);
    EXPECT_EQ(Report,
              QStringLiteral("10 %1 0 File too large").arg(int(Failure::Kind::WriteFailed)));

    const QByteArray Bytes = ReadAll(Path);
    EXPECT_EQ(Bytes.size(), HeaderSize + 10 * RowSize);
    EXPECT_TRUE(Bytes.endsWith("\r\n"));
    EXPECT_EQ(ParsedByPython(Path).size(), 11);
}

// A small tmpfs fills for real (ENOSPC). Mounting one needs the privilege to; without it this
// case is skipped and the size limit above stands for a full disk.
TEST_F(RecordingTest, ASmallFileSystemFillsUp) {
    const QString Mount = PathOf(QStringLiteral("tmpfs"));
    ASSERT_TRUE(QDir().mkpath(Mount));
    if (QProcess::execute(QStringLiteral("mount"),
                          {"-t", "tmpfs", "-o", "size=16k", "tmpfs", Mount}) != 0) {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    const QString Path = Mount + QStringLiteral("/run.csv");
    std::optional<Failure> Failed;
    qint64 Rows = 0;
    {
        Recording File;
        ASSERT_EQ(File.Open(Path), std::nullopt);
        while (!Failed && Rows < 100000) {
            Failed = File.Append(GoodRow());
            Rows += Failed ? 0 : 1;
        }
    }
    const QByteArray Bytes = ReadAll(Path);
    QProcess::execute(QStringLiteral("umount"), {Mount});
    ASSERT_TRUE(Failed.has_value());
    EXPECT_EQ(Failed->What, Failure::Kind::WriteFailed);
    EXPECT_EQ(Failed->Reason, QStringLiteral("No space left on device"));
    const qint64 RowSize = recorder::FormatLine(recorder::RowFields(GoodRow())).size();
    EXPECT_EQ(Bytes.size(), recorder::HeaderLine().size() + Rows * RowSize);
}

TEST_F(RecordingTest, TheFileOrItsFolderRemovedWhileRecordingStopsIt) {
    for (const bool WholeFolder : {false, true}) {
        const QString Sub = PathOf(WholeFolder ? QStringLiteral("folder") : QStringLiteral("file"));
        ASSERT_TRUE(QDir().mkpath(Sub));
        const QString Path = Sub + QStringLiteral("/run.csv");
        Recording File;
        ASSERT_EQ(File.Open(Path), std::nullopt);
        ASSERT_EQ(File.Append(GoodRow()), std::nullopt);
        if (WholeFolder) {
            ASSERT_TRUE(QDir(Sub).removeRecursively());
        } else {
            ASSERT_TRUE(QFile::remove(Path));
        }
        const std::optional<Failure> Failed = File.Append(GoodRow());
        ASSERT_TRUE(Failed.has_value());
        EXPECT_EQ(Failed->What, Failure::Kind::FileGone);
        EXPECT_FALSE(File.IsOpen());
        EXPECT_FALSE(QFile::exists(Path)) << "the recording must not bring the file back";
    }
}

}  // namespace

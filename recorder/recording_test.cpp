#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "recorder/csv_row.h"
#include "recorder/recording.h"
#include "recorder/recording_texts.h"
#include "serial/pseudo_terminal.h"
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

// The readings are in tenths: 235 is written as 23.5 and 1000 as 100.0. The default status 0x55 is
// 0101 0101 in binary, which sets bits 0x01, 0x04, 0x10 and 0x40, so all four flags are true and
// the status column reads 85.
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

// A fixed time and zone keep the formatted line identical on every call, which the size arithmetic
// of the later cases depends on. Changing `A` changes the phase A column and, once the number of
// digits differs, the length of the row too: 234 gives 23.4 but 7 gives 0.7.
Row GoodRow(std::uint16_t A = 234) {
    return Row{QDateTime(QDate(2026, 12, 22), QTime(7, 15, 2, 125), QTimeZone(3600)),
               QStringLiteral("/dev/ttyUSB0"),
               4800,
               1,
               QStringLiteral("OK"),
               23.4,
               SomeReply(A)};
}

// A file that cannot be opened reads as empty, so a comparison with expected content fails instead
// of stopping the test.
QByteArray ReadAll(const QString& Path) {
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// WriteOnly truncates, so a path used again starts from exactly `Bytes`. An ASSERT in a helper
// returns from the helper alone: the calling test records the failure but runs on.
void WriteAll(const QString& Path, const QByteArray& Bytes) {
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    ASSERT_EQ(File.write(Bytes), Bytes.size());
}

// The file as Python's csv module reads it.
QList<QStringList> ParsedByPython(const QString& Path) {
    QString Error;
    const std::optional<QList<QStringList>> Rows = support::ReadCsv(Path, &Error);
    EXPECT_TRUE(Rows.has_value()) << Error.toStdString();
    return Rows.value_or(QList<QStringList>());
}

// GoogleTest builds a new fixture for each test, so each has a temporary folder of its own, and
// file names can repeat between tests. The folder is removed with the fixture.
class RecordingTest : public ::testing::Test {
protected:
    QTemporaryDir Folder;
    QString PathOf(const QString& Name) const { return Folder.filePath(Name); }
};

TEST_F(RecordingTest, RowsReadBackByARealCsvReaderWhateverTheLocale) {
    // A comma decimal locale must not reach the file.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString Path = PathOf(QStringLiteral("run.csv"));
    // One row gathers what a CSV writer has to quote or encode: double quotes, a comma and
    // characters outside ASCII in the port, and a comma in the verdict.
    Row Quoted = GoodRow(5);
    Quoted.PortPath = QStringLiteral("/dev/serial/by-id/usb-\"FTDI\",端口");
    Quoted.Verdict = QStringLiteral("OK, 15 extra bytes");
    // The offset is negative and not a whole hour: -(5 * 3600 + 1800) is -19800 seconds, to be
    // written as -05:30. The 6 milliseconds must be padded to .006.
    Quoted.FinishedAt =
        QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), QTimeZone(-(5 * 3600 + 1800)));
    // Without a response time and a reply, ten columns have no value: the time, the status byte,
    // three phases, the maximum and four flags. They must stay as empty fields, so that the row
    // still has fifteen.
    const Row Failed{QDateTime(QDate(2026, 12, 22), QTime(7, 15, 3), QTimeZone::utc()),
                     QStringLiteral("/dev/ttyS0"),
                     9600,
                     7,
                     QStringLiteral("No reply"),
                     std::nullopt,
                     std::nullopt};
    {
        // The block closes the recording before the file is read back.
        Recording File;
        ASSERT_EQ(File.Open(Path), std::nullopt);
        for (const Row& Each : {GoodRow(), Quoted, Failed}) {
            ASSERT_EQ(File.Append(Each), std::nullopt);
        }
        EXPECT_EQ(File.RowsWritten(), 3);
    }
    // The default locale belongs to the whole process, so later tests would otherwise format under
    // the German one.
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
    // Equal counts of CRLF and LF show that no line ends in a bare LF.
    EXPECT_EQ(Bytes.count("\n"), 4);
}

TEST_F(RecordingTest, FlagsAndStatusByteAsTheDeviceSentThem) {
    struct Case {
        std::uint8_t Status;
        QStringList Flags;  // trip, fault, over_temperature, fan
    };
    // Each flag's bit is set alone first, so two swapped columns would show. 0xFF also sets the
    // four bits that no flag reads; they must appear in the status byte and change nothing else.
    const Case Cases[] = {{0x00, {"0", "0", "0", "0"}}, {0x01, {"1", "0", "0", "0"}},
                          {0x04, {"0", "1", "0", "0"}}, {0x10, {"0", "0", "1", "0"}},
                          {0x40, {"0", "0", "0", "1"}}, {0xFF, {"1", "1", "1", "1"}}};
    for (const Case& Each : Cases) {
        Row Values = GoodRow();
        Values.Reply = SomeReply(234, Each.Status);
        const QStringList Fields = recorder::RowFields(Values);
        // Column 6 is the status byte in decimal, and columns 11 to 14 are the flags in the order
        // the struct gives.
        EXPECT_EQ(Fields[6], QString::number(Each.Status));
        EXPECT_EQ(Fields.mid(11), Each.Flags) << int(Each.Status);
    }
}

TEST_F(RecordingTest, AppendsToItsOwnRecordingWithOneHeader) {
    const QString Path = PathOf(QStringLiteral("night.csv"));
    for (int Run = 0; Run < 3; ++Run) {
        // Declared inside the loop, so each pass ends with the destructor closing the file and
        // giving up its lock and its registry entry; without that the next Open would be refused.
        // The second and third passes find a complete header and add none.
        Recording File;
        ASSERT_EQ(File.Open(Path), std::nullopt);
        ASSERT_EQ(File.Append(GoodRow(100 + Run)), std::nullopt);
    }
    const QList<QStringList> Rows = ParsedByPython(Path);
    ASSERT_EQ(Rows.size(), 4);
    EXPECT_EQ(Rows[0], recorder::ColumnNames());
    for (int Run = 0; Run < 3; ++Run) {
        // The values 100, 101 and 102 come back as 10.0, 10.1 and 10.2, which shows that the runs
        // were appended in order and none was overwritten.
        EXPECT_EQ(Rows[1 + Run][7], QString::number((100 + Run) / 10.0, 'f', 1));
    }
}

TEST_F(RecordingTest, AppendsAfterAHeaderSavedWithLfOrATornLastLine) {
    // The header without its CRLF, from which the torn and resaved variants are built.
    const QByteArray Bare = recorder::HeaderLine().chopped(2);
    struct Case {
        const char* Name;
        QByteArray Before;
    };
    // Each entry leads LeadFor to a different start or end of the file. The empty file gets the
    // whole header and the bare header gets CRLF; a header or row ending in CR gets only LF; a row
    // torn in its text gets CRLF; and the header saved with LF is complete, so nothing is added.
    const Case Cases[] = {{"empty file", {}},
                          {"header saved with LF", Bare + "\n"},
                          {"header without a line end", Bare},
                          {"header torn after its CR", Bare + "\r"},
                          {"last row torn", recorder::HeaderLine() + "2026-12-22T07:15"},
                          {"last row torn after its CR",
                           recorder::HeaderLine() + "2026-12-22T07:15:01.000+01:00,x\r"}};
    for (const Case& Each : Cases) {
        const QString Path = PathOf(QString::fromLatin1(Each.Name) + ".csv");
        WriteAll(Path, Each.Before);
        Recording File;
        ASSERT_EQ(File.Open(Path), std::nullopt) << Each.Name;
        ASSERT_EQ(File.Append(GoodRow()), std::nullopt) << Each.Name;
        const QByteArray After = ReadAll(Path);
        // The old bytes must survive as a prefix: mending adds to the file and rewrites nothing,
        // not even a torn row.
        EXPECT_TRUE(After.startsWith(Each.Before)) << Each.Name;
        EXPECT_TRUE(After.endsWith(recorder::FormatLine(recorder::RowFields(GoodRow()))))
            << Each.Name;
        // The new row stands on a line of its own.
        const QList<QByteArray> Lines = After.split('\n');
        // The file ends in LF, so the last piece of the split is empty and the last row is the
        // piece before it.
        EXPECT_TRUE(Lines[Lines.size() - 2].startsWith("2026-12-22T07:15:02.125+01:00,"))
            << Each.Name;
        // Every CR ends a line: a torn row's own CR is completed, not left standing alone.
        EXPECT_EQ(After.count('\r'), After.count("\r\n")) << Each.Name;
        // The bare LFs afterwards must be exactly those that were there before: one for the header
        // saved with LF, none in the other cases. The recording itself adds only CRLF line ends or
        // the LF that completes a CR.
        EXPECT_EQ(After.count('\n'),
                  After.count("\r\n") + Each.Before.count("\n") - Each.Before.count("\r\n"))
            << Each.Name;
    }
}

TEST_F(RecordingTest, RefusesAFileThatIsNotARecordingAndLeavesItAlone) {
    const QByteArray Header = recorder::HeaderLine();
    // The cases fail at different checks. With a column more, the bytes read, as many as the
    // header has, contain no LF although the file is longer, so the first line is too long. In the
    // last case the LF at index 1 leaves an empty first line, which differs from the header.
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
        // LeadFor only reads, and the refusal comes before the first write, so the content must be
        // byte for byte the same.
        EXPECT_EQ(ReadAll(Path), Before);
    }
}

TEST_F(RecordingTest, APathThatCannotBeWrittenIsRefusedWithTheReason) {
    struct Case {
        QString Path;
        const char* Reason;
    };
    const Case Cases[] = {{PathOf(QStringLiteral("missing/run.csv")), "No such file"},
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
    // A missing parent folder is reported, not created.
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
    // The child's outcome has to travel over a pipe, because a failed check in a forked process
    // would not be counted by the parent's GoogleTest.
    int Pipe[2];
    ASSERT_EQ(pipe(Pipe), 0);
    // The limit is set in a child since it applies to the whole process, and an unprivileged
    // process cannot raise a hard limit again once it is lowered.
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        close(Pipe[0]);
        const rlimit Small{Limit, Limit};
        setrlimit(RLIMIT_FSIZE, &Small);
        // Open makes the process ignore SIGXFSZ before anything is written, so passing the limit
        // shows up as a failed write instead of killing the child.
        Recording File;
        QByteArray Report = "open failed";
        if (!File.Open(Path)) {
            for (int Row = 0; Row < 100; ++Row) {
                if (const std::optional<Failure> Failed = File.Append(GoodRow())) {
                    // The report holds the index of the failed row, the kind of failure, whether
                    // the recording is still open, and the system's reason. Rows 0 to 9 fit, so
                    // the index must be 10, and IsOpen must print 0.
                    Report = QByteArray::number(Row) + ' ' + QByteArray::number(int(Failed->What)) +
                             ' ' + QByteArray::number(File.IsOpen()) + ' ' +
                             Failed->Reason.toUtf8();
                    break;
                }
            }
        }
        (void)!write(Pipe[1], Report.constData(), Report.size());
        // Returning instead would carry on the parent's test run in the child and destroy the
        // fixture, which deletes the folder the parent has yet to read.
        _exit(0);
    }
    // With its own copy of the write end closed, the parent's read returns at end of file if the
    // child dies silently, rather than waiting for ever.
    close(Pipe[1]);
    char Buffer[512] = {};
    const ssize_t Got = read(Pipe[0], Buffer, sizeof Buffer - 1);
    close(Pipe[0]);
    int Status = 0;
    waitpid(Child, &Status, 0);
    // A child killed by SIGXFSZ would fail here, with the signal named.
    ASSERT_TRUE(WIFEXITED(Status)) << "the child was killed by signal " << WTERMSIG(Status);
    ASSERT_GT(Got, 0);
    const QString Report = QString::fromUtf8(Buffer, Got);
    EXPECT_EQ(Report,
              QStringLiteral("10 %1 0 File too large").arg(int(Failure::Kind::WriteFailed)));

    const QByteArray Bytes = ReadAll(Path);
    // The half of the eleventh row that did reach the file has been cut off again, leaving the
    // header and ten whole rows, or eleven lines for the CSV reader.
    EXPECT_EQ(Bytes.size(), HeaderSize + 10 * RowSize);
    EXPECT_TRUE(Bytes.endsWith("\r\n"));
    EXPECT_EQ(ParsedByPython(Path).size(), 11);
}

// A small tmpfs fills for real (ENOSPC). Mounting one needs the privilege to; without it this
// case is skipped and the size limit above stands for a full disk.
TEST_F(RecordingTest, ASmallFileSystemFillsUp) {
    const QString Mount = PathOf(QStringLiteral("tmpfs"));
    ASSERT_TRUE(QDir().mkpath(Mount));
    // Any result but 0 skips the case, including the negative one QProcess gives when the program
    // cannot be started.
    if (QProcess::execute(QStringLiteral("mount"),
                          {"-t", "tmpfs", "-o", "size=16k", "tmpfs", Mount}) != 0) {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    const QString Path = Mount + QStringLiteral("/run.csv");
    std::optional<Failure> Failed;
    qint64 Rows = 0;
    {
        // The block ends the recording before the unmount, which an open file on the mount would
        // make fail as busy.
        Recording File;
        ASSERT_EQ(File.Open(Path), std::nullopt);
        // The bound on the rows keeps the loop finite should the file system never fill.
        while (!Failed && Rows < 100000) {
            Failed = File.Append(GoodRow());
            Rows += Failed ? 0 : 1;
        }
    }
    // Read while the file system is still mounted, because the content of a tmpfs goes with the
    // mount.
    const QByteArray Bytes = ReadAll(Path);
    // Unmounted ahead of the checks, since a failed ASSERT returns from the test at once and would
    // leave the mount behind.
    QProcess::execute(QStringLiteral("umount"), {Mount});
    ASSERT_TRUE(Failed.has_value());
    EXPECT_EQ(Failed->What, Failure::Kind::WriteFailed);
    EXPECT_EQ(Failed->Reason, QStringLiteral("No space left on device"));
    const qint64 RowSize = recorder::FormatLine(recorder::RowFields(GoodRow())).size();
    // Only successful appends were counted, so this holds exactly if the refused row left no bytes
    // behind.
    EXPECT_EQ(Bytes.size(), recorder::HeaderLine().size() + Rows * RowSize);
}

TEST_F(RecordingTest, TheFileOrItsFolderRemovedWhileRecordingStopsIt) {
    // Removing the file alone and removing its folder both leave the open descriptor usable on
    // POSIX, so the write itself would succeed. Append has to notice beforehand that the path no
    // longer leads to the file it opened.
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

// A child process that runs `Body` and talks with the test over two pipes: one line each way at
// a time. It ends with _exit, so that nothing of the parent's test runs twice.
class Child {
public:
    // `Up` carries lines from the child to the test and `Down` the other way. If a pipe cannot be
    // made, nothing is forked: Hear then returns an empty line, and Wait returns -1.
    explicit Child(const std::function<void(Child&)>& Body) {
        int Up[2];
        int Down[2];
        if (pipe(Up) != 0 || pipe(Down) != 0) {
            return;
        }
        // From here both processes hold all four pipe ends, and each closes the two it does not
        // use. A write end left open on the wrong side would keep the other side's Hear from
        // seeing the end of the stream.
        Pid = fork();
        if (Pid == 0) {
            close(Up[0]);
            close(Down[1]);
            Reading = Down[0];
            Writing = Up[1];
            // The body runs inside the constructor, on the child's own copy of the object and of
            // everything the lambda captured by reference. Changes it makes there do not reach the
            // test; only what it says does.
            Body(*this);
            _exit(0);
        }
        close(Up[1]);
        close(Down[0]);
        Reading = Up[0];
        Writing = Down[1];
    }
    // Waiting here also covers a test that an ASSERT ends early: no child is left behind as a
    // zombie.
    ~Child() { Wait(); }

    // The LF marks the end of a message, so `Line` must not contain one, or the other side would
    // hear two.
    void Say(const QByteArray& Line) {
        const QByteArray Whole = Line + '\n';
        (void)!write(Writing, Whole.constData(), Whole.size());
    }
    // The next line, or an empty one when the other side has gone.
    QByteArray Hear() {
        QByteArray Line;
        char Byte = 0;
        // Read a byte at a time so that nothing of a following line is consumed; there is no
        // buffer to keep it in.
        while (read(Reading, &Byte, 1) == 1 && Byte != '\n') {
            Line += Byte;
        }
        return Line;
    }
    int Wait() {
        if (Pid > 0) {
            // Closing comes before waiting: a child blocked in Hear then gets an empty line and
            // can finish. In the other order both sides would wait for each other.
            close(Writing);
            int Status = 0;
            waitpid(Pid, &Status, 0);
            // Makes a second call, such as the destructor's after an explicit Wait, return the
            // remembered result without closing or waiting again. Id gives -1 from then on, so a
            // test needs to read it earlier.
            Pid = -1;
            // Follows the shell's convention: a child killed by signal 9 gives 137, apart from the
            // 0 of a normal end.
            Ended = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
        }
        return Ended;
    }
    pid_t Id() const { return Pid; }

private:
    pid_t Pid = -1;
    int Reading = -1;
    int Writing = -1;
    int Ended = -1;
};

// "0" for a recording that opened, or the kind of failure and its holder's number.
QByteArray TryToRecord(const QString& Path) {
    // A local recording, so one that opens is closed again on return and leaves the file free.
    Recording File;
    const std::optional<Failure> Failed = File.Open(Path);
    if (!Failed) {
        return "0";
    }
    return QByteArray::number(int(Failed->What)) + ' ' +
           QByteArray::number(Failed->Holder ? Failed->Holder->Pid : -1);
}

// Two recordings of one file in one process (two windows): the second is refused before it
// opens the file, and the first keeps its lock against other processes all along.
TEST_F(RecordingTest, OneFileHasOneRecordingInAProcess) {
    const QString Path = PathOf(QStringLiteral("shared.csv"));
    const QString Link = PathOf(QStringLiteral("shared-link.csv"));
    Recording First;
    ASSERT_EQ(First.Open(Path), std::nullopt);
    ASSERT_TRUE(QFile::link(Path, Link));
    // The link is a different path to the same file, so refusing it shows that recordings are
    // matched by the identity of the file and not by the text of the path.
    for (const QString& Name : {Path, Link}) {
        Recording Second;
        const std::optional<Failure> Refused = Second.Open(Name);
        ASSERT_TRUE(Refused.has_value()) << Name.toStdString();
        EXPECT_EQ(Refused->What, Failure::Kind::HeldByAnother);
        EXPECT_FALSE(Refused->Holder.has_value()) << "the holder is this process";
        EXPECT_FALSE(Second.IsOpen());
        EXPECT_EQ(recorder::DescribeRefusal(*Refused),
                  QStringLiteral("Recording cannot start: %1 is being recorded already, by this "
                                 "program.")
                      .arg(Name));
    }
    ASSERT_EQ(First.Append(GoodRow(1)), std::nullopt);
    // Still locked: another process is refused and told who holds it.
    Child Other([&](Child& Self) { Self.Say(TryToRecord(Path)); });
    // The child starts with a copy of the registry, but its entry carries the parent's PID and is
    // dropped there, and fcntl locks are not inherited by fork. The refusal therefore comes from
    // the lock itself, which must name this process. It also shows that the two refused attempts
    // above did not cost the first recording its lock.
    EXPECT_EQ(Other.Hear(), QByteArray::number(int(Failure::Kind::HeldByAnother)) + ' ' +
                                QByteArray::number(getpid()));
    EXPECT_EQ(Other.Wait(), 0);
    First.Close();
    Recording Third;
    EXPECT_EQ(Third.Open(Link), std::nullopt) << "free again once the first has closed";
    // One header and one row: neither the refused attempts nor the third opening added anything.
    EXPECT_EQ(ParsedByPython(Path).size(), 2);
}

// Another process of ours holds the file: refused, with its number and name, until it lets go.
TEST_F(RecordingTest, AFileRecordedByAnotherProcessIsRefusedNamingIt) {
    const QString Path = PathOf(QStringLiteral("heat-run.csv"));
    Child Holder([&](Child& Self) {
        Recording File;
        Self.Say(File.Open(Path) ? "refused" : "recording");
        Self.Hear();  // until the test is done with it
    });
    ASSERT_EQ(Holder.Hear(), "recording");
    Recording File;
    const std::optional<Failure> Refused = File.Open(Path);
    ASSERT_TRUE(Refused.has_value());
    EXPECT_EQ(Refused->What, Failure::Kind::HeldByAnother);
    ASSERT_TRUE(Refused->Holder.has_value());
    EXPECT_EQ(Refused->Holder->Pid, Holder.Id());
    const QString Program = files::OwnProgramName();
    EXPECT_FALSE(Program.isEmpty());
    EXPECT_EQ(Refused->Holder->Program, Program);
    EXPECT_EQ(recorder::DescribeRefusal(*Refused),
              QStringLiteral("Recording cannot start: %1 is being recorded by another %2, PID %3.")
                  .arg(Path, Program)
                  .arg(Holder.Id()));
    EXPECT_EQ(ReadAll(Path), recorder::HeaderLine()) << "the refused one wrote nothing";
    Holder.Say("done");
    EXPECT_EQ(Holder.Wait(), 0);
    EXPECT_EQ(File.Open(Path), std::nullopt);
}

// Two writers append to one file (one of them not ours, taking no lock) and the disk fills: the
// row the disk cut is taken back to the size the file had just before it, and the other
// writer's rows stay.
TEST_F(RecordingTest, ARowCutByAFullDiskIsTakenBackWithoutTheOtherWritersRows) {
    const QString Path = PathOf(QStringLiteral("two-writers.csv"));
    const QByteArray Ours = recorder::FormatLine(recorder::RowFields(GoodRow()));
    const QByteArray Theirs =
        "2026-12-22T07:15:02.500+01:00,/dev/ttyUSB1,9600,2,No reply,,,,,,,,,,\r\n";
    const qint64 HeaderSize = recorder::HeaderLine().size();
    // Leaves room for three rows of each writer and half of one more of ours. Our fourth row is
    // thus the one cut, at a moment when the other writer's third row is the last whole one in the
    // file.
    const rlim_t Limit = HeaderSize + 3 * Ours.size() + 3 * Theirs.size() + Ours.size() / 2;
    Child Writers([&](Child& Self) {
        const rlimit Small{Limit, Limit};
        setrlimit(RLIMIT_FSIZE, &Small);
        Recording File;
        if (File.Open(Path)) {
            Self.Say("open failed");
            return;
        }
        // Kept open to the end: closing it would take this process's lock away.
        const int Other = ::open(QFile::encodeName(Path).constData(), O_WRONLY | O_APPEND);
        // Stays as it is if all ten rounds succeed, so a limit that never takes effect fails the
        // comparison in the parent.
        QByteArray Report = "no failure";
        for (int Row = 0; Row < 10; ++Row) {
            if (const std::optional<Failure> Failed = File.Append(GoodRow())) {
                Report = QByteArray::number(Row) + ' ' + Failed->Reason.toUtf8();
                break;
            }
            // A bare write that takes no lock and is not seen by the recording, whose size after
            // its own last row is by now too small to cut back to.
            if (::write(Other, Theirs.constData(), Theirs.size()) != Theirs.size()) {
                Report = "the other writer was cut";
                break;
            }
        }
        Self.Say(Report);
    });
    // Rows 0, 1 and 2 went in, so the failure must come at index 3. Cutting back to a size
    // remembered from our previous row would have removed the other writer's third row, which the
    // comparison of the bytes below would show.
    EXPECT_EQ(Writers.Hear(), "3 File too large");
    EXPECT_EQ(Writers.Wait(), 0);
    const QByteArray Bytes = ReadAll(Path);
    EXPECT_EQ(Bytes, recorder::HeaderLine() + Ours + Theirs + Ours + Theirs + Ours + Theirs);
}

// Paths that name no regular file: refused at once, before anything is opened for writing, and
// nothing reaches what they name.
TEST_F(RecordingTest, OnlyARegularFileIsRecordedTo) {
    serial::PseudoTerminal Line;
    const QString Fifo = PathOf(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
    const QString FifoLink = PathOf(QStringLiteral("fifo-link.csv"));
    ASSERT_TRUE(QFile::link(Fifo, FifoLink));
    const QString Socket = PathOf(QStringLiteral("socket"));
    const int Listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const QByteArray SocketName = QFile::encodeName(Socket);
    ASSERT_LT(std::size_t(SocketName.size()), sizeof Address.sun_path);
    std::memcpy(Address.sun_path, SocketName.constData(), SocketName.size());
    ASSERT_EQ(::bind(Listening, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);
    ASSERT_EQ(::listen(Listening, 1), 0);

    struct Case {
        QString Path;
        files::NodeKind Kind;
        const char* Words;
    };
    using files::NodeKind;
    const Case Cases[] = {
        {Fifo, NodeKind::Fifo, "a pipe (FIFO)"},
        {FifoLink, NodeKind::Fifo, "a pipe (FIFO)"},
        {Socket, NodeKind::Socket, "a socket"},
        {QStringLiteral("/dev/null"), NodeKind::CharacterDevice, "a character device"},
        {QStringLiteral("/dev/full"), NodeKind::CharacterDevice, "a character device"},
        {QStringLiteral("/dev/ptmx"), NodeKind::CharacterDevice, "a character device"},
        {Line.DevicePath(), NodeKind::CharacterDevice, "a character device"},
        {Folder.path(), NodeKind::Directory, "a directory"},
    };
    for (const Case& Each : Cases) {
        Recording File;
        const std::optional<Failure> Refused = File.Open(Each.Path);
        ASSERT_TRUE(Refused.has_value()) << Each.Path.toStdString();
        EXPECT_EQ(Refused->What, Failure::Kind::NotARegularFile) << Each.Path.toStdString();
        EXPECT_EQ(Refused->Node, Each.Kind) << Each.Path.toStdString();
        EXPECT_EQ(Refused->Reason,
                  QStringLiteral("it is %1, not a regular file").arg(QLatin1String(Each.Words)));
        EXPECT_EQ(recorder::DescribeRefusal(*Refused),
                  QStringLiteral("Recording cannot start: %1 is %2, not a regular file. A "
                                 "recording is written to a regular file only; choose another.")
                      .arg(Each.Path, files::KindText(Each.Kind)));
        EXPECT_FALSE(File.IsOpen());
        // Under a rotation by day the path only names the files; as a mistake it is refused all
        // the same, and no file is made beside it.
        Recording ByDay;
        const std::optional<Failure> AlsoRefused =
            ByDay.Open(Each.Path, recorder::Rotation{recorder::Rotation::Every::Day, 0});
        ASSERT_TRUE(AlsoRefused.has_value()) << Each.Path.toStdString();
        EXPECT_EQ(AlsoRefused->What, Failure::Kind::NotARegularFile);
        EXPECT_FALSE(ByDay.IsOpen());
        EXPECT_EQ(files::RefusalToWrite(Each.Path),
                  QStringLiteral("it is %1, not a regular file").arg(files::KindText(Each.Kind)));
    }
    // Nothing reached the line, and the FIFO's end was never opened (a reader would see it).
    EXPECT_EQ(Line.UnreadByProgram(), 0);
    char Byte = 0;
    const int Flags = ::fcntl(Line.MasterFd(), F_GETFL);
    ::fcntl(Line.MasterFd(), F_SETFL, Flags | O_NONBLOCK);
    EXPECT_EQ(::read(Line.MasterFd(), &Byte, 1), -1) << "the pseudo-terminal got a byte";
    const int Reader = ::open(QFile::encodeName(Fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(Reader, 0);
    EXPECT_EQ(::read(Reader, &Byte, 1), 0) << "the FIFO got a byte";
    ::close(Reader);
    ::close(Listening);
    // A regular file and a path not made yet are for writing.
    EXPECT_EQ(files::RefusalToWrite(PathOf(QStringLiteral("new.csv"))), std::nullopt);
    WriteAll(PathOf(QStringLiteral("old.csv")), "x");
    EXPECT_EQ(files::RefusalToWrite(PathOf(QStringLiteral("old.csv"))), std::nullopt);
}

// Someone else empties the file (": > file") or cuts it short while it is recorded: the next row
// notices, the file is mended before it (the header again, or the end of the torn line), one
// notice tells of it, and the file stays a recording that the next run appends to.
TEST_F(RecordingTest, AFileCutUnderTheRecordingIsMendedAtTheNextRow) {
    const QByteArray Row = recorder::FormatLine(recorder::RowFields(GoodRow()));
    struct Case {
        const char* Name;
        qint64 CutTo;  // bytes left of the header and one row
        bool HeaderAgain;
    };
    const qint64 HeaderSize = recorder::HeaderLine().size();
    // The file holds the header and two rows when it is cut. HeaderAgain is expected only when
    // fewer bytes than the header remain; in the last case the header is whole and just the torn
    // row needs its line end.
    const Case Cases[] = {{"emptied", 0, true},
                          {"cut inside the header", HeaderSize / 2, true},
                          {"cut inside the first row", HeaderSize + Row.size() / 2, false}};
    for (const Case& Each : Cases) {
        const QString Path = PathOf(QString::fromLatin1(Each.Name) + ".csv");
        {
            Recording File;
            ASSERT_EQ(File.Open(Path), std::nullopt);
            ASSERT_EQ(File.Append(GoodRow()), std::nullopt);
            ASSERT_EQ(File.Append(GoodRow()), std::nullopt);
            EXPECT_TRUE(File.TakeNotices().isEmpty());
            // Cutting by path leaves the recording's descriptor open and the file the same one, so
            // Append takes it for a shortened file and not for a missing one.
            ASSERT_EQ(::truncate(QFile::encodeName(Path).constData(), Each.CutTo), 0);
            ASSERT_EQ(File.Append(GoodRow(7)), std::nullopt) << Each.Name;
            const QList<recorder::Notice> Told = File.TakeNotices();
            ASSERT_EQ(Told.size(), 1) << Each.Name;
            EXPECT_EQ(Told[0].What, recorder::Notice::Kind::CutShort);
            EXPECT_EQ(Told[0].Found, Each.CutTo);
            // The expected size is the one after our second row, while Found is what the cut left.
            EXPECT_EQ(Told[0].Expected, HeaderSize + 2 * Row.size());
            EXPECT_EQ(Told[0].HeaderAgain, Each.HeaderAgain) << Each.Name;
            // The mended write has set the remembered size anew, so this row finds nothing
            // missing.
            ASSERT_EQ(File.Append(GoodRow(8)), std::nullopt);
            EXPECT_TRUE(File.TakeNotices().isEmpty()) << "one notice, not one a row";
        }
        const QByteArray Bytes = ReadAll(Path);
        const QByteArray Row7 = recorder::FormatLine(recorder::RowFields(GoodRow(7)));
        const QByteArray Row8 = recorder::FormatLine(recorder::RowFields(GoodRow(8)));
        if (Each.HeaderAgain) {
            // Holds for the cut inside the header as well: only its missing half is written, and
            // the two halves join into a single header.
            EXPECT_EQ(Bytes, recorder::HeaderLine() + Row7 + Row8) << Each.Name;
        } else {
            // The torn half row is kept and closed with CRLF, so the next row starts on a line of
            // its own.
            EXPECT_EQ(Bytes,
                      recorder::HeaderLine() + Row.left(Row.size() / 2) + "\r\n" + Row7 + Row8);
        }
        // The next run takes it as the recording it is.
        Recording Again;
        EXPECT_EQ(Again.Open(Path), std::nullopt) << Each.Name;
    }
}

// Another program appends while the recording runs, and does not end its line: the next row
// starts a line of its own all the same, and the file stays one a CSV reader takes.
TEST_F(RecordingTest, AForeignAppendWithoutALineEndIsEndedBeforeTheNextRow) {
    const QByteArray Row = recorder::FormatLine(recorder::RowFields(GoodRow()));
    const QByteArray Row7 = recorder::FormatLine(recorder::RowFields(GoodRow(7)));
    const struct {
        const char* Name;
        QByteArray Appended;
        QByteArray Ended;  // as the file must hold it before the next row
    } Cases[] = {
        {"a note", "note", "note\r\n"},
        {"a bare CR", "note\r", "note\r\n"},
        {"a whole line", "note\r\n", "note\r\n"},
        {"an LF line", "note\n", "note\n"},
    };
    for (const auto& Each : Cases) {
        const QString Path = PathOf(QString::fromLatin1(Each.Name) + ".csv");
        {
            Recording File;
            ASSERT_EQ(File.Open(Path), std::nullopt);
            ASSERT_EQ(File.Append(GoodRow()), std::nullopt);
            QFile Other(Path);
            ASSERT_TRUE(Other.open(QIODevice::Append));
            ASSERT_EQ(Other.write(Each.Appended), Each.Appended.size());
            Other.close();
            ASSERT_EQ(File.Append(GoodRow(7)), std::nullopt) << Each.Name;
        }
        EXPECT_EQ(ReadAll(Path), recorder::HeaderLine() + Row + Each.Ended + Row7) << Each.Name;
    }
}

}  // namespace

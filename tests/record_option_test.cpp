// The built program's --record and --rotate, run as an operator runs it (on Qt's offscreen
// platform, so that no display is needed): the exit statuses of the options, the files it
// refuses without touching them, and one recorder per file across two runs of the program.

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "recorder/csv_row.h"
#include "serial/pseudo_terminal.h"
#include "tests/support/program_run.h"
#include "tests/support/csv_reader.h"
#include "tests/support/modbus_slave.h"

namespace {

using support::ProgramPath;

// No display, the offscreen platform, and the C locale: the texts are the source texts.
QProcessEnvironment Offscreen() {
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"}) {
        Environment.remove(Name);
    }
    Environment.insert("QT_QPA_PLATFORM", "offscreen");
    Environment.insert("LC_ALL", "C.UTF-8");
    Environment.insert("LANGUAGE", "C");
    return Environment;
}

// A run that must end by itself: a program that blocks on a FIFO is killed after 30 s and the
// case fails.
support::ProgramRun RunToEnd(const QStringList& Arguments) {
    return support::RunProgram(Arguments, Offscreen());
}

QByteArray ReadAll(const QString& Path) {
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(missing)");
}

}  // namespace

class RecordOptionTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir Folder;
    QString PathOf(const QString& Name) const { return Folder.filePath(Name); }

    // A program left running with a recording, until the test ends it.
    std::unique_ptr<QProcess> StartRecording(const QStringList& Arguments) {
        auto Process = std::make_unique<QProcess>();
        Process->setProcessEnvironment(Offscreen());
        Process->start(ProgramPath(), Arguments);
        return Process;
    }

    static void End(QProcess& Process) {
        Process.terminate();
        if (!Process.waitForFinished(10000)) {
            Process.kill();
            Process.waitForFinished();
        }
    }

private slots:
    // A FIFO where the settings file belongs: opened to be read, it would wait for a writer and
    // hang the start. It is looked at, refused with a message, and the window starts with the
    // defaults, ended by a signal as usual.
    void aSettingsFileThatIsNoFileIsRefused() {
        QTemporaryDir Config;
        QVERIFY(QDir().mkpath(Config.filePath("ardelvane")));
        const QString Fifo = Config.filePath("ardelvane/ardelvane.conf");
        QCOMPARE(::mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
        QProcessEnvironment Environment = Offscreen();
        Environment.insert("XDG_CONFIG_HOME", Config.path());
        Environment.insert("QT_LOGGING_RULES", "ardelvane.status.debug=true");
        QProcess Process;
        Process.setProcessEnvironment(Environment);
        Process.start(ProgramPath(), {"--demo"});
        QVERIFY(Process.waitForStarted());
        QString Errors;
        QTRY_VERIFY_WITH_TIMEOUT(
            (Errors += QString::fromUtf8(Process.readAllStandardError())).contains("not read"),
            10000);
        QVERIFY2(Errors.contains(QStringLiteral("the settings file %1 is a pipe (FIFO), not a "
                                                "regular file: it is not read")
                                     .arg(Fifo)),
                 qPrintable(Errors));
        // Polling the demo's device (its status lines on standard error), the window ends at a
        // signal as its exit button ends it.
        QTRY_VERIFY_WITH_TIMEOUT(
            (Errors += QString::fromUtf8(Process.readAllStandardError())).contains("OK, "), 10000);
        Process.terminate();
        QVERIFY(Process.waitForFinished(10000));
        Errors += QString::fromUtf8(Process.readAllStandardError());
        QCOMPARE(Process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(Process.exitCode(), 128 + SIGTERM);
        QVERIFY2(Errors.contains("the simulated device answered"), qPrintable(Errors));
    }

    void usageErrorsAndRefusedFilesHaveTheirStatus_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errors");  // what standard error must hold
        const QString Csv = PathOf("run.csv");
        QTest::newRow("--record=") << QStringList{"--record="} << 2
                                   << "ardelvane: --record needs a value that is not empty\n"
                                      "Try 'ardelvane --help'.\n";
        QTest::newRow("--record with an empty value")
            << QStringList{"--record", ""} << 2
            << "ardelvane: --record needs a value that is not empty\n";
        QTest::newRow("--com1=") << QStringList{"--com1="} << 2
                                 << "ardelvane: --com1 needs a value that is not empty\n";
        QTest::newRow("--com2=") << QStringList{"--com2=", "--record", Csv} << 2
                                 << "ardelvane: --com2 needs a value that is not empty\n";
        QTest::newRow("--rotate without --record")
            << QStringList{"--rotate", "daily"} << 2
            << "ardelvane: --rotate says when a recording goes on in a new file; give --record "
               "too\n";
        QTest::newRow("--rotate weekly")
            << QStringList{"--record", Csv, "--rotate", "weekly"} << 2
            << "ardelvane: --rotate takes daily, hourly or a size in bytes such as 50M, not "
               "\"weekly\"\n";
        QTest::newRow("--rotate 0")
            << QStringList{"--record", Csv, "--rotate=0"} << 2 << "not \"0\"\n";
        QTest::newRow("--rotate 5MB")
            << QStringList{"--record", Csv, "--rotate", "5MB"} << 2 << "not \"5MB\"\n";
        QTest::newRow("--rotate without its value")
            << QStringList{"--record", Csv, "--rotate"} << 2
            << "ardelvane: Missing value after '--rotate'.\n";
        const QString Device = "a device (a terminal, a serial port or the like)";
        for (const char* Node : {"/dev/null", "/dev/full", "/dev/ptmx"}) {
            QTest::addRow("--record %s", Node)
                << QStringList{"--record", Node} << 1
                << QStringLiteral(
                       "ardelvane: Recording cannot start: %1 is %2, not a regular "
                       "file. A recording is written to a regular file only; choose "
                       "another.\n")
                       .arg(QLatin1String(Node), Device);
        }
        QTest::newRow("--record a pseudo-terminal")
            << QStringList{"--record", "pty"} << 1 << "is " + Device + ", not a regular file.";
        QTest::newRow("--record a FIFO")
            << QStringList{"--record", "fifo"} << 1 << "is a pipe (FIFO), not a regular file.";
        QTest::newRow("--record a socket")
            << QStringList{"--record", "socket"} << 1 << "is a socket, not a regular file.";
        QTest::newRow("--record a directory")
            << QStringList{"--record", Folder.path(), "--rotate", "hourly"} << 1
            << "is a directory, not a regular file.";
        QTest::newRow("--record and --capture one file")
            << QStringList{"--record", Csv, "--capture", Csv} << 2
            << QStringLiteral(
                   "ardelvane: --record and --capture name the same file, %1; give "
                   "each its own\n")
                   .arg(Csv);
        QTest::newRow("--record and --capture one file under two names")
            << QStringList{"--once",
                           "--port",
                           "pty",
                           "--capture",
                           Csv,
                           "--record",
                           Folder.path() + "/./missing/../run.csv"}
            << 2 << "--record and --capture name the same file";
        QTest::newRow("--record in a missing folder")
            << QStringList{"--record", PathOf("missing/run.csv")} << 1
            << "cannot be written (No such file or directory).";
    }

    void usageErrorsAndRefusedFilesHaveTheirStatus() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, errors);
        serial::PseudoTerminal Line;
        QLocalServer Socket;
        QTemporaryDir Special;
        for (QString& Argument : arguments) {
            if (Argument == "pty") {
                Argument = Line.DevicePath();
            } else if (Argument == "fifo") {
                Argument = Special.filePath("fifo");
                QCOMPARE(::mkfifo(QFile::encodeName(Argument).constData(), 0600), 0);
            } else if (Argument == "socket") {
                Argument = Special.filePath("socket");
                QVERIFY(Socket.listen(Argument));
            }
        }
        const support::ProgramRun Run = RunToEnd(arguments);
        QVERIFY2(Run.Ended, "the program hung");
        QCOMPARE(Run.Code, status);
        QVERIFY2(Run.Errors.contains(errors), qPrintable(Run.Errors));
        // Refused by us, before Qt opened anything: none of QFile's warnings.
        QVERIFY2(!Run.Errors.contains("QFile"), qPrintable(Run.Errors));
        QCOMPARE(Line.UnreadByProgram(), 0);
        QVERIFY(!QFile::exists(PathOf("run.csv")));
    }

    // Two runs of the program on one file: the second is refused and told who holds it; once the
    // first has ended, the file (emptied meanwhile by someone else) is taken again.
    void aSecondProgramRecordingTheSameFileIsRefused() {
        const QString Csv = PathOf("heat-run.csv");
        const std::unique_ptr<QProcess> First = StartRecording({"--record", Csv});
        QVERIFY(First->waitForStarted(10000));
        QTRY_COMPARE_WITH_TIMEOUT(ReadAll(Csv), recorder::HeaderLine(), 20000);

        const support::ProgramRun Second = RunToEnd({"--record", Csv});
        QVERIFY(Second.Ended);
        QCOMPARE(Second.Code, 1);
        QVERIFY2(Second.Errors.contains(
                     QStringLiteral("ardelvane: Recording cannot start: %1 is being recorded by "
                                    "another ardelvane, PID %2.\n")
                         .arg(Csv)
                         .arg(First->processId())),
                 qPrintable(Second.Errors));
        QCOMPARE(ReadAll(Csv), recorder::HeaderLine());

        End(*First);
        QCOMPARE(First->exitStatus(), QProcess::NormalExit);
        // ": > heat-run.csv" between the runs: an empty file is a recording to start.
        QVERIFY(QFile::resize(Csv, 0));
        const std::unique_ptr<QProcess> Third = StartRecording({"--record", Csv});
        QVERIFY(Third->waitForStarted(10000));
        QTRY_COMPARE_WITH_TIMEOUT(ReadAll(Csv), recorder::HeaderLine(), 20000);
        QCOMPARE(Third->state(), QProcess::Running);
        End(*Third);
    }

    // --rotate daily records to the file of the day, never to the one given.
    void rotateDailyRecordsToTheFileOfTheDay() {
        const QString Csv = PathOf("daily.csv");
        const std::unique_ptr<QProcess> Run =
            StartRecording({"--record", Csv, "--rotate", "daily"});
        QVERIFY(Run->waitForStarted(10000));
        // Started just before midnight, the file may be tomorrow's by the time it is made.
        const auto DayFile = [&](int Days) {
            return PathOf("daily-" + QDate::currentDate().addDays(Days).toString("yyyy-MM-dd") +
                          ".csv");
        };
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(DayFile(0)) || QFile::exists(DayFile(1)), 20000);
        const QString Made = QFile::exists(DayFile(0)) ? DayFile(0) : DayFile(1);
        QTRY_COMPARE_WITH_TIMEOUT(ReadAll(Made), recorder::HeaderLine(), 20000);
        QVERIFY(!QFile::exists(Csv));
        End(*Run);
    }

    // Without a window, as an unattended script runs it: --record with --rotate by size, each
    // file one row (no file is left with its header alone), every exchange in exactly one file.
    // A special file is refused there as well, before the port is touched.
    void theRunWithoutAWindowRecordsAndRotatesAsTheWindowDoes() {
        serial::PseudoTerminal Cable;
        support::ModbusSlave Slave(Cable.MasterFd(), 1, {0x55, 234, 235, 236, 236});
        const QString Csv = PathOf("unattended.csv");
        const support::ProgramRun Run =
            RunToEnd({"--poll", "3", "--interval", "100", "--port", Cable.DevicePath(), "--record",
                      Csv, "--rotate", "1"});
        QVERIFY(Run.Ended);
        QCOMPARE(Run.Code, 0);
        for (const QString Name : {"unattended.csv", "unattended-2.csv", "unattended-3.csv"}) {
            QString Error;
            const std::optional<QList<QStringList>> Rows = support::ReadCsv(PathOf(Name), &Error);
            QVERIFY2(Rows, qPrintable(Name + ": " + Error));
            QCOMPARE(Rows->size(), 2);
            QCOMPARE(Rows->at(0), recorder::ColumnNames());
            QCOMPARE(Rows->at(1)[4], QStringLiteral("OK"));
        }
        QVERIFY(!QFile::exists(PathOf("unattended-4.csv")));
        QVERIFY2(Run.Errors.contains("Recording goes on in " + PathOf("unattended-3.csv")),
                 qPrintable(Run.Errors));

        const std::size_t Asked = Slave.RequestCount();
        const support::ProgramRun Refused =
            RunToEnd({"--once", "--port", Cable.DevicePath(), "--record", "/dev/full"});
        QVERIFY(Refused.Ended);
        QCOMPARE(Refused.Code, 1);
        QVERIFY2(Refused.Errors.contains("ardelvane: Recording cannot start: /dev/full is a "
                                         "device (a terminal, a serial port or the like), not a "
                                         "regular file."),
                 qPrintable(Refused.Errors));
        QVERIFY2(!Refused.Errors.contains("QFile"), qPrintable(Refused.Errors));
        QCOMPARE(Slave.RequestCount(), Asked);
    }
};

int main(int argc, char* argv[]) {
    return support::RunProgramTests<RecordOptionTest>(argc, argv);
}

#include "record_option_test.moc"

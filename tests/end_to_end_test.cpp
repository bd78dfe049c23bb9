// The built program itself, on a virtual X server, clicked as a user clicks it.

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>

#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "tests/support/csv_reader.h"
#include "tests/support/modbus_slave.h"
#include "tests/support/program_run.h"

using support::LockFileCandidates;
using support::WithoutDisplay;

namespace {

using support::ProgramPath;

// The middle of the receive log at 96 dpi (15 twips a pixel), lowered by a menu bar of about
// 25 pixels: the log is 117 pixels tall, so a click here lands in it for any menu bar up to twice
// that height. From the log, the tab order reaches the send button in one step and the exit
// button in two.
constexpr QPoint InTheLog{(360 + 6885 / 2) / 15, (1500 + 1755 / 2) / 15 + 25};
constexpr int TabsToSend = 1;
constexpr int TabsToExit = 2;
constexpr int TabsToTimer = 11;  // past the readings and the flags

// Runs a short command and returns its standard output, or an empty string after ten seconds.
QString Run(const QString& Program, const QStringList& Arguments,
            const QProcessEnvironment& Environment) {
    QProcess Process;
    Process.setProcessEnvironment(Environment);
    Process.start(Program, Arguments);
    if (!Process.waitForFinished(10000)) {
        Process.kill();
        Process.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(Process.readAllStandardOutput()).trimmed();
}

struct Finished {
    bool Ended = false;
    QProcess::ExitStatus Status = QProcess::CrashExit;
    int Code = -1;
    QString Output;
    QString Errors;
};

Finished RunToEnd(const QStringList& Arguments, const QProcessEnvironment& Environment) {
    QProcess Process;
    Process.setProcessEnvironment(Environment);
    Process.start(ProgramPath(), Arguments);
    Finished Result;
    Result.Ended = Process.waitForFinished(30000);
    if (!Result.Ended) {
        Process.kill();
        Process.waitForFinished();
    }
    Result.Status = Process.exitStatus();
    Result.Code = Process.exitCode();
    Result.Output = QString::fromLocal8Bit(Process.readAllStandardOutput());
    Result.Errors = QString::fromLocal8Bit(Process.readAllStandardError());
    return Result;
}

// An X display number with no server on this machine, nor on its TCP port, kept so while it
// lives: libxcb tries localhost's TCP port when a display's socket is not there, and a test
// beside this one may listen there. The port is bound and not listened on, so that a connection
// to it is refused and nobody else can listen there meanwhile.
class FreeDisplay {
public:
    FreeDisplay() {
        for (int Candidate = 240; Candidate < 340; ++Candidate) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(Candidate)) ||
                QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(Candidate))) {
                continue;
            }
            Port = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in Address{};
            Address.sin_family = AF_INET;
            Address.sin_port = htons(std::uint16_t(6000 + Candidate));
            Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (Port >= 0 &&
                ::bind(Port, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) == 0) {
                Number = Candidate;
                return;
            }
            if (Port >= 0) {
                ::close(Port);
                Port = -1;
            }
        }
    }
    ~FreeDisplay() {
        if (Port >= 0) {
            ::close(Port);
        }
    }
    FreeDisplay(const FreeDisplay&) = delete;
    FreeDisplay& operator=(const FreeDisplay&) = delete;

    int Number = -1;

private:
    int Port = -1;
};

// The process a port's lock file names (Qt SerialPort's lock: the process number on the first
// line), 0 when there is no lock.
qint64 LockHolderOf(const QString& Lock) {
    QFile File(Lock);
    return File.open(QIODevice::ReadOnly) ? File.readLine().trimmed().toLongLong() : 0;
}

}  // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QProcess> Display;
    std::unique_ptr<QProcess> Program;
    QString ErrorsSoFar;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();

    static void Stop(std::unique_ptr<QProcess>& Process) {
        if (Process && Process->state() != QProcess::NotRunning) {
            Process->kill();
            Process->waitForFinished(5000);
        }
        Process.reset();
    }

    // The process that holds an X display number, as its lock file names it (0 for none).
    static qint64 LockHolder(int Number) {
        QFile Lock(QStringLiteral("/tmp/.X%1-lock").arg(Number));
        return Lock.open(QIODevice::ReadOnly) ? Lock.readAll().trimmed().toLongLong() : 0;
    }

    // A server killed without its say leaves its lock file behind; the number is free again once
    // the process it names is gone (Xvfb then takes the stale lock over itself).
    static bool HeldByALiveServer(int Number) {
        const qint64 Holder = LockHolder(Number);
        return Holder > 0 && (::kill(pid_t(Holder), 0) == 0 || errno == EPERM);
    }

    // A virtual X server on the first display number nobody holds.
    bool StartDisplay() {
        for (int Number = 140; Number < 240; ++Number) {
            if (HeldByALiveServer(Number)) {
                continue;
            }
            Display = std::make_unique<QProcess>();
            Display->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // The readiness probe and each program of a case leave the server without a client;
            // one that reset then would drop the next program connecting during the reset.
            Display->start("Xvfb", {QStringLiteral(":%1").arg(Number), "-screen", "0",
                                    "1024x768x24", "-dpi", "96", "-nolisten", "tcp", "-noreset"});
            // Ready once the lock is ours and a client gets an answer: the server takes its lock
            // before it listens, and a socket file may be a dead server's.
            QProcessEnvironment OnIt = Environment;
            OnIt.insert("DISPLAY", QStringLiteral(":%1").arg(Number));
            const auto Ready = [&] {
                return LockHolder(Number) == Display->processId() &&
                       !Run("xdotool", {"getdisplaygeometry"}, OnIt).isEmpty();
            };
            QDeadlineTimer Deadline(10000);
            while (!Deadline.hasExpired() && Display->state() != QProcess::NotRunning && !Ready()) {
                QTest::qWait(50);
            }
            if (Display->state() == QProcess::Running && Ready()) {
                Environment.insert("DISPLAY", QStringLiteral(":%1").arg(Number));
                Environment.insert("QT_QPA_PLATFORM", "xcb");
                Environment.remove("WAYLAND_DISPLAY");
                return true;
            }
            Stop(Display);  // somebody took that number first: try the next
        }
        return false;
    }

    void StopDisplay() {
        // Asked to end, Xvfb removes its lock file and socket; killed, it leaves both behind.
        if (Display && Display->state() != QProcess::NotRunning) {
            Display->terminate();
            Display->waitForFinished(5000);
        }
        Stop(Display);
    }

    void StartProgram(const QStringList& Arguments) {
        Program = std::make_unique<QProcess>();
        ErrorsSoFar.clear();
        Program->setProcessEnvironment(Environment);
        Program->start(ProgramPath(), Arguments);
        QVERIFY2(Program->waitForStarted(10000), qPrintable(Program->errorString()));
    }

    // The program's window, once it is on the screen.
    QString WaitForWindow() {
        QDeadlineTimer Deadline(20000);
        while (!Deadline.hasExpired() && Program->state() == QProcess::Running) {
            const QString Found =
                Run("xdotool", {"search", "--onlyvisible", "--name", "^Ardelvane$"}, Environment);
            if (!Found.isEmpty()) {
                return Found.split('\n').first();
            }
            QTest::qWait(100);
        }
        return {};
    }

    // Whole rows in a recording so far (not counting the header).
    static int RowsIn(const QString& Csv) {
        QFile File(Csv);
        return File.open(QIODevice::ReadOnly)
                   ? std::max<int>(int(File.readAll().count('\n')) - 1, 0)
                   : 0;
    }

    // Everything the program has written to standard error so far; reading keeps it.
    QString ProgramErrors() {
        ErrorsSoFar += QString::fromLocal8Bit(Program->readAllStandardError());
        return ErrorsSoFar;
    }

    void ClickAt(const QString& Window, QPoint Where) {
        Run("xdotool",
            {"mousemove", "--window", Window, QString::number(Where.x()),
             QString::number(Where.y()), "click", "1"},
            Environment);
    }

    // Presses a button of the form from the keyboard, as a technician tabbing through it does.
    void PressButton(const QString& Window, int TabsFromLog) {
        ClickAt(Window, InTheLog);
        QStringList Keys = {"key", "--delay", "50"};
        for (int Tab = 0; Tab < TabsFromLog; ++Tab) {
            Keys << "Tab";
        }
        Run("xdotool", Keys << "space", Environment);
    }

    void EndWithExitButton(const QString& Window) {
        PressButton(Window, TabsToExit);
        QVERIFY2(Program->waitForFinished(10000), "the exit button did not end the program");
        QCOMPARE(Program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(Program->exitCode(), 0);
    }

private slots:
    void init() {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() ||
            QStandardPaths::findExecutable("xdotool").isEmpty()) {
            QFAIL("Xvfb and xdotool are needed (tools/install-deps installs them)");
        }
        QVERIFY2(StartDisplay(), "no virtual X server could be started");
    }

    void cleanup() {
        Stop(Program);
        StopDisplay();
    }

    void sendButtonPollsARealSlave() {
        serial::PseudoTerminal Cable;
        support::ModbusSlave Slave(Cable.MasterFd(), 1, {85, 234, 235, 236, 236});
        StartProgram({"--com1", Cable.DevicePath()});
        const QString Window = WaitForWindow();
        QVERIFY2(!Window.isEmpty(), qPrintable("the window did not appear: " + ProgramErrors()));

        PressButton(Window, TabsToSend);
        QTRY_COMPARE_WITH_TIMEOUT(Slave.RequestCount(), std::size_t(1), 10000);
        QCOMPARE(Slave.Requests().front().Frame,
                 (std::vector<std::uint8_t>{0x01, 0x03, 0x00, 0x00, 0x00, 0x05, 0x85, 0xC9}));
        QTRY_COMPARE_WITH_TIMEOUT(Slave.RepliesSent(), std::size_t(1), 10000);
        // The program has read the whole reply off the line.
        QTRY_COMPARE_WITH_TIMEOUT(Cable.UnreadByProgram(), 0, 10000);

        EndWithExitButton(Window);
        serial::SerialPort Next;
        Next.Ports().Map(1, Cable.DevicePath());
        QVERIFY2(Next.SetPortOpen(true), qPrintable(Next.OpenFailureText()));
    }

    // The chart's window is a plugin the built program loads when the chart is first asked for,
    // from where the build put it beside the program.
    void trendChartOpensFromItsPlugin() {
        StartProgram({"--com1", QStringLiteral("/nonexistent/ardelvane-port")});
        const QString Window = WaitForWindow();
        QVERIFY2(!Window.isEmpty(), qPrintable("the window did not appear: " + ProgramErrors()));
        ClickAt(Window, InTheLog);
        Run("xdotool", {"key", "ctrl+t"}, Environment);
        QString Chart;
        QDeadlineTimer Deadline(10000);
        while (Chart.isEmpty() && !Deadline.hasExpired()) {
            Chart = Run("xdotool", {"search", "--onlyvisible", "--name", "trend chart|趋势图"},
                        Environment);
            QTest::qWait(100);
        }
        QVERIFY2(!Chart.isEmpty(), qPrintable("no chart window: " + ProgramErrors()));
        QVERIFY2(!ProgramErrors().contains("cannot be loaded"), qPrintable(ProgramErrors()));
        // Ended from outside: the chart's window may lie over the form's buttons.
        Program->terminate();
        QVERIFY(Program->waitForFinished(10000));
        QCOMPARE(Program->exitCode(), 128 + SIGTERM);
    }

    // Options are read before anything asks for a display: over ssh with no X forwarding, a
    // wrong command line is told as such.
    void commandLineNeedsNoDisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("errors");
        const QString Hint = "\nTry 'ardelvane --help'.\n";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << ""
                                        << "ardelvane: Unknown option 'bogus'." + Hint;
        QTest::newRow("option without its value")
            << QStringList{"--com1"} << 2 << ""
            << "ardelvane: Missing value after '--com1'." + Hint;
        QTest::newRow("unexpected argument") << QStringList{"--demo", "extra"} << 2 << ""
                                             << "ardelvane: unexpected argument extra" + Hint;
        QTest::newRow("demo with com1")
            << QStringList{"--demo", "--com1", "/dev/ttyUSB0"} << 2 << ""
            << "ardelvane: --demo puts the simulated device on Com1; drop --com1" + Hint;
        QTest::newRow("a gateway without its port")
            << QStringList{"--com1", "tcp://10.0.0.5"} << 2 << ""
            << "ardelvane: --com1 tcp://10.0.0.5: no port: write tcp://HOST:PORT" + Hint;
        QTest::newRow("a gateway at no IPv4 address")
            << QStringList{"--com2", "tcp://10.0.0.256:502"} << 2 << ""
            << "ardelvane: --com2 tcp://10.0.0.256:502: 10.0.0.256 is not an IPv4 address: it "
               "is four numbers of 0 to 255 between dots" +
                   Hint;
        QTest::newRow("usage error after Qt's own option")
            << QStringList{"-platform", "xcb", "--nope"} << 2 << ""
            << "ardelvane: Unknown option 'nope'." + Hint;
        QTest::newRow("capture without its file")
            << QStringList{"--capture"} << 2 << ""
            << "ardelvane: Missing value after '--capture'." + Hint;
        QTest::newRow("capture with an empty name")
            << QStringList{"--capture", ""} << 2 << ""
            << "ardelvane: --capture needs the name of a file" + Hint;
        QTest::newRow("help") << QStringList{"--help"} << 0 << "--com1 <path>"
                              << "";
        QTest::newRow("help on gateways") << QStringList{"--help"} << 0 << "tcp://HOST:PORT"
                                          << "";
        QTest::newRow("help names the capture") << QStringList{"--help"} << 0
                                                << "--capture <file>" << "";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "ardelvane 0.1"
                                 << "";
        QTest::newRow("version with Qt's own option")
            << QStringList{"-style", "fusion", "-v"} << 0 << "ardelvane 0.1"
            << "";
    }

    void commandLineNeedsNoDisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, output);
        QFETCH(QString, errors);
        const Finished Run = RunToEnd(arguments, WithoutDisplay());
        QVERIFY(Run.Ended);
        QCOMPARE(Run.Status, QProcess::NormalExit);
        QCOMPARE(Run.Code, status);
        QVERIFY2(Run.Output.contains(output), qPrintable(Run.Output));
        if (errors.isEmpty()) {
            QCOMPARE(Run.Errors, QString());
        } else {
            QCOMPARE(Run.Errors, errors);
        }
    }

    // No display, or one that cannot be reached (an X server gone, an ssh -X connection ended):
    // one plain line and status 1, not Qt's abort.
    void unreachableDisplayIsToldPlainly_data() {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("said");
        // The display number is chosen by each case itself: "%1" stands for it.
        QTest::newRow("none set") << ""
                                  << ""
                                  << "ardelvane: no display to show the window on";
        QTest::newRow("no server on the socket")
            << ":%1"
            << ""
            << "ardelvane: cannot connect to the X display \":%1\"";
        QTest::newRow("no server on the TCP port, xcb named")
            << "127.0.0.1:%1"
            << "xcb"
            << "ardelvane: cannot connect to the X display \"127.0.0.1:%1\"";
    }

    void unreachableDisplayIsToldPlainly() {
        QFETCH(QString, display);
        QFETCH(QString, platform);
        QFETCH(QString, said);
        const FreeDisplay Nobody;
        QVERIFY(Nobody.Number > 0);
        if (display.contains(QLatin1String("%1"))) {
            display = display.arg(Nobody.Number);
            said = said.arg(Nobody.Number);
        }
        QProcessEnvironment Environment = WithoutDisplay();
        if (!display.isEmpty()) {
            Environment.insert("DISPLAY", display);
        }
        if (!platform.isEmpty()) {
            Environment.insert("QT_QPA_PLATFORM", platform);
        }
        const Finished Run = RunToEnd({"--demo"}, Environment);
        QVERIFY(Run.Ended);
        QCOMPARE(Run.Status, QProcess::NormalExit);
        QCOMPARE(Run.Code, 1);
        QVERIFY2(Run.Errors.startsWith(said), qPrintable(Run.Errors));
        QCOMPARE(Run.Errors.count('\n'), 1);
    }

    // An X server that takes the connection and never answers, as at the far end of an ssh -X
    // link that died with the session still open: the program gives up and says so.
    void silentDisplayIsToldPlainly() {
        QTcpServer Silent;  // the kernel completes each connection; nobody ever answers it
        // On a port the kernel picks, which no other test running at the same time holds: an X
        // display's number is its TCP port less 6000.
        QVERIFY2(Silent.listen(QHostAddress::LocalHost), qPrintable(Silent.errorString()));
        const int Free = int(Silent.serverPort()) - 6000;
        QVERIFY(Free > 0);
        QProcessEnvironment Environment = WithoutDisplay();
        Environment.insert("DISPLAY", QStringLiteral("127.0.0.1:%1").arg(Free));
        const Finished Run = RunToEnd({"--demo"}, Environment);
        QVERIFY(Run.Ended);
        QCOMPARE(Run.Status, QProcess::NormalExit);
        QCOMPARE(Run.Code, 1);
        QCOMPARE(Run.Errors,
                 QStringLiteral("ardelvane: the X display \"127.0.0.1:%1\" does not answer\n")
                     .arg(Free));
    }

    // Ctrl+C in the terminal, a system shutdown, a closed terminal: the program ends the way the
    // exit button ends it, so the port's lock goes and another user can open the port.
    void terminationSignalsEndTheOrderlyWay_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void terminationSignalsEndTheOrderlyWay() {
        QFETCH(int, signalNumber);
        StartProgram({"--demo"});
        const QString Window = WaitForWindow();
        QVERIFY2(!Window.isEmpty(), qPrintable("the window did not appear: " + ProgramErrors()));
        QRegularExpressionMatch Device;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (Device = QRegularExpression("simulated device on (\\S+)").match(ProgramErrors()))
                .hasMatch(),
            qPrintable("the demo did not name its device: " + ProgramErrors()), 10000);

        // The demo polls: its port is open, and locked by it, between one send step and the next.
        const qint64 Pid = Program->processId();
        QString Lock;
        const QStringList Candidates = LockFileCandidates(Device.captured(1));
        QTRY_VERIFY_WITH_TIMEOUT(
            std::any_of(Candidates.begin(), Candidates.end(),
                        [&](const QString& Path) { return LockHolderOf(Lock = Path) == Pid; }),
            10000);

        QCOMPARE(::kill(pid_t(Pid), signalNumber), 0);
        QVERIFY2(Program->waitForFinished(10000), "the signal did not end the program");
        QCOMPARE(Program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(Program->exitCode(), 128 + signalNumber);
        // Gone, or taken by a program that opened a new pseudo-terminal of the same number.
        QVERIFY2(LockHolderOf(Lock) != Pid, qPrintable(Lock + " was left behind"));
        QVERIFY2(
            ProgramErrors().contains(QRegularExpression("simulated device answered \\d+ requests")),
            qPrintable(ProgramErrors()));
    }

    // The status line as the real binary draws it, read through its diagnostic category.
    void statusLineSaysWhatTheDeviceAnswered() {
        serial::PseudoTerminal Cable;
        // Three registers where five are asked for: the slave answers exception 02.
        support::ModbusSlave Slave(Cable.MasterFd(), 1, {85, 234, 235, 236, 236}, 3);
        Environment.insert("QT_LOGGING_RULES", "ardelvane.status.debug=true");
        StartProgram({"--com1", Cable.DevicePath()});
        const QString Window = WaitForWindow();
        QVERIFY2(!Window.isEmpty(), qPrintable("the window did not appear: " + ProgramErrors()));

        PressButton(Window, TabsToSend);
        QString Errors;
        QTRY_VERIFY_WITH_TIMEOUT((Errors += ProgramErrors())
                                     .contains("Exception 02: illegal data address | Sent 1 · "
                                               "OK 0 · Errors 1 · No reply 0"),
                                 10000);
        EndWithExitButton(Window);
        Environment.remove("QT_LOGGING_RULES");
    }

    // On Linux the demo's device answers behind a pseudo-terminal; where there is none (Windows)
    // it answers on an in-process line, which the environment can ask for here too.
    void demoPollsTheSimulatedDevice_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("where");
        QTest::newRow("pseudo-terminal") << QString() << "on /dev/pts/";
        QTest::newRow("in-process line") << "in-process"
                                         << "on the in-process line";
    }

    // An unattended run: --record from the start, the send button pressed twice, the rows read
    // back as a spreadsheet reads them.
    void recordOptionWritesARowPerExchange() {
        serial::PseudoTerminal Cable;
        support::ModbusSlave Slave(Cable.MasterFd(), 1, {0x44, 234, 235, 236, 240});
        QTemporaryDir Folder;
        const QString Csv = Folder.filePath("heat-run.csv");
        StartProgram({"--com1", Cable.DevicePath(), "--record", Csv});
        const QString Window = WaitForWindow();
        QVERIFY2(!Window.isEmpty(), qPrintable("the window did not appear: " + ProgramErrors()));
        PressButton(Window, TabsToSend);
        QTRY_COMPARE_WITH_TIMEOUT(RowsIn(Csv), 1, 10000);
        PressButton(Window, TabsToSend);
        QTRY_COMPARE_WITH_TIMEOUT(RowsIn(Csv), 2, 10000);
        // A recording is on: the exit button asks first, and Yes (the default) ends it.
        PressButton(Window, TabsToExit);
        QVERIFY2(!Program->waitForFinished(1000), "the program ended without asking");
        Run("xdotool", {"key", "Return"}, Environment);
        QVERIFY2(Program->waitForFinished(10000), "Yes did not end the program");
        QCOMPARE(Program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(Program->exitCode(), 0);

        QString Error;
        const std::optional<QList<QStringList>> Rows = support::ReadCsv(Csv, &Error);
        QVERIFY2(Rows, qPrintable(Error));
        QCOMPARE(Rows->size(), 3);
        QCOMPARE(Rows->at(0).first(), QString("time"));
        for (int Index : {1, 2}) {
            const QStringList& Row = Rows->at(Index);
            QCOMPARE(Row.mid(1, 4), (QStringList{Cable.DevicePath(), "4800", "1", "OK"}));
            // Status 68: trip and over-temperature, as the form decodes it.
            QCOMPARE(Row.mid(6),
                     (QStringList{"68", "23.4", "23.5", "23.6", "24.0", "1", "0", "1", "0"}));
        }
    }

    // kill -9 in the middle of polling, three times over the same file: each run appends, and
    // every line of the file is one whole row.
    void killedMidRunLeavesOnlyWholeRows() {
        QTemporaryDir Folder;
        const QString Csv = Folder.filePath("night.csv");
        int Before = 0;
        for (int Run = 0; Run < 3; ++Run) {
            StartProgram({"--demo", "--record", Csv});
            QTRY_VERIFY_WITH_TIMEOUT(RowsIn(Csv) >= Before + 3, 20000);
            QTest::qWait(137 * Run);  // not always at the same point of the polling period
            Program->kill();
            QVERIFY(Program->waitForFinished(5000));
            QCOMPARE(Program->exitStatus(), QProcess::CrashExit);
            Before = RowsIn(Csv);
        }
        QFile File(Csv);
        QVERIFY(File.open(QIODevice::ReadOnly));
        const QByteArray Bytes = File.readAll();
        QVERIFY(Bytes.endsWith("\r\n"));
        QCOMPARE(Bytes.count("\r\n"), Before + 1);
        QCOMPARE(Bytes.count('\n'), Before + 1);
        QString Error;
        const std::optional<QList<QStringList>> Rows = support::ReadCsv(Csv, &Error);
        QVERIFY2(Rows, qPrintable(Error));
        QCOMPARE(Rows->size(), Before + 1);  // one header: each run after the first appended
        for (qsizetype Index = 1; Index < Rows->size(); ++Index) {
            QCOMPARE(Rows->at(Index).size(), 15);
            QVERIFY2(Rows->at(Index)[0].startsWith("20"), qPrintable(Rows->at(Index).join(',')));
        }
    }

    // Polling a device that never answers keeps an exchange in flight at every moment: however
    // the program is ended, the recording's last row says the exchange was cut short, not that
    // the device was silent.
    void endingTheWindowCutsTheExchangeShort_data() {
        QTest::addColumn<int>("signalNumber");  // 0: the exit button
        QTest::newRow("exit button") << 0;
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void endingTheWindowCutsTheExchangeShort() {
        QFETCH(int, signalNumber);
        serial::PseudoTerminal Cable;  // nobody at the far end
        QTemporaryDir Folder;
        const QString Csv = Folder.filePath("silent.csv");
        StartProgram({"--com1", Cable.DevicePath(), "--record", Csv});
        const QString Window = WaitForWindow();
        QVERIFY2(!Window.isEmpty(), qPrintable("the window did not appear: " + ProgramErrors()));
        PressButton(Window, TabsToTimer);
        // Each tick's request cuts the one before short; the last is in flight.
        QTRY_VERIFY_WITH_TIMEOUT(RowsIn(Csv) >= 2, 10000);
        if (signalNumber == 0) {
            // A recording is on, so the button asks first; the exchange in flight goes on under
            // the question and is cut short by the Yes, given as soon as the question shows
            // (the window's second of its title), well inside the exchange's second.
            PressButton(Window, TabsToExit);
            QTRY_VERIFY_WITH_TIMEOUT(
                Run("xdotool", {"search", "--onlyvisible", "--name", "^Ardelvane$"}, Environment)
                        .split('\n', Qt::SkipEmptyParts)
                        .size() >= 2,
                5000);
            Run("xdotool", {"key", "Return"}, Environment);
            QVERIFY2(Program->waitForFinished(10000), "Yes did not end the program");
            QCOMPARE(Program->exitCode(), 0);
        } else {
            QCOMPARE(::kill(pid_t(Program->processId()), signalNumber), 0);
            QVERIFY2(Program->waitForFinished(10000), "the signal did not end the program");
            QCOMPARE(Program->exitCode(), 128 + signalNumber);
        }

        QString Error;
        const std::optional<QList<QStringList>> Rows = support::ReadCsv(Csv, &Error);
        QVERIFY2(Rows, qPrintable(Error));
        QVERIFY(Rows->size() >= 3);
        for (qsizetype Index = 1; Index + 1 < Rows->size(); ++Index) {
            QCOMPARE(Rows->at(Index).at(4), QString("No reply before the next request"));
        }
        QCOMPARE(Rows->back().at(4), QString("Cut short: the port was released"));
    }

    void recordRefusesAFileThatIsNotARecording() {
        QTemporaryDir Folder;
        const QString Csv = Folder.filePath("report.csv");
        {
            QFile File(Csv);
            QVERIFY(File.open(QIODevice::WriteOnly));
            File.write("Transformer,T1\r\n");
        }
        StartProgram({"--record", Csv});
        QVERIFY(Program->waitForFinished(10000));
        QCOMPARE(Program->exitCode(), 1);
        const QString Errors = ProgramErrors();
        QVERIFY2(Errors.contains(Csv + " is not a recording of this tool"), qPrintable(Errors));
        QFile File(Csv);
        QVERIFY(File.open(QIODevice::ReadOnly));
        QCOMPARE(File.readAll(), QByteArray("Transformer,T1\r\n"));
    }

    void demoPollsTheSimulatedDevice() {
        QFETCH(QString, line);
        QFETCH(QString, where);
        if (line.isEmpty()) {
            Environment.remove("ARDELVANE_DEMO_LINE");
        } else {
            Environment.insert("ARDELVANE_DEMO_LINE", line);
        }
        StartProgram({"--demo"});
        const QString Window = WaitForWindow();
        // Read once and kept: what the program says at the start names the line.
        QString Errors = ProgramErrors();
        QVERIFY2(!Window.isEmpty(), qPrintable("the window did not appear: " + Errors));
        QTest::qWait(3000);
        QCOMPARE(Program->state(), QProcess::Running);

        EndWithExitButton(Window);
        Errors += ProgramErrors();
        QVERIFY2(Errors.contains("Com1 is a simulated device " + where), qPrintable(Errors));
        const QRegularExpressionMatch Answered =
            QRegularExpression("simulated device answered (\\d+) requests").match(Errors);
        QVERIFY2(Answered.hasMatch(), qPrintable(Errors));
        QVERIFY2(Answered.captured(1).toInt() >= 2, qPrintable(Errors));
    }
};

int main(int argc, char* argv[]) {
    return support::RunProgramTests<EndToEndTest>(argc, argv);
}

#include "end_to_end_test.moc"

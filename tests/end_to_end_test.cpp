// The built program itself, on a virtual X server, clicked as a user clicks it.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <memory>

#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "tests/support/modbus_slave.h"

namespace {

QString ProgramPath;

// The middle of the receive log at 96 dpi (15 twips a pixel), lowered by a menu bar of about
// 25 pixels: the log is 117 pixels tall, so a click here lands in it for any menu bar up to twice
// that height. From the log, the tab order reaches the send button in one step and the exit
// button in two.
constexpr QPoint InTheLog{(360 + 6885 / 2) / 15, (1500 + 1755 / 2) / 15 + 25};
constexpr int TabsToSend = 1;
constexpr int TabsToExit = 2;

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

}  // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QProcess> Display;
    std::unique_ptr<QProcess> Program;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();

    static void Stop(std::unique_ptr<QProcess>& Process) {
        if (Process && Process->state() != QProcess::NotRunning) {
            Process->kill();
            Process->waitForFinished(5000);
        }
        Process.reset();
    }

    // A virtual X server on the first display number nobody holds.
    bool StartDisplay() {
        for (int Number = 140; Number < 240; ++Number) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(Number))) {
                continue;
            }
            Display = std::make_unique<QProcess>();
            Display->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            Display->start("Xvfb", {QStringLiteral(":%1").arg(Number), "-screen", "0",
                                    "1024x768x24", "-dpi", "96", "-nolisten", "tcp"});
            const QString Socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(Number);
            QDeadlineTimer Deadline(10000);
            while (!Deadline.hasExpired() && Display->state() != QProcess::NotRunning &&
                   !QFile::exists(Socket)) {
                QTest::qWait(50);
            }
            if (Display->state() == QProcess::Running && QFile::exists(Socket)) {
                Environment.insert("DISPLAY", QStringLiteral(":%1").arg(Number));
                Environment.insert("QT_QPA_PLATFORM", "xcb");
                Environment.remove("WAYLAND_DISPLAY");
                return true;
            }
            Stop(Display);  // somebody took that number first: try the next
        }
        return false;
    }

    void StartProgram(const QStringList& Arguments) {
        Program = std::make_unique<QProcess>();
        Program->setProcessEnvironment(Environment);
        Program->start(ProgramPath, Arguments);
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

    QString ProgramErrors() { return QString::fromLocal8Bit(Program->readAllStandardError()); }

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
        Stop(Display);
    }

    void sendButtonPollsARealSlave() {
        serial::PseudoTerminal Cable;
        testing_support::ModbusSlave Slave(Cable.MasterFd(), 1, {85, 234, 235, 236, 236});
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

    // The status line as the real binary draws it, read through its diagnostic category.
    void statusLineSaysWhatTheDeviceAnswered() {
        serial::PseudoTerminal Cable;
        // Three registers where five are asked for: the slave answers exception 02.
        testing_support::ModbusSlave Slave(Cable.MasterFd(), 1, {85, 234, 235, 236, 236}, 3);
        Environment.insert("QT_LOGGING_RULES", "ardelvane.status.debug=true");
        StartProgram({"--com1", Cable.DevicePath()});
        const QString Window = WaitForWindow();
        QVERIFY2(!Window.isEmpty(), qPrintable("the window did not appear: " + ProgramErrors()));

        PressButton(Window, TabsToSend);
        QString Errors;
        QTRY_VERIFY_WITH_TIMEOUT(
            (Errors += ProgramErrors()).contains("Exception 02: illegal data address | Sent 1 · "
                                                 "OK 0 · Errors 1 · No reply 0"),
            10000);
        EndWithExitButton(Window);
    }

    void demoPollsTheSimulatedDevice() {
        StartProgram({"--demo"});
        const QString Window = WaitForWindow();
        QVERIFY2(!Window.isEmpty(), qPrintable("the window did not appear: " + ProgramErrors()));
        QTest::qWait(3000);
        QCOMPARE(Program->state(), QProcess::Running);

        EndWithExitButton(Window);
        const QString Errors = QString::fromLocal8Bit(Program->readAllStandardError());
        const QRegularExpressionMatch Answered =
            QRegularExpression("simulated device answered (\\d+) requests").match(Errors);
        QVERIFY2(Answered.hasMatch(), qPrintable(Errors));
        QVERIFY2(Answered.captured(1).toInt() >= 2, qPrintable(Errors));
    }
};

int main(int argc, char* argv[]) {
    QCoreApplication App(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH-OF-ARDELVANE [QtTest options]\n", argv[0]);
        return 2;
    }
    ProgramPath = QString::fromLocal8Bit(argv[1]);
    QStringList Arguments = App.arguments();
    Arguments.removeAt(1);
    EndToEndTest Test;
    return QTest::qExec(&Test, Arguments);
}

#include "end_to_end_test.moc"

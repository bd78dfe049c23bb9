// `ardelvane --scan`, the built program with no display at all, against a device on a real
// pseudo-terminal that answers only at its own address, speed and parity.

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <signal.h>

#include <memory>

#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "tests/support/program_run.h"
#include "tests/support/scan_device.h"

using support::ScanDevice;
using support::ScanDeviceSetup;

namespace {

using support::ProgramPath;
using support::WithoutDisplay;

// Code stays -1 when the program gave no exit code, which matches none of the expected statuses.
struct Run {
    int Code = -1;
    QStringList Output;  // its lines
    QString Errors;
};

// Runs the program to its end, for 60 seconds at most. A run that exceeds this comes back as -1
// with "did not end" in Errors, so a failed check that prints Errors shows the cause.
Run Scan(const QStringList& Arguments) {
    const support::ProgramRun Ran =
        support::RunProgram(QStringList{"--scan"} + Arguments, WithoutDisplay(), 60000);
    return Run{Ran.Ended ? Ran.Code : -1, Ran.Lines, Ran.Ended ? Ran.Errors : "did not end"};
}

}  // namespace

// Each test puts a simulated device on the master side of a pseudo-terminal and starts the program
// on the other side. What the program printed is then compared with what the device counted, so a
// scan that reports the right thing after the wrong number of requests fails too.
class ScanRunTest : public QObject {
    Q_OBJECT

private:
    // The simulated devices work on this terminal's descriptor. They are locals of the test
    // functions and so are gone before cleanup() closes it.
    std::unique_ptr<serial::PseudoTerminal> Cable;

private slots:
    // Qt Test calls this before every test and every data row, so no bytes or port settings carry
    // over from one to the next.
    void init() { Cable = std::make_unique<serial::PseudoTerminal>(); }
    void cleanup() { Cable.reset(); }

    // In "line", %1 stands where the response time goes, as that differs from run to run.
    // "narrowing" holds the options that limit the search, so that a row does not have to wait for
    // the full plan.
    void findsTheDeviceWhereItAnswers_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("baud");
        QTest::addColumn<QChar>("parity");
        QTest::addColumn<QStringList>("narrowing");
        QTest::addColumn<QString>("line");
        QTest::newRow("address 17 at 9600")
            << 17 << 9600 << QChar('n') << QStringList{"--address", "17"}
            << "address 17 at 9600 8N1: OK, %1 ms: A 23.4 · B 23.5 · C 23.6 · Max 23.6";
        // Two speeds, three parities and addresses 4 to 6 make 18 tries, of which one fits the
        // device. The note is expected because the setting found is not one the form can poll.
        QTest::newRow("at 19200, even, found with the note")
            << 5 << 19200 << QChar('e') << QStringList{"--baud", "9600,19200", "--address", "4-6"}
            << "address 5 at 19200 8E1: OK, %1 ms: A 23.4 · B 23.5 · C 23.6 · Max 23.6 (the form "
               "polls 4800 or 9600 baud, 8N1 only: the device's own setting must change to one "
               "of those)";
    }

    void findsTheDeviceWhereItAnswers() {
        QFETCH(int, address);
        QFETCH(int, baud);
        QFETCH(QChar, parity);
        QFETCH(QStringList, narrowing);
        QFETCH(QString, line);
        ScanDeviceSetup Setup;
        Setup.Address = std::uint8_t(address);
        Setup.Baud = std::uint32_t(baud);
        Setup.Parity = parity.toLatin1();
        ScanDevice Device(Cable->MasterFd(), Setup);

        const Run Result = Scan(QStringList{"--port", Cable->DevicePath()} + narrowing);
        QVERIFY2(Result.Code == 0, qPrintable(Result.Errors));
        QCOMPARE(Result.Output.size(), 1);
        const QString Said = Result.Output.front();
        // The expected line is cut at %1 and a number pattern put between the halves. Both halves
        // are escaped because they contain dots and parentheses, and the anchors refuse extra text
        // before or after.
        const QRegularExpression Shape("^" + QRegularExpression::escape(line.section("%1", 0, 0)) +
                                       "[0-9.]+" +
                                       QRegularExpression::escape(line.section("%1", 1)) + "$");
        QVERIFY2(Shape.match(Said).hasMatch(), qPrintable(Said));
        // Exactly one request may match address, speed and parity together; a second answer would
        // mean that the scan repeated a try or did not change the line's settings.
        QCOMPARE(Device.Answered(), std::size_t(1));
        QVERIFY2(Result.Errors.contains(QString("scanning %1: ").arg(Cable->DevicePath())),
                 qPrintable(Result.Errors));
        QVERIFY2(Result.Errors.contains("devices found: 1"), qPrintable(Result.Errors));
    }

    // A finding that cannot reach standard output ends the scan there, with a message and a
    // status that says nothing was delivered.
    void aFindingThatCannotBeWrittenEndsTheScan() {
        ScanDeviceSetup Setup;
        Setup.Address = 17;
        Setup.Baud = 9600;
        ScanDevice Device(Cable->MasterFd(), Setup);
        QProcess Process;
        Process.setProcessEnvironment(WithoutDisplay());
        // Every write to this device fails with "No space left on device", which gives a
        // dependable output error without filling a disk.
        Process.setStandardOutputFile("/dev/full");
        // One speed and one parity leave 247 tries. The device sits at address 17, so plenty
        // remain when its finding cannot be written and an early end can be told from a complete
        // scan.
        Process.start(ProgramPath(), {"--scan", "--port", Cable->DevicePath(), "--baud", "9600",
                                      "--address", "1-247", "--parity", "none"});
        QVERIFY(Process.waitForFinished(60000));
        // Tells a status the program chose from death by a signal, for which the exit code would
        // mean nothing.
        QCOMPARE(Process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(Process.exitCode(), 1);
        const QString Errors = QString::fromUtf8(Process.readAllStandardError());
        QVERIFY2(Errors.contains("standard output cannot be written (No space left on device)"),
                 qPrintable(Errors));
        // Fits the closing summary and not the opening "scanning" line, which gives a number of
        // tries without "of".
        const QRegularExpressionMatch Tries =
            QRegularExpression(R"((\d+) of (\d+) tries)").match(Errors);
        QVERIFY2(Tries.hasMatch(), qPrintable(Errors));
        // Fewer tries made than planned shows that the failed write cancelled the rest.
        QVERIFY2(Tries.captured(1).toInt() < Tries.captured(2).toInt(), qPrintable(Errors));
    }

    void printsJsonLines() {
        ScanDeviceSetup Setup;
        Setup.Address = 17;
        Setup.Baud = 9600;
        ScanDevice Device(Cable->MasterFd(), Setup);
        // Address 16 is asked too and stays silent, so one line of output also shows that a try
        // without an answer prints nothing.
        const Run Result = Scan({"--port", Cable->DevicePath(), "--baud", "9600", "--address",
                                 "16-17", "--parity", "none", "--json"});
        QCOMPARE(Result.Code, 0);
        QCOMPARE(Result.Output.size(), 1);
        QJsonParseError Error;
        const QJsonObject Found =
            QJsonDocument::fromJson(Result.Output.front().toUtf8(), &Error).object();
        QVERIFY2(Error.error == QJsonParseError::NoError, qPrintable(Result.Output.front()));
        // QJsonObject keeps its keys sorted, so this list is alphabetical, not in the order of
        // insertion. A missing or additional key fails here; a full reply is needed for all
        // sixteen to be present.
        QCOMPARE(Found.keys(), QStringList({"a", "address", "asked", "b", "baud", "bytes", "c",
                                            "form_can_poll", "kind", "max", "parity", "port",
                                            "response_ms", "setting", "status", "verdict"}));
        QCOMPARE(Found["port"].toString(), Cable->DevicePath());
        QCOMPARE(Found["kind"].toString(), QString("reply"));
        QCOMPARE(Found["address"].toInt(), 17);
        QCOMPARE(Found["asked"].toInt(), 17);
        QCOMPARE(Found["baud"].toInt(), 9600);
        QCOMPARE(Found["parity"].toString(), QString("none"));
        QCOMPARE(Found["setting"].toString(), QString("9600 8N1"));
        QCOMPARE(Found["verdict"].toString(), QString("OK"));
        QVERIFY(Found["response_ms"].isDouble());
        QCOMPARE(Found["form_can_poll"].toBool(), true);
        QCOMPARE(Found["status"].toInt(), 0x55);
        QCOMPARE(Found["a"].toDouble(), 23.4);
        QCOMPARE(Found["max"].toDouble(), 23.6);
        // The bytes are printed in decimal. A Modbus reply to function 3 starts with the address
        // (17), the function (3) and the count of data bytes (10, which is five registers).
        QCOMPARE(Found["bytes"].toString().section(' ', 0, 2), QString("17 3 10"));
    }

    // Nothing answers: every try is made, then exit 1, with the scan's own floor reported.
    void aSilentPortIsTriedWholeAndExitsOne() {
        ScanDeviceSetup Nowhere;
        // Outside the range searched below, so the device counts the requests but has no reason to
        // answer one.
        Nowhere.Address = 99;
        ScanDevice Device(Cable->MasterFd(), Nowhere);
        const Run Result =
            Scan({"--port", Cable->DevicePath(), "--baud", "4800,9600", "--address", "1-8"});
        QCOMPARE(Result.Code, 1);
        QVERIFY(Result.Output.isEmpty());
        // Two speeds, three parities and eight addresses: 48 requests, with none skipped and none
        // repeated.
        QCOMPARE(Device.Requests(), std::size_t(2 * 3 * 8));
        // 24 tries of 152.708 ms at 4800 and 24 of 126.354 ms at 9600.
        QVERIFY2(Result.Errors.contains("48 tries; with nothing there, 6.7 s"),
                 qPrintable(Result.Errors));
        // The summary must repeat the floor announced at the start: 3665 ms and 3032 ms add up to
        // about 6697 ms, shown as 6.7 s. The elapsed time is left open because it depends on the
        // machine.
        QVERIFY2(Result.Errors.contains(QRegularExpression(
                     "48 of 48 tries in [0-9.]+ s \\(at least 6\\.7 s: the wire time and the wait "
                     "for each\\); devices found: 0")),
                 qPrintable(Result.Errors));
    }

    // --first: the scan ends with the try that found a device, and says how many it made.
    void firstStopsAtTheFirstDevice() {
        ScanDeviceSetup Setup;
        // Not the first address, so the scan has to pass some silent tries before it may stop.
        Setup.Address = 2;
        Setup.Baud = 4800;
        ScanDevice Device(Cable->MasterFd(), Setup);
        const Run Result = Scan(
            {"--port", Cable->DevicePath(), "--baud", "4800,9600", "--address", "1-8", "--first"});
        QVERIFY2(Result.Code == 0, qPrintable(Result.Errors));
        QCOMPARE(Result.Output.size(), 1);
        // Address 1 at both of the form's speeds, then address 2 at 4800.
        QCOMPARE(Device.Requests(), std::size_t(3));
        // The plan still counts 48 tries; stopping early lowers the number made, not the number
        // planned.
        QVERIFY2(Result.Errors.contains(QRegularExpression(
                     "3 of 48 tries in [0-9.]+ s \\(at least [0-9.]+ s: the wire time and the "
                     "wait for each\\); devices found: 1")),
                 qPrintable(Result.Errors));
    }

    void garbleIsReportedButIsNoDevice() {
        ScanDeviceSetup Setup;
        Setup.Address = 17;
        Setup.Baud = 9600;
        // The device's own speed, 9600, is not searched, so garble is all that the scan can get
        // from it.
        Setup.GarblesAt = 4800;
        ScanDevice Device(Cable->MasterFd(), Setup);
        const Run Result =
            Scan({"--port", Cable->DevicePath(), "--baud", "4800", "--address", "1-3"});
        // Lines on standard output do not make a success: the status depends on devices found, and
        // garble counts as none.
        QCOMPARE(Result.Code, 1);
        // Once for each setting, not once for each try.
        QCOMPARE(Result.Output,
                 QStringList({"something answers at 4800 8N1, garbled: another speed or parity?",
                              "something answers at 4800 8E1, garbled: another speed or parity?",
                              "something answers at 4800 8O1, garbled: another speed or parity?"}));
        // Three parities and three addresses. Garble at the first address does not cut a setting
        // short; the remaining addresses are still asked, though nothing more is printed for them.
        QCOMPARE(Device.Requests(), std::size_t(9));
    }

    void aPortThatCannotBeOpenedExitsThree() {
        const Run Result = Scan({"--port", "/dev/does-not-exist-ardelvane"});
        QCOMPARE(Result.Code, 3);
        QVERIFY(Result.Output.isEmpty());
        // Comparing the whole of standard error also proves that no "scanning" line and no summary
        // were printed.
        QCOMPARE(Result.Errors, QString("ardelvane: COM1 (/dev/does-not-exist-ardelvane): No such "
                                        "device: plug the adapter in, or choose another port\n"));
    }

    void aPortInUseExitsThree() {
        // Holds the port open from the test's own process until the function returns, so the
        // program must name this process's PID as the one using it.
        serial::SerialPort Holder;
        Holder.Ports().Map(1, Cable->DevicePath());
        QVERIFY(Holder.SetPortOpen(true));
        const Run Result = Scan({"--port", Cable->DevicePath()});
        QCOMPARE(Result.Code, 3);
        QVERIFY2(Result.Errors.contains(QString("In use by another program (PID %1, ")
                                            .arg(QCoreApplication::applicationPid())),
                 qPrintable(Result.Errors));
    }

    // Each row pairs arguments with a part of the message expected. The port "x" is no real
    // device, yet the status has to be 2 and not 3: the command line is refused before a port is
    // opened.
    void aWrongCommandLineExitsTwo_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("says");
        QTest::newRow("no port") << QStringList{} << "--scan needs the port to search";
        QTest::newRow("a bad speed") << QStringList{"--port", "x", "--baud", "9600,fast"}
                                     << "--baud: \"fast\" is not a standard baud rate";
        // Address 0 is the Modbus broadcast, which devices do not answer. The range is refused as
        // a whole, not trimmed to 1-3.
        QTest::newRow("a bad range") << QStringList{"--port", "x", "--address", "0-3"}
                                     << "--address: \"0-3\" is not an address";
        QTest::newRow("a bad parity")
            << QStringList{"--port", "x", "--parity", "mark"} << "--parity: \"mark\" is no parity";
        QTest::newRow("with a window's option")
            << QStringList{"--port", "x", "--com1", "y"}
            << "--scan searches the port of --port; drop --com1";
        // The gateway need not exist, since the clash between the options is found from the text
        // of the port alone.
        QTest::newRow("a speed for a gateway")
            << QStringList{"--port", "tcp://127.0.0.1:1", "--baud", "9600"}
            << "tcp://127.0.0.1:1 is a network gateway, which sets the line's speed and parity "
               "itself; drop --baud";
    }

    void aWrongCommandLineExitsTwo() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, says);
        const Run Result = Scan(arguments);
        QCOMPARE(Result.Code, 2);
        QVERIFY2(Result.Errors.contains(says), qPrintable(Result.Errors));
        QVERIFY(Result.Errors.contains("Try 'ardelvane --help'."));
    }

    // Ended from outside, it finishes the try in flight and releases the port.
    void aSignalEndsItAfterTheTryInFlight_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
    }

    void aSignalEndsItAfterTheTryInFlight() {
        QFETCH(int, signalNumber);
        ScanDeviceSetup Nowhere;
        // A high address keeps the device silent during the early tries, so the signal meets a
        // scan that is still searching.
        Nowhere.Address = 250;
        ScanDevice Device(Cable->MasterFd(), Nowhere);
        QProcess Process;
        Process.setProcessEnvironment(WithoutDisplay());
        Process.start(ProgramPath(), {"--scan", "--port", Cable->DevicePath()});
        // Three requests prove that the scan is under way and its signal handling in place. A
        // signal sent sooner could end the process by default, and the exit code would then not be
        // the program's own.
        QVERIFY(QTest::qWaitFor([&] { return Device.Requests() >= 3; }, 10000));
        ::kill(pid_t(Process.processId()), signalNumber);
        QVERIFY(Process.waitForFinished(10000));
        // The program exits by itself with 130 or 143; it is not killed by the signal.
        QCOMPARE(Process.exitCode(), 128 + signalNumber);
        const QString Errors = QString::fromUtf8(Process.readAllStandardError());
        const QRegularExpressionMatch Made =
            QRegularExpression("ardelvane: ([0-9]+) of 6120 tries in ").match(Errors);
        QVERIFY2(Made.hasMatch(), qPrintable(Errors));
        // Equal counts show that the try in flight was finished and counted, and that no request
        // followed it.
        QCOMPARE(std::size_t(Made.captured(1).toInt()), Device.Requests());
        // Opening the same path from this process succeeds only if the program has let go of it,
        // lock included.
        serial::SerialPort After;
        After.Ports().Map(1, Cable->DevicePath());
        QVERIFY2(After.SetPortOpen(true), qPrintable(After.OpenFailureText()));
    }
};

int main(int argc, char* argv[]) {
    return support::RunProgramTests<ScanRunTest>(argc, argv);
}

#include "scan_run_test.moc"

/*
 * Drives a SerialPort against a pseudo-terminal: the port opens the terminal's device path as
 * COM1, while the test plays the instrument through the master descriptor. init() makes a new pair
 * for every test; a test then opens the port, usually through OpenAt(), and compares what crossed
 * the line, which events came and how a failure was told. Arriving bytes and a lost device are
 * noticed by the event loop, so the tests wait with the QTRY macros, which keep it running. The
 * permission test may start this same binary again as another user and hand it the device path in
 * the environment.
 */
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <memory>

#include "serial/line_settings.h"
#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "tests/support/device_side.h"

using namespace serial;
using testing_support::ReadFromProgram;

namespace {

// Takes int so that values above 127 can stand in braces: 0xEE would be a narrowing error in a
// list of signed char. The cast keeps the low eight bits, so 234 is stored as the byte 0xEA.
QByteArray Bytes(std::initializer_list<int> Values) {
    QByteArray Result;
    for (int Value : Values) {
        Result.append(static_cast<char>(Value));
    }
    return Result;
}

// The byte at index i has the value i, so any slice is known beforehand: mid(3, 15) holds 3 to 17.
// The full run includes 0, 13, 17 and 19, which a terminal left in its text mode could change or
// swallow.
QByteArray EveryByteValue() {
    QByteArray All(256, '\0');
    for (int Value = 0; Value < 256; ++Value) {
        All[Value] = static_cast<char>(Value);
    }
    return All;
}

// User and system time of the whole process, all threads together, since it started; only the
// difference between two calls says anything about a stretch of the test. Seconds of 1 and 0 with
// 250000 and 50000 microseconds give 1.3.
double CpuSeconds() {
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec +
           (Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

// Qt Test calls init() and cleanup() around each test function, and around each row where a
// function has a _data partner, so no row sees the port of the one before.
class SerialPortTest : public QObject {
    Q_OBJECT

private:
    // Declared before Port so that, if cleanup() is not reached, the port is still destroyed
    // first, while its device exists.
    std::unique_ptr<PseudoTerminal> Cable;
    std::unique_ptr<SerialPort> Port;

    // Closes first, so that the settings go through a whole opening instead of being applied to a
    // line already open.
    void OpenAt(const QString& Settings) {
        Port->SetPortOpen(false);
        QVERIFY(Port->SetSettings(Settings));
        QVERIFY2(Port->SetPortOpen(true), qPrintable(Port->OpenFailureText()));
    }

private slots:
    void init() {
        Cable = std::make_unique<PseudoTerminal>();
        Port = std::make_unique<SerialPort>();
        // Moves COM1 off its default on-board device, so the tests never depend on the machine's
        // own serial hardware.
        Port->Ports().Map(1, Cable->DevicePath());
        QVERIFY(Port->SetCommPort(1));
        // The replies used below are 15 bytes long: a whole one raises the event, a part of one
        // does not.
        Port->SetRThreshold(15);
        Port->SetInputMode(comInputModeBinary);
    }

    // The port goes before the cable; the other way round, an open port would meet a vanished
    // device during the teardown.
    void cleanup() {
        Port.reset();
        Cable.reset();
    }

    // In the refused rows the baud of 0 is only a filler, which the test does not compare. "4801"
    // is a well-formed number and still refused, so passing takes more than digits.
    void settingsTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("baud");
        QTest::newRow("4800 8N1") << "4800,n,8,1" << true << 4800;
        QTest::newRow("9600 8N1") << "9600,n,8,1" << true << 9600;
        QTest::newRow("upper case, blanks") << " 19200 , E , 7 , 2 " << true << 19200;
        QTest::newRow("odd, 1.5 stop") << "300,o,5,1.5" << true << 300;
        QTest::newRow("mark") << "115200,m,8,1" << true << 115200;
        QTest::newRow("space") << "14400,s,6,1" << true << 14400;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("three fields") << "4800,n,8" << false << 0;
        QTest::newRow("five fields") << "4800,n,8,1,1" << false << 0;
        QTest::newRow("odd baud") << "4801,n,8,1" << false << 0;
        QTest::newRow("zero baud") << "0,n,8,1" << false << 0;
        QTest::newRow("word baud") << "fast,n,8,1" << false << 0;
        QTest::newRow("parity x") << "4800,x,8,1" << false << 0;
        QTest::newRow("parity word") << "4800,none,8,1" << false << 0;
        QTest::newRow("nine data bits") << "4800,n,9,1" << false << 0;
        QTest::newRow("four data bits") << "4800,n,4,1" << false << 0;
        QTest::newRow("three stop bits") << "4800,n,8,3" << false << 0;
    }

    // Tries each text on the parser alone and then, if it is refused, on the port too. For
    // "4801,n,8,1" the parser must give no settings but a message, and the port must still report
    // the "4800,n,8,1" set just before.
    void settingsTexts() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(int, baud);
        const ParsedLineSettings Parsed = ParseLineSettings(text.toStdString());
        QCOMPARE(Parsed.Settings.has_value(), accepted);
        if (accepted) {
            QCOMPARE(Parsed.Settings->Baud, baud);
        } else {
            QVERIFY(!Parsed.Error.empty());
            // A refused text leaves what was set before, and says why.
            QVERIFY(Port->SetSettings("4800,n,8,1"));
            QVERIFY(!Port->SetSettings(text));
            QCOMPARE(Port->Settings(), QString("4800,n,8,1"));
            QVERIFY(!Port->SettingsError().isEmpty());
        }
    }

    // The speeds are termios constants, converted to int to fit the column's type. One row asks
    // for two stop bits, so the flag is seen both set and clear.
    void lineSettingsReachTheLine_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("speed");
        QTest::addColumn<bool>("twoStop");
        // A Linux pseudo-terminal always reports 8 data bits and no parity, whatever was asked,
        // so those two are proven by the parser's table alone.
        QTest::newRow("4800,n,8,1") << "4800,n,8,1" << int(B4800) << false;
        QTest::newRow("9600,n,8,1") << "9600,n,8,1" << int(B9600) << false;
        QTest::newRow("19200,n,8,2") << "19200,n,8,2" << int(B19200) << true;
    }

    void lineSettingsReachTheLine() {
        QFETCH(QString, settings);
        QFETCH(int, speed);
        QFETCH(bool, twoStop);
        OpenAt(settings);

        // On Linux the device side of a pseudo-terminal reports the program side's settings.
        termios Line{};
        QCOMPARE(tcgetattr(Cable->MasterFd(), &Line), 0);
        QCOMPARE(int(cfgetospeed(&Line)), speed);
        QCOMPARE(int(cfgetispeed(&Line)), speed);
        QCOMPARE(int(Line.c_cflag & CSIZE), int(CS8));
        QCOMPARE(int(Line.c_cflag & PARENB), 0);
        // CSTOPB set means two stop bits, clear means one.
        QCOMPARE(bool(Line.c_cflag & CSTOPB), twoStop);
        QCOMPARE(int(Line.c_cflag & CRTSCTS), 0);
        // Each of these would damage binary data: IXON takes bytes 17 and 19 as flow control,
        // ICRNL turns 13 into 10, ISTRIP clears the top bit.
        QCOMPARE(int(Line.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP)), 0);
        // ICANON would hold a reply back until a line end, ECHO would send it back to the device,
        // and ISIG would take a byte such as 3 for an interrupt.
        QCOMPARE(int(Line.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)), 0);
        QCOMPARE(int(Line.c_oflag & OPOST), 0);
    }

    void everyByteValuePassesBothWays() {
        OpenAt("9600,n,8,1");
        const QByteArray All = EveryByteValue();

        QVERIFY(Port->Output(All));
        QCOMPARE(ReadFromProgram(Cable->MasterFd(), All.size()), All);

        // The 256 bytes may arrive in more than one event, so the slot appends and the wait is for
        // the total.
        QByteArray Received;
        connect(Port.get(), &SerialPort::OnComm, this, [&] { Received += Port->Input(); });
        QVERIFY(testing_support::WriteToProgram(Cable->MasterFd(), All));
        QTRY_COMPARE_WITH_TIMEOUT(Received.size(), All.size(), 5000);
        QCOMPARE(Received, All);
    }

    void replyInTwoPiecesRaisesOneEvent() {
        OpenAt("4800,n,8,1");
        QSignalSpy Events(Port.get(), &SerialPort::OnComm);
        const QByteArray Reply = Bytes({1, 3, 10, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236, 72, 68});

        QVERIFY(testing_support::WriteToProgram(Cable->MasterFd(), Reply.left(8)));
        // Waiting for the count first gives the next check its meaning: the eight bytes have
        // arrived, and still no event came.
        QTRY_COMPARE(Port->InBufferCount(), 8);
        QCOMPARE(Events.count(), 0);

        // The remaining seven bring the waiting count to 15, the threshold, because nothing has
        // read the first eight.
        QVERIFY(testing_support::WriteToProgram(Cable->MasterFd(), Reply.mid(8)));
        QTRY_COMPARE(Events.count(), 1);
        QCOMPARE(Port->CommEvent(), comEvReceive);
        QCOMPARE(Port->Input(), Reply);
        QCOMPARE(Port->InBufferCount(), 0);
    }

    void twoRepliesWaitingAreOneRead() {
        OpenAt("4800,n,8,1");
        QSignalSpy Events(Port.get(), &SerialPort::OnComm);
        QByteArray Reads;
        int ReadCount = 0;
        connect(Port.get(), &SerialPort::OnComm, this, [&] {
            Reads += Port->Input();
            ++ReadCount;
        });
        // Both replies are in the buffer before the event loop looks at the port.
        const QByteArray Two = EveryByteValue().left(30);
        // Thirty bytes are twice the threshold, yet one event is expected: Input() takes all that
        // waits, so no second fifteen is left to announce.
        QVERIFY(testing_support::WriteToProgram(Cable->MasterFd(), Two));
        QTRY_COMPARE(Events.count(), 1);
        QCOMPARE(ReadCount, 1);
        QCOMPARE(Reads, Two);
    }

    void readingWithNothingWaitingGivesNothing() {
        // init() chooses the port but does not open it.
        QCOMPARE(Port->Input(), QByteArray());  // closed
        OpenAt("4800,n,8,1");
        QCOMPARE(Port->Input(), QByteArray());
        QCOMPARE(Port->InBufferCount(), 0);
    }

    void aReopenStartsCleanAndLosesNothingAfter() {
        OpenAt("4800,n,8,1");
        QByteArray Received;
        connect(Port.get(), &SerialPort::OnComm, this, [&] { Received += Port->Input(); });
        // Every round expects a different slice, bytes 0 to 14 first and 19 to 33 last, so data
        // left from an earlier round cannot pass for the new reply.
        for (int Round = 0; Round < 20; ++Round) {
            Port->SetPortOpen(false);
            QVERIFY(!Port->PortOpen());
            // The tail of an earlier reply, arriving while the port is closed, is dropped.
            QVERIFY(testing_support::WriteToProgram(Cable->MasterFd(), Bytes({0xEE, 0xEE, 0xEE})));
            QVERIFY(Port->SetPortOpen(true));
            QVERIFY(Port->Input().isEmpty());
            const QByteArray Reply = EveryByteValue().mid(Round, 15);
            QVERIFY(testing_support::WriteToProgram(Cable->MasterFd(), Reply));
            // Three stale bytes slipping through would make 18, and the wait for exactly 15 would
            // fail.
            QTRY_COMPARE(Received.size(), 15);
            QCOMPARE(Received, Reply);
            Received.clear();
        }
    }

    void openFailuresSayWhy() {
        Port->Ports().Map(2, "/dev/does-not-exist-ardelvane");
        QVERIFY(Port->SetCommPort(2));
        QVERIFY(!Port->SetPortOpen(true));
        QVERIFY(!Port->PortOpen());
        QCOMPARE(Port->OpenFailure(), OpenError::NoSuchDevice);
        QVERIFY(Port->OpenFailureText().contains("/dev/does-not-exist-ardelvane"));

        QVERIFY(Port->SetCommPort(1));
        QVERIFY(Port->SetPortOpen(true));
        QVERIFY(!Port->SetCommPort(2));  // not while open
        SerialPort Second;
        // A second port object has its own map, so it must be pointed at the same device before
        // the two can compete for it.
        Second.Ports().Map(1, Cable->DevicePath());
        QVERIFY(!Second.SetPortOpen(true));
        QVERIFY(!Second.PortOpen());
        QCOMPARE(Second.OpenFailure(), OpenError::Busy);
        // The refused opening must leave the first port's line untouched.
        QVERIFY(Port->PortOpen());

        Port->SetPortOpen(false);
        QVERIFY(Second.SetPortOpen(true));  // released
    }

    // An operator outside the dialout group meets a port whose mode lets them not in. Root opens
    // any device, so under root (as in CI) the check runs in a child of this test that has given
    // root up for the user nobody; the child is this test binary, told the port by the parent.
    void permissionDeniedIsToldApart() {
        // Builds its own port from a path alone, so the same check serves this process and the
        // child.
        const auto CheckDenied = [](const QString& Device) {
            SerialPort Denied;
            Denied.Ports().Map(3, Device);
            QVERIFY(Denied.SetCommPort(3));
            QVERIFY(!Denied.SetPortOpen(true));
            QVERIFY(!Denied.PortOpen());
            QCOMPARE(Denied.OpenFailure(), OpenError::PermissionDenied);
            QVERIFY(Denied.OpenFailureText().contains("dialout"));
            QVERIFY(Denied.OpenFailureText().contains(Device));
        };
        // Set by the parent branch below, so finding it means this is the child. The user check
        // comes first, since root would open the device whatever its mode.
        const QString Given = qEnvironmentVariable("ARDELVANE_DENIED_PORT");
        if (!Given.isEmpty()) {
            QVERIFY(::geteuid() != 0);
            CheckDenied(Given);
            return;
        }

        // No one but root may open the pseudo-terminal now, not even its owner.
        QCOMPARE(::chmod(QFile::encodeName(Cable->DevicePath()).constData(), 0), 0);
        if (::geteuid() != 0) {
            CheckDenied(Cable->DevicePath());
            return;
        }
        // A copy of the binary in a folder anyone may read, as the checkout may not be (/root).
        QTemporaryDir Folder;
        QVERIFY(Folder.isValid());
        // A temporary folder starts open to its owner only. This makes it mode 755, so that nobody
        // can enter it and run the copy.
        QVERIFY(QFile::setPermissions(Folder.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                         QFile::ExeOwner | QFile::ReadOther |
                                                         QFile::ExeOther | QFile::ReadGroup |
                                                         QFile::ExeGroup));
        const QString Copy = Folder.filePath("serial_tests");
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), Copy));
        QProcess Child;
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert("ARDELVANE_DENIED_PORT", Cable->DevicePath());
        Environment.remove("LSAN_OPTIONS");  // its suppressions file may be out of nobody's reach
        Child.setProcessEnvironment(Environment);
        // Puts error output and test log in one stream, so a failure message below shows both.
        Child.setProcessChannelMode(QProcess::MergedChannels);
        Child.setWorkingDirectory(Folder.path());
        // Drops user, group and supplementary groups together, since a group kept from root might
        // still give access. The last argument limits the child to this one test.
        Child.start("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--", Copy,
                                "permissionDeniedIsToldApart"});
        QVERIFY2(Child.waitForFinished(30000), qPrintable(Child.errorString()));
        const QString Said = QString::fromLocal8Bit(Child.readAll());
        // A crash is caught by the exit status, a failed check by the exit code, which Qt Test
        // sets to the number of failures.
        QVERIFY2(Child.exitStatus() == QProcess::NormalExit && Child.exitCode() == 0,
                 qPrintable("the check as nobody failed:\n" + Said));
        // Proof that the child ran the check, not nothing.
        QVERIFY2(Said.contains("PASS   : SerialPortTest::permissionDeniedIsToldApart()"),
                 qPrintable(Said));
    }

    // The numbering is shifted by one: port 1 is ttyS0, port 2 is ttyS1. Zero has no device and is
    // refused.
    void defaultDevicesAreTheOnBoardPorts() {
        QCOMPARE(PortMap::DefaultDevice(1), QString("/dev/ttyS0"));
        QCOMPARE(PortMap::DefaultDevice(2), QString("/dev/ttyS1"));
        SerialPort Fresh;
        QCOMPARE(Fresh.Device(), QString("/dev/ttyS0"));
        QVERIFY(!Fresh.SetCommPort(0));
    }

    void vanishingDeviceClosesThePortOnce() {
        OpenAt("4800,n,8,1");
        QList<int> Events;
        connect(Port.get(), &SerialPort::OnComm, this, [&] { Events << Port->CommEvent(); });

        // Closing the master hangs up the device side, much as pulling out an adapter would.
        Cable->CloseMaster();
        QTRY_VERIFY_WITH_TIMEOUT(!Port->PortOpen(), 5000);
        // Comparing the whole list proves both that the loss was told once and that no receive
        // event came with it.
        QCOMPARE(Events, QList<int>{comEvPortLost});

        // Left to itself for a while, a port that spun on its error would pile up events and CPU.
        const double CpuBefore = CpuSeconds();
        // qWait() keeps the event loop running, so a repeated notification would be delivered and
        // show up in the list.
        QTest::qWait(500);
        const double CpuUsed = CpuSeconds() - CpuBefore;
        qInfo("CPU used in the 500 ms after the fault: %.3f s", CpuUsed);
        QCOMPARE(Events, QList<int>{comEvPortLost});
        QVERIFY(!Port->Output(Bytes({1, 2, 3})));

        // Trying again must report a missing device, not a busy one, and must not bring the port
        // back.
        QVERIFY(!Port->SetPortOpen(true));
        QCOMPARE(Port->OpenFailure(), OpenError::NoSuchDevice);
    }
};

// Runs the tests under a QCoreApplication, which gives them an event loop without a display, and
// handles the test name the child is started with.
QTEST_GUILESS_MAIN(SerialPortTest)
#include "serial_port_test.moc"

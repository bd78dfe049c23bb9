// The built program polling without a window: no display at all, a real libmodbus slave behind a
// pseudo-terminal, and what a script reads back (the lines, the exit status, the recording).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <utility>

#include <memory>

#include "serial/pseudo_terminal.h"
#include "tests/support/csv_reader.h"
#include "modbus/reply_check.h"
#include "tests/support/device_side.h"
#include "tests/support/modbus_slave.h"
#include "tests/support/peer_process.h"
#include "tests/support/program_run.h"

using support::LockFileCandidates;
using support::WithoutDisplay;

namespace {

using support::ProgramPath;
using support::ProgramRun;

// Shared by the tests that need nothing but arguments: it adds the environment without a display
// and hands back exit code, printed lines and error text together. A test that has to signal the
// program, redirect its output or choose its working folder starts a QProcess itself instead.
ProgramRun RunToEnd(const QStringList& Arguments) {
    return support::RunProgram(Arguments, WithoutDisplay());
}

// What the slave's registers 85, 234, 235, 236, 236 must print as: the readings are tenths, so 234
// gives 23.4, and the four flags come out of the status word 85. The pattern is anchored at both
// ends, so a line cut short or two lines run together does not match. Changing the registers in
// init() means changing this too.
const QString GoodLine = QStringLiteral(
    R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}([+-]\d\d:\d\d|Z) OK, [\d.]+ ms A 23\.4 B 23\.5 )"
    R"(C 23\.6 Max 23\.6 trip 1 fault 1 over-temperature 1 fan 1$)");

// The keys the manual page documents, the recording's columns with JSON's own types.
const QStringList JsonKeys = {"a",    "address",          "b",    "baud",   "c",
                              "fan",  "fault",            "max",  "ok",     "over_temperature",
                              "port", "response_ms",      "status", "time", "trip",
                              "verdict"};

}  // namespace

// Each test function, and each row of its data, gets a new pseudo-terminal with a new slave behind
// it, because QTest calls init() and cleanup() around every row. Request counts and unread bytes
// therefore never carry over from one row to the next; files in Folder do.
class HeadlessTest : public QObject {
    Q_OBJECT

    std::unique_ptr<serial::PseudoTerminal> Cable;
    // Declared after Cable so that it is also destroyed before it: the slave works on the
    // descriptor that Cable gave it.
    std::unique_ptr<support::ModbusSlave> Slave;
    // One folder for the life of the test object, not one per row. What a test leaves here is
    // still there for the next, so names must not clash, and no test may create no-such-port or
    // elsewhere, which others rely on being absent.
    QTemporaryDir Folder;

private slots:
    // The slave answers as address 1 with five registers: the status word 85, then A, B, C and the
    // maximum in tenths of a degree. GoodLine, the JSON checks and the capture check all depend on
    // these values.
    void init() {
        Cable = std::make_unique<serial::PseudoTerminal>();
        Slave = std::make_unique<support::ModbusSlave>(
            Cable->MasterFd(), 1, std::array<std::uint16_t, 5>{85, 234, 235, 236, 236});
    }
    // The slave goes first, while the descriptor it uses is still open. Resetting it again after a
    // test has already done so does nothing.
    void cleanup() {
        Slave.reset();
        Cable.reset();
    }

    // The rows pin down the exit status a script sees: 0 when the exchanges succeed, 1 when an
    // exchange gets no answer, 2 when the arguments are refused, 3 when the port cannot be opened.
    // With 2 and 3 nothing is printed on standard output, so the line count is 0. {pty} and
    // {folder} stand for paths that are known only once the test runs.
    void exitStatusesAndLines_data() {
        QTest::addColumn<QStringList>("Arguments");
        QTest::addColumn<int>("Code");
        QTest::addColumn<int>("Lines");
        QTest::addColumn<QString>("Line");  // a pattern every line matches, or none
        QTest::addColumn<QString>("Errors");

        QTest::newRow("one good exchange") << QStringList{"--once"} << 0 << 1 << GoodLine << "";
        // Mapping the device with --com2 is the point of this row, so the test must not add a
        // --port of its own to it.
        QTest::newRow("by Com2's mapping")
            << QStringList{"--once", "--use-com", "2", "--com2", "{pty}"} << 0 << 1 << GoodLine
            << "";
        QTest::newRow("three exchanges") << QStringList{"--poll", "3", "--interval", "100"} << 0
                                         << 3 << GoodLine << "";
        // The slave is at address 1, so a request to 7 stays unanswered. The line is still
        // printed, with its verdict at the end, and the failure shows in the exit status as well.
        QTest::newRow("a silent address")
            << QStringList{"--once", "--address", "7"} << 1 << 1 << R"( No reply$)" << "";
        // 1.5 rounds to 2, where no slave answers. Were the fraction cut off, the request would go
        // to address 1 and come back good with exit 0; were the text refused, the exit would be 2.
        // Exit 1 with No reply rules out both.
        QTest::newRow("the address rounded as the form rounds it")
            << QStringList{"--once", "--address", " 1.5 ", "--port", "{pty}"} << 1 << 1
            << R"( No reply$)" << "";
        // The folder exists but the file does not, so the arguments are accepted and it is the
        // opening that fails: 3, not 2.
        QTest::newRow("a missing port")
            << QStringList{"--once", "--port", "{folder}/no-such-port"} << 3 << 0 << QString()
            << "No such device";
        QTest::newRow("a speed the form has not") << QStringList{"--once", "--baud", "1200"} << 2
                                                  << 0 << QString() << "--baud takes 4800 or 9600";
        // 256 is one more than a single address byte can hold.
        QTest::newRow("an address out of range")
            << QStringList{"--once", "--address", "256"} << 2 << 0 << QString() << "--address";
        QTest::newRow("a negative count") << QStringList{"--poll", "-1"} << 2 << 0 << QString()
                                          << "--poll";
        QTest::newRow("a headless option alone") << QStringList{"--json"} << 2 << 0 << QString()
                                                 << "goes with --once or --poll";
        QTest::newRow("once and poll") << QStringList{"--once", "--poll", "2"} << 2 << 0
                                       << QString() << "exclude each other";
    }

    void exitStatusesAndLines() {
        QFETCH(QStringList, Arguments);
        QFETCH(int, Code);
        QFETCH(int, Lines);
        QFETCH(QString, Line);
        QFETCH(QString, Errors);
        // Looked up before the placeholders are filled in, and by whole argument, since contains()
        // on a list compares entire elements. A row that names its port in either way keeps it;
        // the others get the pseudo-terminal below, including the refused rows, so that a missing
        // port cannot be the reason for their refusal.
        const bool PortGiven = Arguments.contains("--port") || Arguments.contains("--com2");
        for (QString& Argument : Arguments) {
            Argument.replace("{pty}", Cable->DevicePath()).replace("{folder}", Folder.path());
        }
        if (!PortGiven) {
            Arguments << "--port" << Cable->DevicePath();
        }
        const ProgramRun Result = RunToEnd(Arguments);
        QVERIFY2(Result.Code == Code,
                 qPrintable(QStringLiteral("exit %1: %2").arg(Result.Code).arg(Result.Errors)));
        // Checked before the loop, because a run that printed nothing would pass the loop without
        // a single comparison.
        QCOMPARE(Result.Lines.size(), Lines);
        for (const QString& Printed : Result.Lines) {
            QVERIFY2(QRegularExpression(Line).match(Printed).hasMatch(), qPrintable(Printed));
        }
        QVERIFY2(Result.Errors.contains(Errors), qPrintable(Result.Errors));
    }

    // Through a network gateway: socat takes one connection and carries it to the slave's
    // pseudo-terminal, so three exchanges answered are three on one connection.
    void pollsThroughAGateway() {
        support::PeerProcess Bridge;
        QVERIFY2(Bridge.StartBridge(Cable->DevicePath()),
                 qPrintable("socat did not start: " + Bridge.Said()));
        // The interval of 100 ms keeps the test short. The port is the bridge's name, and the same
        // name must come back in each JSON line, not the device behind it.
        const ProgramRun Result =
            RunToEnd({"--poll", "3", "--interval", "100", "--json", "--port", Bridge.Name()});
        QVERIFY2(Result.Code == 0,
                 qPrintable(QStringLiteral("exit %1: %2").arg(Result.Code).arg(Result.Errors)));
        QCOMPARE(Result.Lines.size(), 3);
        for (const QString& Line : Result.Lines) {
            const QJsonObject Object = QJsonDocument::fromJson(Line.toUtf8()).object();
            QCOMPARE(Object["verdict"].toString(), QString("OK"));
            QCOMPARE(Object["a"].toDouble(), 23.4);
            QCOMPARE(Object["port"].toString(), Bridge.Name());
        }
        // Counted at the slave's end: exactly three requests reached it, so none was repeated and
        // none was answered from anywhere else.
        QCOMPARE(Slave->RequestCount(), std::size_t(3));
    }

    // An address that cannot be read as HOST:PORT is an argument fault and gives 2, before any
    // connection is tried. A well-formed one that cannot be reached gives 3, as a missing serial
    // port does.
    void gatewayFaultsAreNamed_data() {
        QTest::addColumn<QString>("Port");
        QTest::addColumn<int>("Code");
        QTest::addColumn<QString>("Errors");
        QTest::newRow("a name without its port")
            << "tcp://10.0.0.5" << 2 << "--port tcp://10.0.0.5: no port: write tcp://HOST:PORT";
        QTest::newRow("nothing listening") << "{refused}" << 3 << "refused the connection";
        QTest::newRow("a name that does not resolve")
            << "tcp://no-such-gateway.invalid:502" << 3
            << "the host of tcp://no-such-gateway.invalid:502 was not found";
    }

    void gatewayFaultsAreNamed() {
        QFETCH(QString, Port);
        QFETCH(int, Code);
        QFETCH(QString, Errors);
        // Listening without a port number lets the system choose a free one. The server closes at
        // the end of this block, before the program runs, and just the number is kept, in the text
        // of Port.
        if (Port == "{refused}") {
            QTcpServer Gone;  // a port that was just free: nothing listens there
            QVERIFY(Gone.listen(QHostAddress::LocalHost));
            Port = QStringLiteral("tcp://127.0.0.1:%1").arg(Gone.serverPort());
        }
        const ProgramRun Result = RunToEnd({"--once", "--port", Port});
        QVERIFY2(Result.Code == Code,
                 qPrintable(QStringLiteral("exit %1: %2").arg(Result.Code).arg(Result.Errors)));
        QVERIFY2(Result.Errors.contains(Errors), qPrintable(Result.Errors));
        // The message must also repeat the port as it was given, so that a log of several runs
        // shows which gateway failed.
        QVERIFY2(Result.Errors.contains(Port), qPrintable(Result.Errors));
    }

    // A program whose gateway plugin is missing (a copy taken without its library folder) says
    // so when a gateway is asked for, and still polls a serial port.
    void withoutTheGatewayPluginAGatewayIsRefused() {
        // Only the executable is copied, into a bin folder with nothing beside it, so a plugin
        // looked up relative to the program is not found.
        const QString Alone = Folder.filePath(QStringLiteral("bin/ardelvane"));
        QVERIFY(QDir().mkpath(Folder.filePath(QStringLiteral("bin"))));
        QVERIFY(QFile::copy(ProgramPath(), Alone));
        // ProgramPath() returns a reference to the path that RunToEnd starts, shared by all the
        // tests. Swapping it makes the next two runs use the copy, while Built remembers the real
        // one.
        const QString Built = std::exchange(ProgramPath(), Alone);
        const ProgramRun Gateway = RunToEnd({"--once", "--port", "tcp://127.0.0.1:502"});
        const ProgramRun Serial = RunToEnd({"--once", "--port", Cable->DevicePath()});
        // Put back before the first check: a failing QVERIFY returns from the function at once,
        // and the tests after this one would go on running the copy.
        ProgramPath() = Built;
        QVERIFY2(Gateway.Code == 3, qPrintable(Gateway.Errors));
        QVERIFY2(Gateway.Errors.contains("network gateways cannot be reached without") &&
                     Gateway.Errors.contains("gateway_socket"),
                 qPrintable(Gateway.Errors));
        QVERIFY2(Serial.Code == 0, qPrintable(Serial.Errors));
        // value(0) gives an empty string when nothing was printed, so the match fails in the
        // ordinary way instead of reading past the end of the list.
        QVERIFY(QRegularExpression(GoodLine).match(Serial.Lines.value(0)).hasMatch());
    }

    void jsonLinesCarryTheDocumentedKeys() {
        const ProgramRun Result = RunToEnd({"--poll", "2", "--interval", "100", "--json", "--port",
                                     Cable->DevicePath()});
        QCOMPARE(Result.Code, 0);
        QCOMPARE(Result.Lines.size(), 2);
        for (const QString& Line : Result.Lines) {
            const QJsonObject Object = QJsonDocument::fromJson(Line.toUtf8()).object();
            // Sorted because JsonKeys is written in sorted order. Comparing the whole lists
            // catches a key too many as well as one missing; a new key has to go into JsonKeys at
            // its sorted place.
            QStringList Keys = Object.keys();
            Keys.sort();
            QCOMPARE(Keys, JsonKeys);
            QCOMPARE(Object["ok"].toBool(), true);
            QCOMPARE(Object["verdict"].toString(), QString("OK"));
            QCOMPARE(Object["a"].toDouble(), 23.4);
            QCOMPARE(Object["max"].toDouble(), 23.6);
            // The raw status register, next to the flags taken from it.
            QCOMPARE(Object["status"].toInt(), 85);
            QCOMPARE(Object["trip"].toBool(), true);
            QCOMPARE(Object["address"].toInt(), 1);
            QCOMPARE(Object["baud"].toInt(), 4800);
            QCOMPARE(Object["port"].toString(), Cable->DevicePath());
            // The time differs from run to run, so just its type is checked: a number, not text.
            QVERIFY(Object["response_ms"].isDouble());
        }
        // A failed exchange has nulls where a recording has empty fields.
        const ProgramRun Silent =
            RunToEnd({"--once", "--json", "--address", "9", "--port", Cable->DevicePath()});
        QCOMPARE(Silent.Code, 1);
        const QJsonObject Object = QJsonDocument::fromJson(Silent.Lines.value(0).toUtf8()).object();
        // The default is true so that a missing key, or one that is not a boolean, fails here
        // instead of passing as false.
        QCOMPARE(Object["ok"].toBool(true), false);
        QCOMPARE(Object["verdict"].toString(), QString("No reply"));
        // isNull() is false for a key that is absent, so this asks for the keys to be present with
        // null as their value, not left out.
        QVERIFY(Object["a"].isNull() && Object["response_ms"].isNull() && Object["trip"].isNull());
    }

    void recordsAsTheWindowDoes() {
        const QString Path = Folder.filePath("headless.csv");
        const ProgramRun Result = RunToEnd(
            {"--poll", "2", "--interval", "100", "--record", Path, "--port", Cable->DevicePath()});
        QCOMPARE(Result.Code, 0);
        const auto Rows = support::ReadCsv(Path);
        QVERIFY(Rows);
        // The header and one row for each of the two exchanges.
        QCOMPARE(Rows->size(), 3);
        QCOMPARE(Rows->at(0).first(), QString("time"));
        // Counted from 0, column 4 is the verdict and column 7 the reading A. The row numbers
        // start at 1 because row 0 is the header.
        QCOMPARE(Rows->at(1)[4], QString("OK"));
        QCOMPARE(Rows->at(2)[7], QString("23.4"));
    }

    // The capture of a run without a window, read back by a reader nobody here wrote: every
    // packet Modbus RTU, function 3, the replies carrying the slave's registers, times rising.
    void capturesWhatTheLineCarried() {
        const QString Tshark = QStandardPaths::findExecutable("tshark");
        if (Tshark.isEmpty()) {
            QFAIL("tshark is not installed (tools/debian-test-packages.txt)");
        }
        const QString Path = Folder.filePath("headless.pcap");
        const ProgramRun Result = RunToEnd({"--poll", "3", "--interval", "100", "--capture", Path,
                                     "--port", Cable->DevicePath()});
        QCOMPARE(Result.Code, 0);
        QProcess Reader;
        // The capture carries the user link type 147, which tshark does not decode unless told
        // how. The -o option maps it to the Modbus RTU dissector for this one run, so the user's
        // own tshark settings need no change. The fields come out tab-separated in the order of
        // the -e options: time, protocols, function code, registers.
        Reader.start(Tshark, {"-o", R"x(uat:user_dlts:"User 0 (DLT=147)","mbrtu","0","","0","")x",
                              "-r", Path, "-T", "fields", "-e", "frame.time_epoch", "-e",
                              "frame.protocols", "-e", "modbus.func_code", "-e",
                              "modbus.regval_uint16"});
        // False also when tshark could not be started, so the exit code below is read only after a
        // real run.
        QVERIFY(Reader.waitForFinished(60000));
        QCOMPARE(Reader.exitCode(), 0);
        const QStringList Packets =
            QString::fromUtf8(Reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(Packets.size(), 6);  // three requests, three replies
        double Before = 0;
        for (qsizetype Index = 0; Index < Packets.size(); ++Index) {
            const QStringList Fields = Packets[Index].split('\t');
            // A request has no register values, but tshark still writes the tab before the empty
            // field, and split() keeps empty parts here. Requests and replies thus both give four.
            QCOMPARE(Fields.size(), 4);
            QVERIFY2(Fields[1].endsWith("mbrtu:modbus"), qPrintable(Fields[1]));
            QCOMPARE(Fields[2], QString("3"));
            // Packets alternate from index 0, request then reply, so the replies are 1, 3 and 5.
            // The five values are the slave's registers, joined by commas.
            if (Index % 2 == 1) {
                QCOMPARE(Fields[3], QString("85,234,235,236,236"));
            }
            // Strictly later than the packet before. A time that cannot be read converts to 0 and
            // fails here too, even for the first packet, since Before starts at 0.
            QVERIFY(Fields[0].toDouble() > Before);
            Before = Fields[0].toDouble();
        }
    }

    // A capture goes to a regular file only: given a terminal, a FIFO, a directory or a device by
    // mistake, the run is refused at once and nothing reaches it.
    void aCaptureThatIsNoFileIsRefused_data() {
        QTest::addColumn<QString>("Path");
        QTest::newRow("the polled port") << "{pty}";
        QTest::newRow("a FIFO") << "{folder}/fifo";
        QTest::newRow("a directory") << "{folder}";
        QTest::newRow("/dev/null") << "/dev/null";
    }

    void aCaptureThatIsNoFileIsRefused() {
        QFETCH(QString, Path);
        // With the slave still running, it would take any bytes off the line before the check at
        // the end could see them.
        Slave.reset();  // the test reads the port's far end itself
        Path.replace("{pty}", Cable->DevicePath()).replace("{folder}", Folder.path());
        // The row gives a path only; the FIFO has to be made before the program can meet it. The
        // other rows name things that exist already.
        if (Path.endsWith("/fifo")) {
            QVERIFY(QProcess::execute("mkfifo", {Path}) == 0);
        }
        const ProgramRun Result = RunToEnd({"--once", "--capture", Path, "--port", Cable->DevicePath()});
        QCOMPARE(Result.Code, 1);
        QVERIFY2(Result.Errors.contains("not a regular file"), qPrintable(Result.Errors));
        // The run is over by now, so anything it sent would already be waiting at this end. A
        // timeout of 0 looks once without waiting, and a result of 0 means there is nothing to
        // read.
        pollfd Waiting{Cable->MasterFd(), POLLIN, 0};
        QCOMPARE(::poll(&Waiting, 1, 0), 0);  // not a byte on the line
    }

    // A gateway repacks the reply as it likes: pieces 150 ms apart, longer than any silence the
    // exchange waits for on a network, are still one good reply, since the reply's first bytes
    // tell its length.
    void aGatewaysReplyInPiecesIsOneReply() {
        const int Listener = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(Listener >= 0);
        // The port stays 0 from the initialisation, so bind() takes any free one. getsockname()
        // then writes the chosen port back into Address, where the command line below gets it.
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::bind(Listener, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);
        // Listening starts before the program does, so its connection is queued even if the thread
        // has not reached accept() yet.
        QCOMPARE(::listen(Listener, 1), 0);
        socklen_t Length = sizeof Address;
        ::getsockname(Listener, reinterpret_cast<sockaddr*>(&Address), &Length);
        // Address 1, function 3, a byte count of 10 and five registers of two bytes make 13 bytes,
        // and the CRC two more: 15, which is three pieces of 5. The byte count is the third byte,
        // so it is already in the first piece: 3 + 10 + 2 = 15.
        const QByteArray Reply =
            support::ToBytes(modbus::WithCRC({1, 3, 10, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236}));
        std::thread Gateway([Listener, Reply] {
            pollfd Waiting{Listener, POLLIN, 0};
            // The wait for a connection is bounded, so that join() returns even if the program
            // fails before it connects.
            if (::poll(&Waiting, 1, 10000) <= 0) {
                return;
            }
            const int Client = ::accept(Listener, nullptr, nullptr);
            char Request[8];
            // A read request is 8 bytes: address, function, two for the start, two for the count
            // and two of CRC. MSG_WAITALL collects them even if they arrive split.
            if (::recv(Client, Request, sizeof Request, MSG_WAITALL) == 8) {
                // Sends the bytes from offsets 0, 5 and 10. The pause follows the last piece too,
                // so the connection is not closed right behind it.
                for (int Piece = 0; Piece < 3; ++Piece) {
                    [[maybe_unused]] const ssize_t Sent =
                        ::send(Client, Reply.constData() + 5 * Piece, 5, 0);
                    std::this_thread::sleep_for(std::chrono::milliseconds(150));
                }
            }
            ::close(Client);
        });
        const ProgramRun Result = RunToEnd(
            {"--once", "--port", QStringLiteral("tcp://127.0.0.1:%1").arg(ntohs(Address.sin_port))});
        // Joined before any check. A failing QVERIFY returns from the function, and destroying a
        // thread that is still joinable ends the whole test program.
        Gateway.join();
        ::close(Listener);
        QVERIFY2(Result.Code == 0, qPrintable(Result.Lines.join('|') + Result.Errors));
        QCOMPARE(Result.Lines.size(), 1);
        QVERIFY2(QRegularExpression(GoodLine).match(Result.Lines[0]).hasMatch(),
                 qPrintable(Result.Lines[0]));
    }

    // A cron or ssh run that starts before the adapter is there polls its ticks all the same,
    // one line each, and so does a run given a recording, which is a run left alone.
    void aRunLeftAloneOutlastsAMissingPort_data() {
        QTest::addColumn<QStringList>("Arguments");
        QTest::newRow("unattended") << QStringList{"--unattended"};
        QTest::newRow("recording") << QStringList{"--record", "{folder}/left-alone.csv"};
        QTest::newRow("unattended, recording")
            << QStringList{"--unattended", "--record", "{folder}/left-alone.csv"};
    }

    void aRunLeftAloneOutlastsAMissingPort() {
        QFETCH(QStringList, Arguments);
        for (QString& Argument : Arguments) {
            Argument.replace("{folder}", Folder.path());
        }
        // Folder outlives the rows, and two of them record to this same file. Removing it makes
        // sure that the rows counted below come from this run.
        QFile::remove(Folder.filePath("left-alone.csv"));
        const ProgramRun Result = RunToEnd(QStringList{"--poll", "3", "--interval", "50", "--port",
                                                       Folder.filePath("no-such-port")} +
                                           Arguments);
        // 1, as for an exchange that failed, where the same missing port gives 3 to a run that is
        // not left alone.
        QVERIFY2(Result.Code == 1,
                 qPrintable(QStringLiteral("exit %1: %2").arg(Result.Code).arg(Result.Errors)));
        QCOMPARE(Result.Lines.size(), 3);
        for (const QString& Line : Result.Lines) {
            QVERIFY2(Line.contains("Port not opened: ") && Line.contains("No such device"),
                     qPrintable(Line));
        }
        if (Arguments.contains("--record")) {
            const auto Rows = support::ReadCsv(Folder.filePath("left-alone.csv"));
            QVERIFY(Rows);
            // The header and three ticks. Each failed tick is recorded too, with the reason in the
            // verdict column.
            QCOMPARE(Rows->size(), 4);
            QVERIFY2(Rows->at(3)[4].startsWith("Port not opened"), qPrintable(Rows->at(3)[4]));
        }
    }

    // Until stopped, a run left alone on a missing port goes on polling, a line a tick.
    void aRunUntilStoppedOutlastsAMissingPort() {
        QProcess Process;
        Process.setProcessEnvironment(WithoutDisplay());
        // A count of 0 polls until stopped, so the process has to be started here, where it can be
        // sent a signal, and not through RunToEnd.
        Process.start(ProgramPath(), {"--poll", "0", "--interval", "50", "--unattended", "--port",
                                      Folder.filePath("no-such-port")});
        QVERIFY(Process.waitForStarted());
        QByteArray Printed;
        // The macro evaluates its condition again and again, and each time the new output is added
        // to Printed, so nothing read is lost. The second half stops the wait early if the program
        // ends by itself; the state check below then fails.
        QTRY_VERIFY_WITH_TIMEOUT((Printed += Process.readAllStandardOutput()).count('\n') >= 4 ||
                                     Process.state() == QProcess::NotRunning,
                                 10000);
        QCOMPARE(Process.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(Process.processId()), SIGTERM);
        QVERIFY(Process.waitForFinished(10000));
        // The signal ends it in an orderly way, but no exchange succeeded, so the status is 1,
        // where a run with good exchanges gives 0.
        QCOMPARE(Process.exitCode(), 1);
        Printed += Process.readAllStandardOutput();
        for (const QString& Line : QString::fromUtf8(Printed).split('\n', Qt::SkipEmptyParts)) {
            QVERIFY2(Line.contains("Port not opened: "), qPrintable(Line));
        }
    }

    // Standard output that takes no line ends the run at the first: a full disk, or a reader
    // that went away (`| head -1`), which must not kill the program before it removes its lock.
    void aLineThatCannotBeWrittenEndsTheRun_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("reason");
        // Every write to /dev/full fails with this error, so the first line is already lost. The
        // name pipe in the other row is no path but a mark that the test looks for.
        QTest::newRow("a full disk") << "/dev/full"
                                     << "No space left on device";
        QTest::newRow("a reader gone") << "pipe"
                                       << "Broken pipe";
    }

    void aLineThatCannotBeWrittenEndsTheRun() {
        QFETCH(QString, output);
        QFETCH(QString, reason);
        QProcess Process;
        Process.setProcessEnvironment(WithoutDisplay());
        // The program comes first in the list, so that bash can run the whole of it as its
        // arguments, and the other branch can take it apart into program and arguments.
        const QStringList Run = {ProgramPath(), "--poll", "0",      "--interval",
                                 "50",          "--json", "--port", Cable->DevicePath()};
        // The word bash after the script becomes $0, so "$@" is exactly Run. Once head has its
        // line and is gone, a later line meets a closed pipe.
        if (output == "pipe") {
            // The program's status, not head's, is the one the shell gives back.
            Process.start(
                "bash",
                QStringList{"-c", R"("$@" | head -n 1; exit ${PIPESTATUS[0]})", "bash"} + Run);
        } else {
            Process.setStandardOutputFile(output);
            Process.start(Run.front(), Run.mid(1));
        }
        QVERIFY(Process.waitForStarted());
        const bool Ended = Process.waitForFinished(10000);
        // The process is stopped before the check, which would otherwise return and leave it
        // polling.
        if (!Ended) {
            Process.kill();
            Process.waitForFinished();
        }
        QVERIFY2(Ended, "it polled on with its lines lost");
        QCOMPARE(Process.exitStatus(), QProcess::NormalExit);
        // A program killed by SIGPIPE would show as 128 + 13 = 141 through bash, so 1 means that
        // it saw the failed write and ended itself.
        QCOMPARE(Process.exitCode(), 1);
        const QString Errors = QString::fromUtf8(Process.readAllStandardError());
        QVERIFY2(Errors.contains("standard output cannot be written (" + reason + ")"),
                 qPrintable(Errors));
        // The lock may lie in one of several places; none of them may still hold it.
        for (const QString& Lock : LockFileCandidates(Cable->DevicePath())) {
            QVERIFY2(!QFile::exists(Lock), qPrintable(Lock));
        }
    }

    // Without --port, Com1 or Com2 is what the window maps: the command line's --com1/--com2,
    // else the Port menu's kept choice; standard error says which device that is.
    void aPortIsTheOneTheWindowMaps_data() {
        QTest::addColumn<QStringList>("Arguments");
        QTest::addColumn<QString>("Com1");  // kept for Com1
        QTest::addColumn<QString>("Com2");
        QTest::addColumn<QString>("Said");
        QTest::newRow("Com1 as kept") << QStringList{"--once"} << "{pty}"
                                      << ""
                                      << "Com1 is {pty}, as the Port menu keeps it";
        QTest::newRow("Com2 as kept")
            << QStringList{"--once", "--use-com", "2"} << "{folder}/elsewhere"
            << "{pty}"
            << "Com2 is {pty}, as the Port menu keeps it";
        // The kept device does not exist, so a good line proves that the command line's choice was
        // used.
        QTest::newRow("--com1 over the kept choice")
            << QStringList{"--poll", "1", "--com1", "{pty}"} << "{folder}/elsewhere"
            << ""
            << "Com1 is {pty}, as --com1 maps it";
    }

    void aPortIsTheOneTheWindowMaps() {
        QFETCH(QStringList, Arguments);
        QFETCH(QString, Com1);
        QFETCH(QString, Com2);
        QFETCH(QString, Said);
        // Text is taken by value, so filling it in leaves the row's own string as it was. The
        // arguments, the kept settings and the expected message go through the same replacement
        // and name the same device.
        const auto Filled = [this](QString Text) {
            return Text.replace("{pty}", Cable->DevicePath()).replace("{folder}", Folder.path());
        };
        // A settings folder of the test's own: the run reads what is written here, not the choices
        // of whoever runs the tests.
        QTemporaryDir Config;
        {
            // The inner block matters: QSettings writes its file at the latest when it is
            // destroyed, and that must happen before the program starts and reads it.
            QSettings Kept(Config.filePath("ardelvane/ardelvane.conf"), QSettings::IniFormat);
            for (const auto& [Port, Device] : {std::pair{1, Com1}, std::pair{2, Com2}}) {
                // A port for which the row keeps nothing gets no keys at all, as if it had never
                // been chosen in the menu.
                if (!Device.isEmpty()) {
                    Kept.setValue(QStringLiteral("Ports/Com%1/Identity").arg(Port),
                                  "path:" + Filled(Device));
                    Kept.setValue(QStringLiteral("Ports/Com%1/Device").arg(Port), Filled(Device));
                }
            }
        }
        for (QString& Argument : Arguments) {
            Argument = Filled(Argument);
        }
        QProcessEnvironment Environment = WithoutDisplay();
        // The program finds the file through this variable, at ardelvane/ardelvane.conf below the
        // folder. RunToEnd has a fixed environment, so RunProgram is called directly.
        Environment.insert("XDG_CONFIG_HOME", Config.path());
        const ProgramRun Result = support::RunProgram(Arguments, Environment);
        QVERIFY2(Result.Code == 0,
                 qPrintable(QStringLiteral("exit %1: %2").arg(Result.Code).arg(Result.Errors)));
        QCOMPARE(Result.Lines.size(), 1);
        QVERIFY2(QRegularExpression(GoodLine).match(Result.Lines[0]).hasMatch(),
                 qPrintable(Result.Lines[0]));
        QVERIFY2(Result.Errors.contains(Filled(Said)), qPrintable(Result.Errors));
    }

    // A name with a slash is a path, relative to where the program runs: a link in a folder of
    // the technician's, given as rig/a.tty, is no device under /dev.
    void aRelativePathToALinkIsAPath_data() {
        // Three spellings of the same link, each with a slash and none absolute.
        QTest::addColumn<QString>("Name");
        QTest::newRow("rig/a.tty") << "rig/a.tty";
        QTest::newRow("./rig/a.tty") << "./rig/a.tty";
        QTest::newRow("rig/../rig/a.tty") << "rig/../rig/a.tty";
    }

    void aRelativePathToALinkIsAPath() {
        QFETCH(QString, Name);
        QTemporaryDir Here;
        QVERIFY(QDir(Here.path()).mkdir("rig"));
        QVERIFY(QFile::link(Cable->DevicePath(), Here.filePath("rig/a.tty")));
        QProcess Process;
        Process.setProcessEnvironment(WithoutDisplay());
        Process.setWorkingDirectory(Here.path());
        // The program's own path is made absolute, since the working folder has just been changed
        // and a relative one might no longer lead to it.
        Process.start(QFileInfo(ProgramPath()).absoluteFilePath(), {"--once", "--port", Name});
        QVERIFY(Process.waitForFinished(30000));
        const QString Errors = QString::fromUtf8(Process.readAllStandardError());
        QVERIFY2(Process.exitCode() == 0, qPrintable(Errors));
        const QString Line = QString::fromUtf8(Process.readAllStandardOutput()).trimmed();
        QVERIFY2(QRegularExpression(GoodLine).match(Line).hasMatch(), qPrintable(Line));
    }

    // Ended from outside while polling until stopped: the exchange in flight finishes, its line
    // is whole, and the port's lock is gone with the program.
    void aSignalEndsItAfterTheExchangeInFlight() {
        QProcess Process;
        Process.setProcessEnvironment(WithoutDisplay());
        Process.start(ProgramPath(), {"--poll", "0", "--interval", "50", "--port",
                                    Cable->DevicePath()});
        QVERIFY(Process.waitForStarted());
        // Waiting for three replies makes sure that the signal meets a program well into its
        // polling, and gives the least number of lines to expect below.
        QTRY_VERIFY_WITH_TIMEOUT(Slave->RepliesSent() >= 3, 10000);
        ::kill(static_cast<pid_t>(Process.processId()), SIGTERM);
        QVERIFY(Process.waitForFinished(10000));
        // SIGTERM left to its default action would count as a crash here. A normal exit with
        // status 0 shows that the program caught it and finished by itself.
        QCOMPARE(Process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(Process.exitCode(), 0);
        const QStringList Lines =
            QString::fromUtf8(Process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QVERIFY(Lines.size() >= 3);
        // GoodLine is anchored at both ends, so a last line broken off by the signal would fail.
        for (const QString& Line : Lines) {
            QVERIFY2(QRegularExpression(GoodLine).match(Line).hasMatch(), qPrintable(Line));
        }
        for (const QString& Lock : LockFileCandidates(Cable->DevicePath())) {
            QVERIFY2(!QFile::exists(Lock), qPrintable(Lock));
        }
    }
};

int main(int argc, char* argv[]) {
    return support::RunProgramTests<HeadlessTest>(argc, argv);
}

#include "headless_test.moc"

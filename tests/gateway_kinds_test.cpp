// The built program, without a window, through each kind of network gateway to the same device:
// pymodbus's server with its RTU framer (RTU over TCP) and with its Modbus TCP framer, the
// capture read back by tshark, and a gateway that hands back a late reply.

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "modbus/reply_check.h"
#include "serial/pseudo_terminal.h"
#include "tests/support/device_side.h"
#include "tests/support/modbus_slave.h"
#include "tests/support/peer_process.h"
#include "tests/support/program_run.h"
#include "tests/support/ser2net.h"

using support::PeerProcess;
using support::ProgramRun;
using support::Ser2net;
using support::WithoutDisplay;

namespace {

// The test's thread is held here until the program has ended, so the peer it talks to must be
// served by another process or thread, or by the kernel alone.
ProgramRun RunToEnd(const QStringList& Arguments) {
    return support::RunProgram(Arguments, WithoutDisplay());
}

// Reads the gateway's port, so the gateway has to be started first.
QString ModbusTcpName(const PeerProcess& Gateway) {
    return QStringLiteral("modbus-tcp://127.0.0.1:%1").arg(Gateway.Port);
}

// A transparent gateway to a device that knows no Read Device Identification: it answers every
// request with exception 01, on a thread of its own, so that it serves while the test waits for
// the program.
class RefusingGateway {
public:
    // The port is left at 0 in the bind, so the system picks a free one, and getsockname() reads
    // it back for Name(). The socket listens before the constructor returns: a program started
    // right afterwards can connect even if the thread has not yet reached its first poll.
    RefusingGateway() {
        Listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        // Bound to the loopback address alone, so nothing outside this machine can reach it.
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t Length = sizeof Address;
        ::bind(Listener, reinterpret_cast<sockaddr*>(&Address), Length);
        ::listen(Listener, 4);
        ::getsockname(Listener, reinterpret_cast<sockaddr*>(&Address), &Length);
        Port = ntohs(Address.sin_port);
        // Started last, when the listener and the port are settled and every member it uses
        // exists.
        Serving = std::thread([this] {
            // The refusal is the address, the function with its top bit set (0x2B + 0x80 = 0xAB)
            // and exception code 1; with the CRC it is five bytes long.
            const QByteArray Refusal = support::ToBytes(modbus::WithCRC({1, 0xAB, 1}));
            while (!Stopping) {
                pollfd Waiting{Listener, POLLIN, 0};
                // Waiting at most 100 ms at a time lets the loop see Stopping; a bare accept()
                // would block until somebody connected.
                if (::poll(&Waiting, 1, 100) <= 0) {
                    continue;
                }
                const int Client = ::accept(Listener, nullptr, nullptr);
                char Request[7];
                // The identification request is five bytes and a CRC of two, so seven in all, and
                // MSG_WAITALL joins one that arrives in pieces. A client that leaves gives a
                // shorter count and ends the loop. Stopping is not looked at in here, so Stop()
                // returns only once the client has gone; the test calls it after the program has
                // ended.
                while (::recv(Client, Request, sizeof Request, MSG_WAITALL) == 7) {
                    const std::lock_guard Guard(Lock);
                    Requests << QByteArray(Request, 7);
                    // The result is not needed: if the client has gone, the next recv() tells.
                    [[maybe_unused]] const ssize_t Sent =
                        ::send(Client, Refusal.constData(), Refusal.size(), 0);
                }
                ::close(Client);
            }
        });
    }
    ~RefusingGateway() { Stop(); }
    // The thread is joined before the listener is closed, because it polls that descriptor.
    // Setting Listener to -1 makes the destructor's second call do nothing.
    void Stop() {
        Stopping = true;
        if (Serving.joinable()) {
            Serving.join();
        }
        if (Listener >= 0) {
            ::close(Listener);
            Listener = -1;
        }
    }
    QString Name() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(Port); }

    // Filled by the serving thread. Read it only after Stop(), when that thread has been joined.
    QList<QByteArray> Requests;

private:
    int Listener = -1;
    quint16 Port = 0;
    std::atomic<bool> Stopping = false;
    std::mutex Lock;
    std::thread Serving;
};

}  // namespace

// Each test sets up its own peer, runs the program against it as a separate process, and judges by
// exit status, standard output and standard error. The temporary folder is all they share.
class GatewayKindsTest : public QObject {
    Q_OBJECT

    QTemporaryDir Folder;

private slots:
    // The same registers through both kinds: the same verdicts and readings.
    void theSameDeviceThroughEitherKind_data() {
        QTest::addColumn<QString>("framer");
        QTest::addColumn<QString>("registers");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("RTU over TCP") << "rtu"
                                      << "85,234,235,236,236"
                                      << "OK";
        QTest::newRow("Modbus TCP") << "socket"
                                    << "85,234,235,236,236"
                                    << "OK";
        // Three registers where the program reads five: the request reaches past the end, and the
        // server refuses it with exception 02.
        QTest::newRow("RTU over TCP, an exception") << "rtu"
                                                    << "85,234,235"
                                                    << "Exception 02: illegal data address";
        QTest::newRow("Modbus TCP, an exception") << "socket"
                                                  << "85,234,235"
                                                  << "Exception 02: illegal data address";
    }

    void theSameDeviceThroughEitherKind() {
        QFETCH(QString, framer);
        QFETCH(QString, registers);
        QFETCH(QString, verdict);
        PeerProcess Gateway;
        QVERIFY2(Gateway.StartGateway(ARDELVANE_RTU_OVER_TCP_SERVER,
                                      {"--framer", framer, "--registers", registers}),
                 qPrintable("pymodbus's server did not start: " + Gateway.Said()));
        // The framer decides the scheme in the port's name, and the scheme tells the program which
        // framing to use.
        const QString Name = framer == "socket" ? ModbusTcpName(Gateway) : Gateway.Name();
        const ProgramRun Result =
            RunToEnd({"--poll", "3", "--interval", "100", "--json", "--port", Name});
        // An exception from the device is status 1, not a failure to run: the three lines are
        // still printed, each with its verdict.
        QVERIFY2(Result.Code == (verdict == "OK" ? 0 : 1),
                 qPrintable(QStringLiteral("exit %1: %2").arg(Result.Code).arg(Result.Errors)));
        QCOMPARE(Result.Lines.size(), 3);
        for (const QString& Line : Result.Lines) {
            const QJsonObject Object = QJsonDocument::fromJson(Line.toUtf8()).object();
            QCOMPARE(Object["verdict"].toString(), verdict);
            // The port is reported just as it was given, scheme included.
            QCOMPARE(Object["port"].toString(), Name);
            if (verdict == "OK") {
                // The registers hold tenths: 234 is read as 23.4 and the largest, 236, as 23.6.
                QCOMPARE(Object["a"].toDouble(), 23.4);
                QCOMPARE(Object["max"].toDouble(), 23.6);
                QCOMPARE(Object["trip"].toBool(), true);
            }
        }
        // The three polls share one connection. The count is retried because the gateway's own
        // output may arrive after the program has ended.
        QTRY_COMPARE(Gateway.Count("connected"), 1);
    }

    // The capture of a Modbus TCP run, read back by tshark without any setting: IPv4 packets
    // (link type 228) that Wireshark's dissector takes as Modbus/TCP, each reply with its
    // request's transaction id and the device's registers.
    void aModbusTcpCaptureIsModbusTcpToWireshark() {
        const QString Tshark = QStandardPaths::findExecutable("tshark");
        if (Tshark.isEmpty()) {
            // A missing tshark fails the test instead of skipping it, so the check cannot drop out
            // unnoticed.
            QFAIL("tshark is not installed (tools/debian-test-packages.txt)");
        }
        PeerProcess Gateway;
        QVERIFY2(Gateway.StartGateway(ARDELVANE_RTU_OVER_TCP_SERVER, {"--framer", "socket"}),
                 qPrintable(Gateway.Said()));
        const QString Path = Folder.filePath("modbus-tcp.pcap");
        // Three polls make three requests and three replies, hence the six packets expected below.
        const ProgramRun Result = RunToEnd({"--poll", "3", "--interval", "100", "--capture", Path,
                                            "--port", ModbusTcpName(Gateway)});
        QVERIFY2(Result.Code == 0, qPrintable(Result.Errors));
        QProcess Reader;
        // The two options only switch checksum checking on; nothing tells tshark which protocol or
        // port to expect. The -e options fix the order of the columns that are compared by index
        // below.
        Reader.start(Tshark, {"-o", "ip.check_checksum:TRUE",
                              "-o", "tcp.check_checksum:TRUE",
                              "-r", Path,
                              "-T", "fields",
                              "-e", "frame.protocols",
                              "-e", "mbtcp.trans_id",
                              "-e", "mbtcp.unit_id",
                              "-e", "modbus.func_code",
                              "-e", "modbus.regval_uint16",
                              "-e", "tcp.checksum.status",
                              "-e", "ip.checksum.status"});
        QVERIFY(Reader.waitForFinished(60000));
        QCOMPARE(Reader.exitCode(), 0);
        // Only empty lines are dropped here. The columns of a line are split without skipping,
        // because a request has no register values and its empty column must keep its place.
        const QStringList Packets =
            QString::fromUtf8(Reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(Packets.size(), 6);
        QStringList Transactions;
        for (qsizetype Index = 0; Index < Packets.size(); ++Index) {
            const QStringList Fields = Packets[Index].split('\t');
            QVERIFY2(Fields.size() == 7, qPrintable(Packets[Index]));
            // The chain starts at ip, with no Ethernet layer, as the capture's link type says.
            QCOMPARE(Fields[0], QString("ip:tcp:mbtcp:modbus"));
            QCOMPARE(Fields[2], QString("1"));
            QCOMPARE(Fields[3], QString("3"));
            QCOMPARE(Fields[5], QString("1"));  // both checksums good
            QCOMPARE(Fields[6], QString("1"));
            // Requests and replies alternate, so even indexes are requests and odd ones the
            // replies to them: packet 3 is held against the id stored from packet 2.
            if (Index % 2 == 1) {
                QCOMPARE(Fields[1], Transactions.back());  // the request's own id
                QCOMPARE(Fields[4], QString("85,234,235,236,236"));
            } else {
                // Each request must carry an id not used before in this run; otherwise a reply
                // could not be told from an earlier one.
                QVERIFY(!Transactions.contains(Fields[1]));
                Transactions << Fields[1];
            }
        }
        // A capture of the other kind is not appended to.
        const ProgramRun Other = RunToEnd({"--once", "--capture", Path, "--port", "/dev/null"});
        QCOMPARE(Other.Code, 1);
        QVERIFY2(Other.Errors.contains("its link type is 228, not 147"), qPrintable(Other.Errors));
    }

    // --identify: the three names through either kind of gateway, as a line and as JSON; a device
    // that gives none, one that refuses the function (libmodbus's slave: exception 01), and an
    // address nobody answers say so plainly; a port that cannot be opened is status 3.
    void identify_data() {
        // identify() takes this text apart: "socket" at the start chooses the Modbus TCP framer, a
        // comma means that the server is given no identity, and "address 9" at the end changes the
        // address asked. A new row has to keep to that.
        QTest::addColumn<QString>("peer");
        QTest::addColumn<int>("code");
        // What follows "address N on PORT" in the plain output; the whole line is compared, so the
        // colon belongs to it.
        QTest::addColumn<QString>("line");
        // A piece of the JSON line, searched for as plain text, so the order of the keys and the
        // lack of spaces matter.
        QTest::addColumn<QString>("json");
        QTest::newRow("RTU over TCP") << "rtu" << 0 << ": Acme TTC-300 1.2"
                                      << R"("product":"TTC-300","revision":"1.2","vendor":"Acme")";
        QTest::newRow("Modbus TCP") << "socket" << 0 << ": Acme TTC-300 1.2"
                                    << R"("product":"TTC-300","revision":"1.2","vendor":"Acme")";
        QTest::newRow("no identification")
            << "socket, no identity" << 1
            << ": does not tell its name (its identification is empty)"
            << R"("identified":false)";
        QTest::newRow("the function refused")
            << "refusing" << 1 << ": does not tell its name (exception 01: illegal function)"
            << R"("exception":1,"identified":false)";
        QTest::newRow("nobody at the address")
            << "socket, address 9" << 1 << ": does not tell its name (no reply within 1 s)"
            << R"("address":9,"identified":false)";
        // Nothing is expected on standard output here, so both texts stay empty.
        QTest::newRow("no port") << "no port" << 3 << ""
                                 << "";
    }

    void identify() {
        QFETCH(QString, peer);
        QFETCH(int, code);
        QFETCH(QString, line);
        QFETCH(QString, json);
        PeerProcess Gateway;
        // Built only for its own row; as a local it also stops its thread when a failed check
        // leaves the test early.
        std::unique_ptr<RefusingGateway> Refusing;
        // The row "no port" uses this path unchanged, so it needs no peer.
        QString Port = "/dev/ardelvane-no-such-port";
        QString Address = "1";
        if (peer == "refusing") {
            Refusing = std::make_unique<RefusingGateway>();
            Port = Refusing->Name();
        } else if (peer != "no port") {
            QStringList Arguments{"--framer", peer.startsWith("socket") ? "socket" : "rtu"};
            // Rows with a comma start the server without names of its own. For "address 9" that
            // makes no difference, since nobody answers there.
            if (!peer.contains(",")) {
                Arguments << "--identity"
                          << "Acme,TTC-300,1.2";
            }
            QVERIFY2(Gateway.StartGateway(ARDELVANE_RTU_OVER_TCP_SERVER, Arguments),
                     qPrintable(Gateway.Said()));
            Port = peer.startsWith("socket") ? ModbusTcpName(Gateway) : Gateway.Name();
            if (peer.endsWith("address 9")) {
                Address = "9";
            }
        }
        // Both forms of output are asked of the same peer, one run after the other, so the
        // refusing gateway sees two requests in all.
        for (const bool Json : {false, true}) {
            QStringList Arguments{"--identify", "--port", Port, "--address", Address};
            if (Json) {
                Arguments << "--json";
            }
            const ProgramRun Result = RunToEnd(Arguments);
            QVERIFY2(Result.Code == code,
                     qPrintable(QStringLiteral("exit %1: %2").arg(Result.Code).arg(Result.Errors)));
            // With no port to open there is no result to print, as JSON or otherwise: the reason
            // goes to standard error and standard output stays empty.
            if (code == 3) {
                QVERIFY2(Result.Errors.contains("No such device"), qPrintable(Result.Errors));
                QCOMPARE(Result.Lines, QStringList());
                continue;
            }
            QCOMPARE(Result.Lines.size(), 1);
            if (Json) {
                QVERIFY2(Result.Lines.front().contains(json), qPrintable(Result.Lines.front()));
                // The text search above would also pass on a broken line, so the whole line has to
                // parse as an object too.
                QVERIFY(QJsonDocument::fromJson(Result.Lines.front().toUtf8()).isObject());
            } else {
                QCOMPARE(Result.Lines.front(),
                         QStringLiteral("address %1 on %2").arg(Address, Port) + line);
            }
        }
        if (Refusing) {
            // Stopping joins the gateway's thread, so Requests can be compared without its lock.
            Refusing->Stop();
            // One request for the name each time, and nothing more: no status request.
            QCOMPARE(
                Refusing->Requests,
                QList<QByteArray>(2, support::ToBytes(modbus::WithCRC({1, 0x2B, 0x0E, 1, 0}))));
        }
    }

    // --probe names each kind: pymodbus's server with either framer, ser2net raw and in its
    // telnet mode with RFC 2217 before the project's slave, a server that accepts and says
    // nothing, and a port nobody listens at.
    void probe_data() {
        // For the ser2net rows this text is also the mode handed to Ser2net, so it has to be one
        // that class knows.
        QTest::addColumn<QString>("peer");
        QTest::addColumn<int>("code");
        // Only the start of the line is compared, with %1 replaced by host and port; what the
        // program adds after it is free.
        QTest::addColumn<QString>("said");  // after "SCHEME://HOST:PORT: "
        QTest::addColumn<QString>("kind");
        QTest::newRow("pymodbus, RTU framer")
            << "rtu" << 0
            << "tcp://%1: RTU over TCP (a transparent serial server); address 1 answered"
            << "rtu-over-tcp";
        QTest::newRow("pymodbus, Modbus TCP framer")
            << "socket" << 0 << "modbus-tcp://%1: Modbus TCP gateway; unit 1 answered"
            << "modbus-tcp";
        QTest::newRow("ser2net, raw")
            << "raw" << 0
            << "tcp://%1: RTU over TCP (a transparent serial server); address 1 answered"
            << "rtu-over-tcp";
        // Only the kind of server is named here; unlike the other rows with status 0, the text
        // expected mentions no address that answered.
        QTest::newRow("ser2net, telnet with RFC 2217")
            << "rfc2217" << 0 << "rfc2217://%1: RFC 2217 server"
            << "rfc2217";
        // Telnet without RFC 2217 is to be reported just like the raw mode, since the slave
        // answers through it all the same.
        QTest::newRow("ser2net, telnet without the option")
            << "telnet" << 0
            << "tcp://%1: RTU over TCP (a transparent serial server); address 1 answered"
            << "rtu-over-tcp";
        // The connection succeeds but no reply comes: status 1 and an empty kind, where a refused
        // connection is status 3.
        QTest::newRow("a server that says nothing")
            << "silent" << 1 << "tcp://%1: nothing answered a Modbus request: no Telnet negotiation"
            << "";
        QTest::newRow("nobody listening") << "refused" << 3 << ""
                                          << "";
    }

    void probe() {
        QFETCH(QString, peer);
        QFETCH(int, code);
        QFETCH(QString, said);
        QFETCH(QString, kind);
        PeerProcess Gateway;
        // The order of these three matters: they are destroyed in reverse, so ser2net leaves the
        // line first, then the slave stops, and the terminal they both use goes last.
        std::unique_ptr<serial::PseudoTerminal> Cable;
        std::unique_ptr<support::ModbusSlave> Slave;
        std::unique_ptr<Ser2net> Server;
        // Nothing takes connections from this server or writes to them. The system completes the
        // handshake for a listening socket by itself, so the program finds itself connected to a
        // peer that never speaks.
        QTcpServer Silent;
        QString Target;
        if (peer == "rtu" || peer == "socket") {
            QVERIFY2(Gateway.StartGateway(ARDELVANE_RTU_OVER_TCP_SERVER, {"--framer", peer}),
                     qPrintable(Gateway.Said()));
            Target = QStringLiteral("127.0.0.1:%1").arg(Gateway.Port);
        } else if (peer == "silent" || peer == "refused") {
            QVERIFY(Silent.listen(QHostAddress::LocalHost));
            Target = QStringLiteral("127.0.0.1:%1").arg(Silent.serverPort());
            // Listening first and then closing yields a port number that was free a moment ago, so
            // the connection is refused.
            if (peer == "refused") {
                Silent.close();
            }
        } else {
            // The chain is program, ser2net, terminal, slave: ser2net opens the device path as its
            // serial line and the slave answers on the master side.
            Cable = std::make_unique<serial::PseudoTerminal>();
            Slave = std::make_unique<support::ModbusSlave>(
                Cable->MasterFd(), 1, std::array<std::uint16_t, 5>{85, 234, 235, 236, 236});
            Server = std::make_unique<Ser2net>(Cable->DevicePath(), peer);
            QVERIFY2(Server->Up, "ser2net did not start (Debian package ser2net)");
            Target = Server->HostPort();
        }
        const ProgramRun Result = RunToEnd({"--probe", Target});
        QVERIFY2(Result.Code == code, qPrintable(QStringLiteral("exit %1: %2 %3")
                                                     .arg(Result.Code)
                                                     .arg(Result.Lines.join('|'), Result.Errors)));
        if (code == 3) {
            QVERIFY2(Result.Errors.contains("Connection refused"), qPrintable(Result.Errors));
        } else {
            QCOMPARE(Result.Lines.size(), 1);
            // The scheme at the start of the line is the program's finding, since Target was given
            // without one.
            QVERIFY2(Result.Lines.front().startsWith(said.arg(Target)),
                     qPrintable(Result.Lines.front()));
        }
        // The same peer is probed a second time, so it has to serve more than one connection.
        const ProgramRun Json = RunToEnd({"--probe", Target, "--json"});
        QVERIFY2(Json.Code == code, qPrintable(Json.Lines.join('|') + Json.Errors));
        // As JSON there is one line even when the connection was refused.
        QCOMPARE(Json.Lines.size(), 1);
        const QJsonObject Object = QJsonDocument::fromJson(Json.Lines.front().toUtf8()).object();
        QCOMPARE(Object["kind"].toString(), kind);
        // The silent server counts as connected although its kind is empty; only the refused
        // connection does not.
        QCOMPARE(Object["connected"].toBool(), code != 3);
    }

    // Through ser2net's telnet mode with RFC 2217, at either speed, the replies are the slave's.
    void pollsThroughAnRfc2217Server() {
        // Declared in this order so that ser2net is gone before the slave, and the slave before
        // the terminal.
        serial::PseudoTerminal Cable;
        support::ModbusSlave Slave(Cable.MasterFd(), 1, {85, 234, 235, 236, 236});
        Ser2net Server(Cable.DevicePath(), "rfc2217");
        QVERIFY2(Server.Up, "ser2net did not start (Debian package ser2net)");
        const QString Name = "rfc2217://" + Server.HostPort();
        // The slave's line's speed is checked while the connection is up (serial/rfc2217_test):
        // ser2net hangs the line up when its client leaves.
        for (const QString& Baud : {QString("4800"), QString("9600")}) {
            // A run of its own for each speed, so the second connects anew and has to set the line
            // again.
            const ProgramRun Result = RunToEnd(
                {"--poll", "2", "--interval", "100", "--json", "--baud", Baud, "--port", Name});
            QVERIFY2(Result.Code == 0, qPrintable(Result.Errors));
            QCOMPARE(Result.Lines.size(), 2);
            for (const QString& Line : Result.Lines) {
                const QJsonObject Object = QJsonDocument::fromJson(Line.toUtf8()).object();
                QCOMPARE(Object["verdict"].toString(), QString("OK"));
                // The speed asked for is the one reported in each result.
                QCOMPARE(Object["baud"].toInt(), Baud.toInt());
                QCOMPARE(Object["a"].toDouble(), 23.4);
            }
        }
        // Two speeds with two polls each make four requests: the slave saw no repeats and nothing
        // extra.
        QCOMPARE(Slave.RequestCount(), std::size_t(4));
    }

    // A gateway that answers each request twice, the second copy late: the late one is named on
    // standard error and left out, and every exchange is judged on its own reply.
    void aLateReplyIsNamedAndLeftOut() {
        QTcpServer Server;
        QVERIFY(Server.listen(QHostAddress::LocalHost));
        const quint16 Port = Server.serverPort();
        // Started as a process of its own and not with RunToEnd(), because this thread has to play
        // the gateway while the program runs.
        QProcess Program;
        Program.setProcessEnvironment(WithoutDisplay());
        Program.start(support::ProgramPath(),
                      {"--poll", "3", "--interval", "300", "--port",
                       QStringLiteral("modbus-tcp://127.0.0.1:%1").arg(Port)});
        QVERIFY(Server.waitForNewConnection(10000));
        // The socket belongs to Server, which deletes it.
        QTcpSocket* Client = Server.nextPendingConnection();
        QByteArray Pending;
        QByteArray Previous;
        int Answered = 0;
        // Ends after three answers, or when nothing arrives for 5 s or the program hangs up, so
        // that a failure cannot hang the test.
        while (Answered < 3 && Client->waitForReadyRead(5000)) {
            Pending += Client->readAll();
            // TCP keeps no message borders, so bytes are gathered until a whole request is there.
            // One is 12 bytes long: a header of 7 with the transaction id and the unit, then
            // function, start and count in 5.
            while (Pending.size() >= 12) {
                // The reply takes over the request's first four bytes, so it carries the same
                // transaction id. Its length 000d is 13: unit, function and byte count, then ten
                // bytes of data, where 0055 is 85 and 00ea is 234.
                const QByteArray Request = Pending.left(12);
                Pending.remove(0, 12);
                // The previous request's reply again, then this one's.
                QByteArray Reply = Request.left(4) + QByteArray::fromHex("000d0103") +
                                   QByteArray::fromHex(
                                       "0a0055"
                                       "00ea00eb00ec00ec");
                // Empty only for the first request, so three requests bring two late copies. Each
                // is sent ahead of the right answer, so a program that took the first reply to
                // arrive would judge the wrong one.
                if (!Previous.isEmpty()) {
                    Client->write(Previous);
                }
                Client->write(Reply);
                // No event loop runs here, and after the third answer nothing else would push the
                // bytes out.
                Client->flush();
                Previous = Reply;
                ++Answered;
            }
        }
        QVERIFY(Program.waitForFinished(10000));
        const QString Errors = QString::fromUtf8(Program.readAllStandardError());
        const QStringList Lines =
            QString::fromUtf8(Program.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // Late replies are no failure: the status stays 0.
        QCOMPARE(Program.exitCode(), 0);
        QCOMPARE(Lines.size(), 3);
        for (const QString& Line : Lines) {
            // All three exchanges must have their reading, the two that were met by a late copy
            // first included.
            QVERIFY2(Line.contains(" OK, ") && Line.contains("A 23.4"), qPrintable(Line));
        }
        // One note for each late copy, after the second and the third request.
        QCOMPARE(Errors.count("a reply to an earlier request"), 2);
    }
};

// The tests are handed to the shared runner, whose result is the exit status.
int main(int argc, char* argv[]) {
    return support::RunProgramTests<GatewayKindsTest>(argc, argv);
}

#include "gateway_kinds_test.moc"

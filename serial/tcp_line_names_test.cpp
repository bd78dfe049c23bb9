// The names of network devices: which names are gateways, how the window describes them, a
// name looked up.

#include "serial/tcp_line_fixture.h"

using namespace serial;
using namespace tcp_line_testing;

class TcpLineNamesTest : public TcpLineFixture {
    Q_OBJECT

private slots:
    // Each row streams its values in column order: input, host, port, plain form, refusal. An
    // accepted row leaves the refusal empty and a refused row fills it. Since the check chooses
    // its branch by that column alone, a refused row with an empty refusal would be tested as an
    // accepted one.
    void networkDeviceNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("plain");    // the name in its plain form, when accepted
        QTest::addColumn<QString>("refusal");  // part of the reason, when refused
        QTest::newRow("IPv4") << "tcp://10.0.0.5:4001"
                              << "10.0.0.5" << 4001 << "tcp://10.0.0.5:4001"
                              << "";
        QTest::newRow("a name") << "tcp://gateway-3.plant.example:502"
                                << "gateway-3.plant.example" << 502
                                << "tcp://gateway-3.plant.example:502"
                                << "";
        // The final dot marks a fully qualified name; it must survive in both the host and the
        // plain form.
        QTest::newRow("a name ending in the root's dot")
            << "tcp://gw.example.:502"
            << "gw.example." << 502 << "tcp://gw.example.:502"
            << "";
        QTest::newRow("one label") << "tcp://localhost:1"
                                   << "localhost" << 1 << "tcp://localhost:1"
                                   << "";
        // The brackets belong to the written form only: the host is held as ::1 and Name() puts
        // them back. 65535 is also the highest port accepted.
        QTest::newRow("IPv6") << "tcp://[::1]:65535"
                              << "::1" << 65535 << "tcp://[::1]:65535"
                              << "";
        QTest::newRow("IPv6 with a zone") << "tcp://[fe80::1%eth0]:502"
                                          << "fe80::1%eth0" << 502 << "tcp://[fe80::1%eth0]:502"
                                          << "";
        // The scheme matches in either case, and the plain form writes it in small letters.
        QTest::newRow("the scheme in capitals") << "TCP://10.0.0.5:4001"
                                                << "10.0.0.5" << 4001 << "tcp://10.0.0.5:4001"
                                                << "";
        // Read as octal, 0502 would be 322; the expected port is 502. The host keeps its zeros as
        // typed, while the plain form prints the port as a number and so loses its zero.
        QTest::newRow("leading zeros are decimal")
            << "tcp://010.000.000.005:0502"
            << "010.000.000.005" << 502 << "tcp://010.000.000.005:502"
            << "";

        QTest::newRow("a serial device") << "/dev/ttyUSB0"
                                         << "" << 0 << ""
                                         << "is written tcp://HOST:PORT";
        QTest::newRow("no port") << "tcp://10.0.0.5"
                                 << "" << 0 << ""
                                 << "no port";
        QTest::newRow("an empty port") << "tcp://10.0.0.5:"
                                       << "" << 0 << ""
                                       << "no port";
        QTest::newRow("no host") << "tcp://:502"
                                 << "" << 0 << ""
                                 << "no host";
        // Host and port are both absent here, and the missing port is the one reported.
        QTest::newRow("nothing at all") << "tcp://"
                                        << "" << 0 << ""
                                        << "no port";
        // With port 65536 in the next row this marks both ends of the range, one step outside
        // each.
        QTest::newRow("port 0") << "tcp://10.0.0.5:0"
                                << "" << 0 << ""
                                << "1 to 65535, not 0";
        QTest::newRow("port 65536") << "tcp://10.0.0.5:65536"
                                    << "" << 0 << ""
                                    << "1 to 65535, not 65536";
        // A sign is refused although the number after it is in range, so a lenient integer
        // conversion would fail this row.
        QTest::newRow("a signed port") << "tcp://10.0.0.5:+502"
                                       << "" << 0 << ""
                                       << "1 to 65535, not +502";
        QTest::newRow("a word for a port") << "tcp://gw:modbus"
                                           << "" << 0 << ""
                                           << "1 to 65535, not modbus";
        QTest::newRow("a path after the port") << "tcp://10.0.0.5:502/"
                                               << "" << 0 << ""
                                               << "1 to 65535, not 502/";
        // The two spaces in the expected text are intended: one belongs to the sentence, the other
        // is the blank quoted from the input.
        QTest::newRow("blanks") << "tcp://10.0.0.5: 502"
                                << "" << 0 << ""
                                << "1 to 65535, not  502";
        QTest::newRow("an IPv4 number too big") << "tcp://10.0.0.256:502"
                                                << "" << 0 << ""
                                                << "10.0.0.256 is not an IPv4 address";
        // Some address parsers take 10.0.5 as short for 10.0.0.5. Here a host made of numbers and
        // dots must have four parts, and is refused as an address, not as a host name.
        QTest::newRow("three numbers") << "tcp://10.0.5:502"
                                       << "" << 0 << ""
                                       << "10.0.5 is not an IPv4 address";
        // Without brackets the last colon is ambiguous, since 502 could be the port or the
        // address's last group.
        QTest::newRow("IPv6 without brackets") << "tcp://fe80::1:502"
                                               << "" << 0 << ""
                                               << "written in brackets";
        QTest::newRow("brackets around IPv4") << "tcp://[10.0.0.5]:502"
                                              << "" << 0 << ""
                                              << "10.0.0.5 is not an IPv6 address";
        QTest::newRow("an unclosed bracket") << "tcp://[::1:502"
                                             << "" << 0 << ""
                                             << "bracket of the IPv6 address is not closed";
        QTest::newRow("a bracket with no port") << "tcp://[::1]"
                                                << "" << 0 << ""
                                                << "no port";
        QTest::newRow("a blank in the name") << "tcp://gate way:502"
                                             << "" << 0 << ""
                                             << "gate way is not a host name";
        QTest::newRow("an underscore") << "tcp://gate_way:502"
                                       << "" << 0 << ""
                                       << "gate_way is not a host name";
        QTest::newRow("a hyphen at a label's end") << "tcp://gw-.example:502"
                                                   << "" << 0 << ""
                                                   << "gw-.example is not a host name";
        QTest::newRow("an empty label") << "tcp://gw..example:502"
                                        << "" << 0 << ""
                                        << "gw..example is not a host name";
        // One character over the 63 that DNS allows in a label; the whole name is only 72 long, so
        // the label alone is at fault.
        QTest::newRow("a label of 64") << "tcp://" + QString(64, 'a') + ".example:502"
                                       << "" << 0 << ""
                                       << "is not a host name";
        // Four times 62 letters and a dot is 252, and "ab" makes 254. Each label stays within 63,
        // so only the total length can cause the refusal.
        QTest::newRow("a name of 254") << "tcp://" + (QString(62, 'a') + '.').repeated(4) + "ab:502"
                                       << "" << 0 << ""
                                       << "longer than 253 characters";
        // The expected text shows the split at the last colon: 503 is the port and gw:502 is left
        // as the host.
        QTest::newRow("a second port") << "tcp://gw:502:503"
                                       << "" << 0 << ""
                                       << "gw:502 is not a host name";
        QTest::newRow("an address and a path") << "tcp://user@gw:502"
                                               << "" << 0 << ""
                                               << "user@gw is not a host name";
    }

    // For a refused row the host, port and plain columns are only fillers and are not compared.
    void networkDeviceNames() {
        QFETCH(QString, name);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, plain);
        QFETCH(QString, refusal);
        const ParsedNetworkDevice Parsed = ParseNetworkDevice(name);
        if (refusal.isEmpty()) {
            // Must come first: on failure QVERIFY2 leaves the function, so the lines below never
            // dereference an empty optional.
            QVERIFY2(Parsed.Device.has_value(), qPrintable(Parsed.Error));
            QCOMPARE(Parsed.Device->Host, host);
            QCOMPARE(int(Parsed.Device->Port), port);
            QCOMPARE(Parsed.Device->Name(), plain);
            QVERIFY(IsNetworkDevice(name));
        } else {
            QVERIFY(!Parsed.Device.has_value());
            // Only part of the sentence is matched, so its wording may change around that part; a
            // failure prints the whole reason.
            QVERIFY2(Parsed.Error.contains(refusal), qPrintable(Parsed.Error));
        }
    }

    // The gateway's speed note is checked by one word, but a serial device must have no note at
    // all.
    void namesAreDescribedForTheWindow() {
        QCOMPARE(DescribeDevice(1, "tcp://10.0.0.5:4001"), QString("Com1: tcp://10.0.0.5:4001"));
        QCOMPARE(DescribeDevice(2, "/dev/ttyUSB0"), QString("Com2: /dev/ttyUSB0"));
        QVERIFY(SpeedNote("tcp://10.0.0.5:4001").contains("gateway"));
        QCOMPARE(SpeedNote("/dev/ttyUSB0"), QString());
    }

    // A name is looked up at each connection.
    void aNameIsLookedUp() {
        PlayedGateway Gateway;
        MapTo(QStringLiteral("tcp://localhost:%1").arg(Gateway.Server.serverPort()));
        QVERIFY2(SendStep(*Port, 1), qPrintable(Port->OpenFailureText()));
        QCOMPARE(AwaitReply(*Port, 1), GoodReply);
    }
};

// Runs the slots under a QCoreApplication, so the tests need no display but still have an event
// loop for the sockets. The moc output is included below because the Q_OBJECT class is defined in
// a source file.
QTEST_GUILESS_MAIN(TcpLineNamesTest)

#include "tcp_line_names_test.moc"

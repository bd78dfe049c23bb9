// The scan on a real pseudo-terminal, against a device that answers only at its own address,
// speed and parity; and its plan, as a table.

#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "link/scan_plan.h"
#include "link/scanner.h"
#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "tests/support/scan_device.h"

using namespace exchange;
using support::ScanDevice;
using support::ScanDeviceSetup;

// QFETCH and QSignalSpy carry values inside QVariant, so the scan's types have to be known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(exchange::ScanFinding)
Q_DECLARE_METATYPE(exchange::ScanSummary)
Q_DECLARE_METATYPE(exchange::ScanTry)

namespace {

// Gives the lower-case letter in which the simulated device is set up and reports what it saw.
// Whatever is neither None nor Even comes out as 'o'.
char ParityLetter(ScanParity Parity) {
    return Parity == ScanParity::None ? 'n' : Parity == ScanParity::Even ? 'e' : 'o';
}

// Narrows speeds, parities and addresses, both ends of the range included, and leaves every other
// option at its default. Without a parity list all three parities are tried, which triples the
// number of tries: two speeds and six addresses make 2 × 6 × 3 = 36.
ScanOptions Narrowed(QList<int> Bauds, int First, int Last,
                     QList<ScanParity> Parities = {ScanParity::None, ScanParity::Even,
                                                   ScanParity::Odd}) {
    ScanOptions Options;
    Options.Bauds = Bauds;
    Options.Parities = Parities;
    Options.FirstAddress = First;
    Options.LastAddress = Last;
    return Options;
}

}  // namespace

// Every test runs over a pseudo-terminal: the port under test opens its device path, while a
// simulated device, where a test needs one, answers on the master end. The scans run on the event
// loop, so a test starts one and then waits for Finished.
class ScannerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<serial::PseudoTerminal> Cable;
    std::unique_ptr<serial::SerialPort> Port;

    // Runs a scan to its end; the findings and the summary.
    std::pair<QList<ScanFinding>, ScanSummary> Scan(const ScanOptions& Options) {
        // The scanner lives for this call alone. Its end also drops the two connections below,
        // whose lambdas refer to locals of this function.
        Scanner Scanning(*Port);
        QList<ScanFinding> Findings;
        std::optional<ScanSummary> Summary;
        // Both connections are made before Start, so that nothing the scan signals from its first
        // moment is missed.
        connect(&Scanning, &Scanner::Found, this, [&](const ScanFinding& F) { Findings << F; });
        connect(&Scanning, &Scanner::Finished, this, [&](const ScanSummary& S) { Summary = S; });
        // The empty result fails the calling test as well: each caller expects at least one
        // finding or a number of tries above zero.
        if (!Scanning.Start(Options)) {
            qWarning("%s", qPrintable(Port->OpenFailureText()));
            return {};
        }
        // The plan is read after Start, because the scanner gets its options only there. The time
        // limit grows with it: 18 tries at 9600 and 18 at 115200 have a floor of about 4113 ms,
        // which allows 5 × 4113 + 10000 = 30565 ms.
        const qint64 Floor = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 PlannedDuration(Scanning.Plan(), Options.Patient))
                                 .count();
        // Generous: the test is about what was tried, not how fast.
        const bool Done = QTest::qWaitFor([&] { return Summary.has_value(); }, 5 * Floor + 10000);
        // Reached when Finished never came within the limit. Summary is still empty then and must
        // not be dereferenced.
        if (!Done) {
            qWarning("the scan did not end");
            return {};
        }
        return {Findings, *Summary};
    }

private slots:
    // QtTest calls this before each test function, and again for each data row, so no port setting
    // or unread byte passes from one to the next. The terminal comes first because its device path
    // is needed for the mapping of port 1.
    void init() {
        Cable = std::make_unique<serial::PseudoTerminal>();
        Port = std::make_unique<serial::SerialPort>();
        Port->Ports().Map(1, Cable->DevicePath());
    }

    // The port goes first, while the terminal behind it still exists.
    void cleanup() {
        Port.reset();
        Cable.reset();
    }

    // Each row lists how the plan must begin. All entries but the last are the likely tries; the
    // last is where the sweep through the remaining tries starts, and the test relies on that
    // split.
    void planTriesTheLikelyFirst_data() {
        QTest::addColumn<int>("formAddress");
        QTest::addColumn<int>("formBaud");
        QTest::addColumn<QList<ScanTry>>("first");
        QTest::newRow("the form at its start values")
            << 1 << 4800
            << QList<ScanTry>{{4800, ScanParity::None, 1},
                              {9600, ScanParity::None, 1},
                              {4800, ScanParity::None, 2}};
        // The form's own speed leads here, and at each speed address 1 comes before the form's
        // address. The sweep then begins at 4800 with address 2, since address 1 has already been
        // tried at that speed. In the row above, the form's address is 1 itself, so only two
        // likely tries remain.
        QTest::newRow("the form at 9600, address 17")
            << 17 << 9600
            << QList<ScanTry>{{9600, ScanParity::None, 1},
                              {9600, ScanParity::None, 17},
                              {4800, ScanParity::None, 1},
                              {4800, ScanParity::None, 17},
                              {4800, ScanParity::None, 2}};
        // An address above 247 is left to the end of a setting in the sweep, but as the form's own
        // address it still belongs to the likely tries.
        QTest::newRow("the form at a reserved address")
            << 250 << 4800
            << QList<ScanTry>{{4800, ScanParity::None, 1},
                              {4800, ScanParity::None, 250},
                              {9600, ScanParity::None, 1},
                              {9600, ScanParity::None, 250},
                              {4800, ScanParity::None, 2}};
    }

    void planTriesTheLikelyFirst() {
        QFETCH(int, formAddress);
        QFETCH(int, formBaud);
        QFETCH(QList<ScanTry>, first);
        ScanOptions Options;
        Options.FormAddress = formAddress;
        Options.FormBaud = formBaud;
        const std::vector<ScanTry> Plan = PlanScan(Options);
        // Eight speeds, three parities and 255 addresses give 6120 tries whatever the form holds:
        // the likely tries are moved to the front, not added.
        QCOMPARE(Plan.size(), std::size_t(8 * 3 * 255));  // each once
        for (qsizetype At = 0; At < first.size(); ++At) {
            QCOMPARE(Plan[At], first[At]);
        }
        // The likely ones fit in the first second of the plan (worked out from the wire times,
        // not timed).
        const std::vector<ScanTry> Likely(Plan.begin(), Plan.begin() + (first.size() - 1));
        // For the form at 9600 and address 17 these are four tries: two of about 126.4 ms at 9600
        // and two of about 152.7 ms at 4800, some 558 ms together.
        const auto PlannedForLikely = PlannedDuration(Likely, false);
        const auto FirstSecond = std::chrono::seconds(1);
        QVERIFY(PlannedForLikely < FirstSecond);

        // Then every speed at 8N1, in the scan's order, before any try with a parity; then the
        // parities speed by speed; at each setting the reserved addresses last.
        const std::vector<int> Speeds = {4800, 9600, 19200, 38400, 2400, 1200, 57600, 115200};
        // Starts at the last entry of the row, the first try of the sweep. The likely tries before
        // it jump between speeds and would break the order checked below.
        std::size_t At = static_cast<std::size_t>(first.size()) - 1;
        int LastSpeedIndex = 0;
        bool WithParity = false;
        for (; At < Plan.size(); ++At) {
            // The first try with a parity opens the second pass, which goes through the speeds
            // from 4800 again. The speed index therefore has to start over, and does so this once.
            if (Plan[At].Parity != ScanParity::None && !WithParity) {
                WithParity = true;
                LastSpeedIndex = 0;
            }
            // Once a parity has been seen, a try without one may not follow.
            QVERIFY2(!WithParity || Plan[At].Parity != ScanParity::None,
                     qPrintable(QString::number(At)));
            const int SpeedIndex =
                int(std::find(Speeds.begin(), Speeds.end(), Plan[At].Baud) - Speeds.begin());
            // Equal is allowed, since many addresses, and in the second pass two parities, share
            // one speed. Going back to an earlier speed is not.
            QVERIFY(SpeedIndex >= LastSpeedIndex);
            LastSpeedIndex = SpeedIndex;
        }
        // Gives the zero-based place of a try in the plan, or the plan's size for a try that is
        // not in it.
        const auto Where = [&](ScanTry Try) {
            return std::find(Plan.begin(), Plan.end(), Try) - Plan.begin();
        };
        // 247 is the last ordinary Modbus address; 248 to 255 are reserved and close each setting.
        QVERIFY(Where({19200, ScanParity::None, 247}) < Where({19200, ScanParity::None, 248}));
        QVERIFY(Where({19200, ScanParity::None, 255}) < Where({38400, ScanParity::None, 1}));
        QVERIFY(Where({38400, ScanParity::None, 255}) < Where({2400, ScanParity::None, 1}));
        // The last speed without parity is finished before the first speed is tried with one.
        QVERIFY(Where({115200, ScanParity::None, 255}) < Where({4800, ScanParity::Even, 1}));
        // The second pass finishes both parities of a speed before it moves to the next.
        QVERIFY(Where({4800, ScanParity::Odd, 255}) < Where({9600, ScanParity::Even, 1}));
        // A device at 9600 8N1 is reached after the two speeds of the form at 8N1 alone.
        QCOMPARE(Where({9600, ScanParity::None, 255}), qsizetype(2 * 255 - 1));
    }

    // A gateway sets the line's speed and parity itself: one setting, the form's speed.
    void onAGatewayOnlyTheAddressesAreTried() {
        ScanOptions Options;
        Options.FormBaud = 9600;
        // Speeds and parities keep their defaults, so it is this switch alone that brings the plan
        // down from 6120 tries to the 255 addresses at one setting.
        Options.AddressesOnly = true;
        const std::vector<ScanTry> Plan = PlanScan(Options);
        QCOMPARE(Plan.size(), std::size_t(255));
        for (const ScanTry& Try : Plan) {
            QCOMPARE(Try.Baud, 9600);
            QCOMPARE(Try.Parity, ScanParity::None);
        }
    }

    void triesAreCountedInWords_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("words");
        // Only a count of one takes the singular; zero is written like the larger counts.
        QTest::newRow("one") << qint64(1) << "1 try";
        QTest::newRow("none") << qint64(0) << "0 tries";
        QTest::newRow("many") << qint64(765) << "765 tries";
    }

    void triesAreCountedInWords() {
        QFETCH(qint64, count);
        QFETCH(QString, words);
        QCOMPARE(TriesWords(count), words);
    }

    void planIsNarrowed_data() {
        QTest::addColumn<QString>("bauds");
        QTest::addColumn<QString>("addresses");
        QTest::addColumn<QString>("parities");
        QTest::addColumn<int>("tries");
        QTest::addColumn<ScanTry>("firstTry");
        // The number of tries is the product of the three lists: 2 speeds × 32 addresses × 3
        // parities = 192.
        QTest::newRow("as in the manual")
            << "9600,19200"
            << "1-32"
            << "none,even,odd" << 192 << ScanTry{9600, ScanParity::None, 1};
        QTest::newRow("one address") << "19200"
                                     << "17"
                                     << "even" << 1 << ScanTry{19200, ScanParity::Even, 17};
        // The texts name 115200 first, yet the plan begins with 4800: the order written does not
        // count. The parity may also be given by its letter. 2 speeds × 2 addresses × 1 parity
        // make 4 tries.
        QTest::newRow("speeds in the scan's order")
            << "115200,4800"
            << "5-6"
            << "n" << 4 << ScanTry{4800, ScanParity::None, 5};
        // 14400 is not among the eight speeds of the full plan, but it is accepted when asked for
        // by name: 1 × 2 × 1 = 2 tries.
        QTest::newRow("a speed the scan does not know")
            << "14400"
            << "1-2"
            << "o" << 2 << ScanTry{14400, ScanParity::Odd, 1};
    }

    void planIsNarrowed() {
        QFETCH(QString, bauds);
        QFETCH(QString, addresses);
        QFETCH(QString, parities);
        QFETCH(int, tries);
        QFETCH(ScanTry, firstTry);
        QString Error;
        ScanOptions Options;
        Options.Bauds = *ParseBaudList(bauds, &Error);
        const auto Range = ParseAddressRange(addresses, &Error);
        QVERIFY(Range);
        Options.FirstAddress = Range->first;
        Options.LastAddress = Range->second;
        Options.Parities = *ParseParityList(parities, &Error);
        // 17 lies outside the ranges 5-6 and 1-2. The counts and first tries of those rows show
        // that the form's address gets no try of its own when the range leaves it out.
        Options.FormAddress = 17;
        const std::vector<ScanTry> Plan = PlanScan(Options);
        QCOMPARE(int(Plan.size()), tries);
        QCOMPARE(Plan.front(), firstTry);
    }

    // Each text breaks one rule of the parser named by its kind. In the lists the fault stands
    // last, behind a valid entry, so one good part must not let the whole text through.
    void narrowingTextsAreChecked_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("no baud rate") << "baud"
                                      << "9600,fast";
        QTest::newRow("an odd speed") << "baud"
                                      << "9601";
        // Addresses start at 1: in Modbus, 0 is the broadcast address, which no device answers.
        QTest::newRow("address 0") << "address"
                                   << "0-5";
        // The range starts validly at 250, so its upper end has to be checked as well.
        QTest::newRow("past 255") << "address"
                                  << "250-256";
        QTest::newRow("backwards") << "address"
                                   << "32-1";
        QTest::newRow("two dashes") << "address"
                                    << "1-2-3";
        QTest::newRow("a word") << "address"
                                << "all";
        QTest::newRow("mark parity") << "parity"
                                     << "none,mark";
    }

    void narrowingTextsAreChecked() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QString Error;
        // Any kind other than "baud" and "address" goes to the parity parser.
        const bool Parsed = kind == "baud"      ? ParseBaudList(text, &Error).has_value()
                            : kind == "address" ? ParseAddressRange(text, &Error).has_value()
                                                : ParseParityList(text, &Error).has_value();
        QVERIFY(!Parsed);
        // The message has to quote the faulty part or the whole text. For "none,mark" naming
        // "mark" is enough; "1-2-3" has no comma, so its last part is the text itself.
        QVERIFY2(Error.contains(text.split(',').last()) || Error.contains(text), qPrintable(Error));
    }

    void tryWaitIsTheWireTimeAndTheTurnaround_data() {
        QTest::addColumn<int>("baud");
        QTest::addColumn<bool>("patient");
        QTest::addColumn<qint64>("microseconds");
        // 23 characters of 11 bits: 253 bits.
        QTest::newRow("9600") << 9600 << false << qint64(100'000 + 26'354);
        // 253 bits at 4800 baud take 52.708 ms, on top of a turnaround of 100 ms.
        QTest::newRow("4800") << 4800 << false << qint64(100'000 + 52'708);
        // Patience lengthens only the turnaround, from 100 to 500 ms; the wire time is still 253
        // bits at the line's speed, here 2.196 ms.
        QTest::newRow("115200, patient") << 115200 << true << qint64(500'000 + 2'196);
    }

    void tryWaitIsTheWireTimeAndTheTurnaround() {
        QFETCH(int, baud);
        QFETCH(bool, patient);
        QFETCH(qint64, microseconds);
        // The cast cuts off fractions of a microsecond: 253 / 4800 s is 52708.33 µs and is
        // compared as 52708.
        QCOMPARE(
            std::chrono::duration_cast<std::chrono::microseconds>(TryWait(baud, patient)).count(),
            microseconds);
    }

    // The form can poll a device only at 4800 or 9600 without parity. The row at 4800 fails on its
    // parity alone, and the exception row passes because a refusal is still an answer from the
    // device.
    void devicesAreFoundWhereTheyAnswer_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("baud");
        QTest::addColumn<QChar>("parity");
        QTest::addColumn<bool>("refuses");
        QTest::addColumn<bool>("formCanPoll");
        QTest::newRow("address 17 at 9600") << 17 << 9600 << QChar('n') << false << true;
        QTest::newRow("address 5 at 19200, even") << 5 << 19200 << QChar('e') << false << false;
        QTest::newRow("address 9 at 4800, odd") << 9 << 4800 << QChar('o') << false << false;
        QTest::newRow("an exception proves a device") << 3 << 9600 << QChar('n') << true << true;
    }

    void devicesAreFoundWhereTheyAnswer() {
        QFETCH(int, address);
        QFETCH(int, baud);
        QFETCH(QChar, parity);
        QFETCH(bool, refuses);
        QFETCH(bool, formCanPoll);
        ScanDeviceSetup Setup;
        Setup.Address = std::uint8_t(address);
        Setup.Baud = std::uint32_t(baud);
        Setup.Parity = parity.toLatin1();
        Setup.Refuses = refuses;
        ScanDevice Device(Cable->MasterFd(), Setup);

        const auto [Findings, Summary] =
            Scan(Narrowed({4800, 9600, 19200}, address - 1, address + 1));
        // 3 speeds × 3 parities × 3 addresses: all 27 are made, as a find does not end the scan
        // unless StopAtFirst is set.
        QCOMPARE(Summary.TriesMade, 3 * 3 * 3);
        QCOMPARE(Summary.DevicesFound, 1);
        QCOMPARE(Findings.size(), 1);
        const ScanFinding& Found = Findings.front();
        QCOMPARE(Found.What, ScanFinding::Kind::Reply);
        QCOMPARE(int(Found.Address), address);
        QCOMPARE(Found.Try.Baud, baud);
        QCOMPARE(ParityLetter(Found.Try.Parity), parity.toLatin1());
        QCOMPARE(Found.FormCanPoll(), formCanPoll);
        // The note has to be there exactly when the form cannot poll the device, so it is compared
        // with the same flag.
        QCOMPARE(FormNote(Found).isEmpty(), formCanPoll);
        QVERIFY(Found.ResponseMs > 0);
        if (refuses) {
            QCOMPARE(Found.Check.Verdict, modbus::ReplyVerdict::Exception);
            QVERIFY2(FindingWords(Found).startsWith("Exception 02"),
                     qPrintable(FindingWords(Found)));
        } else {
            QVERIFY(Found.Reply);
            // The register counts tenths: 234 is shown as 23.4.
            QCOMPARE(Found.Reply->PhaseA, 234);
            QVERIFY2(FindingWords(Found).contains("A 23.4 · B 23.5 · C 23.6 · Max 23.6"),
                     qPrintable(FindingWords(Found)));
        }
        // The device was asked for at nine settings, its neighbours too, and answered just once,
        // so the one finding did not come from dropping repeated replies.
        QCOMPARE(Device.Answered(), std::size_t(1));
    }

    // Told to stop at the first device, the scan ends with the try that found it: the tries
    // after it are not made, and the scan was not cancelled.
    void theFirstDeviceEndsTheScan() {
        ScanDeviceSetup Setup;
        Setup.Address = 3;
        Setup.Baud = 9600;
        ScanDevice Device(Cable->MasterFd(), Setup);
        ScanOptions Options = Narrowed({4800, 9600}, 1, 6);
        Options.StopAtFirst = true;
        const std::vector<ScanTry> Plan = PlanScan(Options);
        // The place of the matching try is looked up in the plan, so the test holds however the
        // plan orders its tries.
        const auto Found = std::find(Plan.begin(), Plan.end(), ScanTry{9600, ScanParity::None, 3});
        QVERIFY(Found != Plan.end());
        const auto [Findings, Summary] = Scan(Options);
        QCOMPARE(Findings.size(), 1);
        QCOMPARE(int(Findings.front().Address), 3);
        // The place counts from zero and the try that found the device counts as made, hence the
        // one added.
        QCOMPARE(Summary.TriesMade, int(Found - Plan.begin()) + 1);
        // Makes sure that tries were left over; otherwise a scan that ran to its end would pass
        // too.
        QVERIFY(Summary.TriesMade < Summary.TriesPlanned);
        QVERIFY(Summary.StoppedAtFirst);
        QVERIFY(!Summary.Cancelled);
    }

    // Nothing answers: every try is made, each at its own setting and address, in the plan's
    // order, and the scan reports its own floor.
    void aSilentPortIsTriedWhole() {
        ScanDeviceSetup Nowhere;
        Nowhere.Address = 200;  // outside the range
        ScanDevice Device(Cable->MasterFd(), Nowhere);
        // Two speeds, six addresses and the three default parities: 36 tries.
        const ScanOptions Options = Narrowed({9600, 115200}, 1, 6);
        const std::vector<ScanTry> Plan = PlanScan(Options);

        const auto [Findings, Summary] = Scan(Options);
        QVERIFY(Findings.isEmpty());
        QCOMPARE(Summary.TriesPlanned, int(Plan.size()));
        QCOMPARE(Summary.TriesMade, int(Plan.size()));
        QCOMPARE(Summary.DevicesFound, 0);
        QVERIFY(!Summary.Cancelled);
        QVERIFY(Summary.Failure.isEmpty());
        // 18 tries of 126.354 ms and 18 of 102.196 ms come to about 4113 ms. With every try made,
        // the floor of the tries and that of the plan must be the same.
        const qint64 Floor =
            std::chrono::duration_cast<std::chrono::milliseconds>(PlannedDuration(Plan, false))
                .count();
        QCOMPARE(Summary.PlannedMs, Floor);
        QCOMPARE(Summary.FloorMs, Floor);
        QVERIFY(Summary.ElapsedMs > 0);

        // What the device saw on its end shows that speed and parity were really set on the line
        // for each request, which the scanner's own signals could not prove.
        const std::vector<support::SeenRequest> Seen = Device.Seen();
        // A mismatch leaves the test here, so the loop below cannot index past the end of Seen.
        QCOMPARE(Seen.size(), Plan.size());
        for (std::size_t At = 0; At < Plan.size(); ++At) {
            QVERIFY(Seen[At].Whole);
            QCOMPARE(int(Seen[At].Baud), Plan[At].Baud);
            QCOMPARE(Seen[At].Parity, ParityLetter(Plan[At].Parity));
            QCOMPARE(Seen[At].Address, Plan[At].Address);
        }
        // Released: another port can have it.
        serial::SerialPort Other;
        Other.Ports().Map(1, Cable->DevicePath());
        QVERIFY2(Other.SetPortOpen(true), qPrintable(Other.OpenFailureText()));
    }

    void bytesThatMakeNoFrameAreNamed() {
        ScanDeviceSetup Setup;
        Setup.Address = 17;
        Setup.Baud = 9600;
        // At 4800 the device sends bytes that make no frame; at 9600, its own speed, it answers
        // properly.
        Setup.GarblesAt = 4800;
        ScanDevice Device(Cable->MasterFd(), Setup);

        const auto [Findings, Summary] = Scan(Narrowed({4800, 9600}, 16, 18, {ScanParity::None}));
        QCOMPARE(Summary.TriesMade, 6);
        // The garble is reported but not counted as a device, so two findings go with one device.
        QCOMPARE(Summary.DevicesFound, 1);
        QCOMPARE(Findings.size(), 2);  // one garble for the setting, not one for each try
        QCOMPARE(Findings[0].What, ScanFinding::Kind::Garbled);
        QVERIFY(!Findings[0].IsDevice());
        QCOMPARE(FindingWords(Findings[0]),
                 QString("something answers at 4800 8N1, garbled: another speed or parity?"));
        QCOMPARE(Findings[1].What, ScanFinding::Kind::Reply);
        QCOMPARE(Findings[1].Try.Baud, 9600);
    }

    // Behind an adapter that echoes every request, the device is found as the poller finds it,
    // its reply judged behind the echo, and the echo named; a try the device does not answer is
    // no finding, though its echo came. The device may take longer than the line's silence
    // after the echo: it has its whole turnaround.
    void aDeviceIsFoundBehindAnEcho_data() {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("refuses");
        QTest::newRow("a quick device") << 0 << false;
        // 80 ms is still within the 100 ms turnaround, so the reply has to be waited for although
        // the line has gone quiet after the echo.
        QTest::newRow("a device slower than the silence") << 80 << false;
        QTest::newRow("an exception behind the echo") << 0 << true;
    }

    void aDeviceIsFoundBehindAnEcho() {
        QFETCH(int, delayMs);
        QFETCH(bool, refuses);
        ScanDeviceSetup Setup;
        Setup.Address = 17;
        Setup.Baud = 9600;
        Setup.Echoes = true;
        Setup.DelayMs = delayMs;
        Setup.Refuses = refuses;
        ScanDevice Device(Cable->MasterFd(), Setup);

        const auto [Findings, Summary] = Scan(Narrowed({4800, 9600}, 16, 18, {ScanParity::None}));
        QCOMPARE(Summary.TriesMade, 6);
        // Six tries are made but only one is reported: an echo with nothing behind it must not
        // pass for a reply or a garble.
        QCOMPARE(Findings.size(), 1);
        QCOMPARE(Summary.DevicesFound, 1);
        const ScanFinding& Found = Findings.front();
        QCOMPARE(Found.What, ScanFinding::Kind::Reply);
        QCOMPARE(int(Found.Address), 17);
        QCOMPARE(Found.Try.Baud, 9600);
        QVERIFY(Found.Echo);
        if (refuses) {
            QCOMPARE(Found.Check.Verdict, modbus::ReplyVerdict::Exception);
            QVERIFY2(
                FindingWords(Found).startsWith("Exception 02: illegal data address (echo removed)"),
                qPrintable(FindingWords(Found)));
        } else {
            QCOMPARE(Found.Check.Verdict, modbus::ReplyVerdict::Good);
            QVERIFY(Found.Reply);
            QCOMPARE(Found.Reply->PhaseA, 234);
            QVERIFY2(FindingWords(Found).contains(" (echo removed): A 23.4 · B 23.5"),
                     qPrintable(FindingWords(Found)));
        }
    }

    // A device slower than the turnaround answers into the next try; its frame names it.
    void aLateReplyNamesItsDevice() {
        ScanDeviceSetup Setup;
        Setup.Address = 17;
        Setup.Baud = 9600;
        // A try at 9600 waits about 126 ms, so a reply after 160 ms misses its own try and arrives
        // while address 18 is being asked.
        Setup.DelayMs = 160;
        ScanDevice Device(Cable->MasterFd(), Setup);

        const auto [Findings, Summary] = Scan(Narrowed({9600}, 16, 19, {ScanParity::None}));
        QCOMPARE(Findings.size(), 1);
        QCOMPARE(Findings[0].What, ScanFinding::Kind::OtherAddress);
        QCOMPARE(int(Findings[0].Address), 17);
        // The finding keeps both addresses: Try holds the one being asked when the frame came,
        // Address the one in the frame. The late reply still counts as a device found.
        QCOMPARE(int(Findings[0].Try.Address), 18);
        QCOMPARE(Summary.DevicesFound, 1);

        // Patient, it is found at its own request.
        ScanOptions Patient = Narrowed({9600}, 16, 19, {ScanParity::None});
        // The wait grows to about 526 ms and the reply fits into the try that asked for it. This
        // second scan also runs on the port that the first one has released.
        Patient.Patient = true;
        const auto [Again, Second] = Scan(Patient);
        QCOMPARE(Again.size(), 1);
        QCOMPARE(Again[0].What, ScanFinding::Kind::Reply);
        QCOMPARE(int(Again[0].Try.Address), 17);
        // The time counts from the written request, so it includes the whole delay of the device.
        QVERIFY(Again[0].ResponseMs >= 160);
    }

    void cancelEndsAfterTheTryInFlight_data() {
        QTest::addColumn<int>("cancelAt");
        QTest::newRow("on hearing of the first try") << 0;
        QTest::newRow("on hearing of the sixth") << 5;
    }

    void cancelEndsAfterTheTryInFlight() {
        QFETCH(int, cancelAt);
        ScanDeviceSetup Nowhere;
        // Outside the scanned range, so each try waits its full time and none ends early.
        Nowhere.Address = 250;
        ScanDevice Device(Cable->MasterFd(), Nowhere);
        Scanner Scanning(*Port);
        std::optional<ScanSummary> Summary;
        connect(&Scanning, &Scanner::Trying, this, [&](int Index, int, const ScanTry&, qint64) {
            // Trying is signalled before the request goes out. Cancelling from inside it must
            // still let that try be made and judged, which is why one more than cancelAt is
            // expected below: 1 try for 0, 6 for 5.
            if (Index == cancelAt) {
                Scanning.Cancel();
            }
        });
        connect(&Scanning, &Scanner::Finished, this, [&](const ScanSummary& S) { Summary = S; });
        QVERIFY(Scanning.Start(Narrowed({9600}, 1, 247)));
        QVERIFY(QTest::qWaitFor([&] { return Summary.has_value(); }, 10000));
        QVERIFY(Summary->Cancelled);
        QCOMPARE(Summary->TriesMade, cancelAt + 1);
        // The plan is reported in full, 741 tries, although the scan was cut short.
        QCOMPARE(Summary->TriesPlanned, 3 * 247);
        QVERIFY(!Scanning.Running());
        QVERIFY(!Port->PortOpen());
        QTest::qWait(300);  // nothing more goes out
        // Counted on the device's side after the extra wait, this also catches a request sent
        // after Finished.
        QCOMPARE(Device.Requests(), std::size_t(cancelAt + 1));
    }

    // A device that answers ends its try at once; cancelled then, the scan stops in the pause
    // before the next.
    void cancelInThePauseAfterAReply() {
        ScanDeviceSetup Setup;
        // The first address of the only speed, so the first try finds it.
        Setup.Address = 1;
        Setup.Baud = 9600;
        ScanDevice Device(Cable->MasterFd(), Setup);
        Scanner Scanning(*Port);
        std::optional<ScanSummary> Summary;
        // The cancel comes while the finding is being reported; the device must still appear in
        // the summary.
        connect(&Scanning, &Scanner::Found, this, [&] { Scanning.Cancel(); });
        connect(&Scanning, &Scanner::Finished, this, [&](const ScanSummary& S) { Summary = S; });
        QVERIFY(Scanning.Start(Narrowed({9600}, 1, 50)));
        QVERIFY(QTest::qWaitFor([&] { return Summary.has_value(); }, 10000));
        QCOMPARE(Summary->TriesMade, 1);
        QCOMPARE(Summary->DevicesFound, 1);
        QVERIFY(Summary->Cancelled);
        QCOMPARE(Device.Requests(), std::size_t(1));
    }

    void aPortThatCannotBeOpenedIsNotScanned() {
        // Replaces the mapping made in init with a path that does not exist.
        Port->Ports().Map(1, "/dev/does-not-exist-ardelvane");
        Scanner Scanning(*Port);
        QSignalSpy Tries(&Scanning, &Scanner::Trying);
        QSignalSpy Ends(&Scanning, &Scanner::Finished);
        QVERIFY(!Scanning.Start(ScanOptions{}));
        QVERIFY2(Port->OpenFailureText().contains("No such device"),
                 qPrintable(Port->OpenFailureText()));
        // Runs the event loop for a moment, so that a signal sent late would be counted too.
        QTest::qWait(50);
        QCOMPARE(Tries.count(), 0);
        // A refused Start is the whole answer. Whoever starts a scan must not wait for Finished
        // after it.
        QCOMPARE(Ends.count(), 0);
    }

    void aLostPortEndsTheScan() {
        Scanner Scanning(*Port);
        std::optional<ScanSummary> Summary;
        connect(&Scanning, &Scanner::Trying, this, [&](int Index, int, const ScanTry&, qint64) {
            if (Index == 2) {
                // Closing the master end hangs up the line in the middle of the scan, just before
                // the third request. Nobody calls Cancel, so the scan has to notice the loss, end
                // by itself and give a reason.
                Cable->CloseMaster();
            }
        });
        connect(&Scanning, &Scanner::Finished, this, [&](const ScanSummary& S) { Summary = S; });
        QVERIFY(Scanning.Start(Narrowed({9600}, 1, 50)));
        QVERIFY(QTest::qWaitFor([&] { return Summary.has_value(); }, 10000));
        QVERIFY(!Summary->Failure.isEmpty());
        // 150 tries were planned, 50 for each parity; the scan has to stop within the first 50 and
        // not work through the rest on a dead line.
        QVERIFY(Summary->TriesMade < 50);
        QVERIFY(!Port->PortOpen());
    }
};

int main(int argc, char* argv[]) {
    // The scanner's timers and the waits of the tests need an event loop, but no window system.
    QCoreApplication App(argc, argv);
    ScannerTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "scanner_test.moc"

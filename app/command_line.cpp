/*
 * Turns the program's arguments into a filled Choices record, or into one line of error text.
 * CommandLine::Parse lets the Qt parser split the arguments, answers help and version, then runs
 * ParseReport, because later branches read what that stored. After that, one path takes over:
 * ParseProbe, ParseScan, a report from recordings, or the polling options, which end in
 * ParseHeadless. The helpers share Values and ErrorText, and checking stops at the first problem,
 * with its reason already in ErrorText. The two free functions at the end work on the raw argument
 * list and need no CommandLine object.
 */
#include "app/command_line.h"

#include <QDir>
#include <QFileInfo>
#include "link/gateway_probe.h"

#include <array>

#include "modbus/slave_address.h"
#include "serial/network_device.h"
#include "serial/port_map.h"

namespace app {

namespace {

// The options QGuiApplication and QApplication read from the command line; with one dash or two.
constexpr std::array QtOptionsWithValue = {"platform",
                                           "platformpluginpath",
                                           "platformtheme",
                                           "plugin",
                                           "qwindowgeometry",
                                           "qwindowicon",
                                           "qwindowtitle",
                                           "display",
                                           "geometry",
                                           "title",
                                           "name",
                                           "session",
                                           "style",
                                           "stylesheet",
                                           "qmljsdebugger"};
// These stand alone on the command line, so WithoutQtOptions drops just the argument itself. A
// name that takes a value belongs in the table above, or its value would be left behind as a stray
// argument.
constexpr std::array QtFlags = {"reverse", "widgetcount", "nograb",
                                "dograb",  "sync",        "testability"};

// The name of a Qt option in `Argument` ("-platform", "--style=fusion"), or an empty string.
QString QtOptionName(const QString& Argument) {
    // A bare "--" ends the options and is not one itself. An ordinary argument such as a file name
    // also gives the empty name, which matches no table entry.
    if (!Argument.startsWith(QLatin1Char('-')) || Argument == QLatin1String("--")) {
        return {};
    }
    // For "--style=fusion" two dashes are cut, leaving "style=fusion", and the text before the "="
    // is "style". Without an "=" indexOf gives -1, and left(-1) returns the whole name, so
    // "-platform" becomes "platform".
    QString Name = Argument.mid(Argument.startsWith(QLatin1String("--")) ? 2 : 1);
    Name = Name.left(Name.indexOf(QLatin1Char('=')));
    return Name;
}

// Two names of one file: the same path once made absolute and clean, or, for files there
// already, the same file behind links.
bool SameFile(const QString& One, const QString& Other) {
    // Relative names are resolved against the current directory, so the answer holds only as long
    // as that does not change.
    const QFileInfo First(One);
    const QFileInfo Second(Other);
    // Text alone decides here, so it works for files not created yet: "run.csv" and "./run.csv"
    // become the same clean absolute path.
    if (QDir::cleanPath(First.absoluteFilePath()) == QDir::cleanPath(Second.absoluteFilePath())) {
        return true;
    }
    // Both must exist before the canonical paths are compared: Qt gives an empty canonical path
    // for a missing file, so two different missing files would otherwise count as the same one.
    return First.exists() && Second.exists() &&
           First.canonicalFilePath() == Second.canonicalFilePath();
}

// Count is deduced from the table passed in, so one function serves both tables although their
// lengths differ. The comparison is exact and case-sensitive.
template <std::size_t Count>
bool Among(const QString& Name, const std::array<const char*, Count>& Names) {
    for (const char* Known : Names) {
        if (Name == QLatin1String(Known)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// An option built with a value name as its last argument, such as "path", takes a value; one
// without is a plain switch. Building an option does not make it known: it must also be added to
// Parser in the body below, or the parser reports it as unknown.
CommandLine::CommandLine()
    : HelpOption({QStringLiteral("h"), QStringLiteral("help")}, tr("Show this help and leave.")),
      VersionOption({QStringLiteral("v"), QStringLiteral("version")},
                    tr("Show the version and leave.")),
      Com1Option({QStringLiteral("com1")},
                 tr("Device that Com1 opens (default %1), or a network gateway as "
                    "tcp://HOST:PORT (RTU over TCP), modbus-tcp://HOST[:PORT] (Modbus TCP, port "
                    "502 unless given) or rfc2217://HOST:PORT (RFC 2217).")
                     .arg(serial::PortMap::DefaultDevice(1)),
                 tr("path")),
      Com2Option({QStringLiteral("com2")},
                 tr("Device that Com2 opens (default %1), or a network gateway as "
                    "tcp://HOST:PORT (RTU over TCP), modbus-tcp://HOST[:PORT] (Modbus TCP, port "
                    "502 unless given) or rfc2217://HOST:PORT (RFC 2217).")
                     .arg(serial::PortMap::DefaultDevice(2)),
                 tr("path")),
      DemoOption({QStringLiteral("demo")},
                 tr("Put a simulated device at address 1 on Com1 and start polling it.")),
      RecordOption({QStringLiteral("record")},
                   tr("Record every exchange to a CSV file: a new file gets a header, a "
                      "recording is appended to, any other file is refused."),
                   tr("file")),
      RotateOption({QStringLiteral("rotate")},
                   tr("With --record: go on in a new file every day at local midnight, every "
                      "hour, or before a row would take the file past a size in bytes (with k, M "
                      "or G: 50M)."),
                   tr("daily|hourly|size")),
      UnattendedOption({QStringLiteral("unattended")},
                       tr("Keep polling when the port is lost: no box, every tick tries the "
                          "port again (on by itself with --record).")),
      OnceOption({QStringLiteral("once")},
                 tr("Without a window: one exchange, printed on standard output.")),
      PollOption({QStringLiteral("poll")},
                 tr("Without a window: poll this many times (0: until stopped)."), tr("count")),
      PortOption({QStringLiteral("port")},
                 tr("Without a window: the device to poll (a path, a link, or a network "
                    "gateway as tcp://HOST:PORT, modbus-tcp://HOST[:PORT] or "
                    "rfc2217://HOST:PORT); default: the device of the port --use-com names."),
                 tr("path")),
      UseComOption({QStringLiteral("use-com")},
                   tr("Without a window: poll Com1 or Com2 (default 1)."), QStringLiteral("1|2")),
      BaudOption({QStringLiteral("baud")}, tr("Without a window: the speed (default 4800)."),
                 QStringLiteral("4800|9600")),
      AddressOption({QStringLiteral("address")},
                    tr("Without a window: the slave address, 1 to 255 (default 1)."),
                    tr("address")),
      IntervalOption({QStringLiteral("interval")},
                     tr("Without a window: milliseconds between requests (default 500)."),
                     tr("ms")),
      JsonOption({QStringLiteral("json")},
                 tr("Without a window: print JSON Lines instead of text.")),
      CaptureOption({QStringLiteral("capture")},
                    tr("Write every byte on the line to a pcap capture as it goes (link type 147, "
                       "for Wireshark as Modbus RTU): a new file gets a header, a capture of that "
                       "link type is appended to, any other file is refused."),
                    tr("file")),
      ScanOption({QStringLiteral("scan")},
                 tr("Without a window: look for a device on the port of --port, at every speed, "
                    "parity and address unless --baud (a list, such as 9600,19200), --address (a "
                    "range, such as 1-32) or --parity narrow it, and print a line for each that "
                    "answers.")),
      ParityOption({QStringLiteral("parity")},
                   tr("With --scan: the parities to try, of none, even and odd (default all)."),
                   tr("list")),
      PatientOption({QStringLiteral("patient")},
                    tr("With --scan: give each device 500 ms to answer instead of 100 ms.")),
      FirstOption({QStringLiteral("first")},
                  tr("With --scan: stop at the first device that answers.")),
      ReportOption({QStringLiteral("report")},
                   tr("Write a service report of the run to a PDF file when the run ends (also "
                      "when a signal ends it), or of the recordings of --from at once."),
                   tr("file.pdf")),
      FromOption({QStringLiteral("from")},
                 tr("With --report: make it from these recordings (the files of a rotation in "
                    "any order; the shell's heat-run*.csv) instead of polling."),
                 tr("file.csv")),
      LimitOption({QStringLiteral("limit")},
                  tr("With --report: count the time a reading spent above a limit, as a=, b=, "
                     "c= or max= a reading (max=95); may be given again."),
                  tr("reading=value")),
      TechnicianOption({QStringLiteral("technician")},
                       tr("With --report: the technician's name on the report."), tr("name")),
      RemarkOption({QStringLiteral("remark")},
                   tr("With --report: the technician's remarks on the report."), tr("text")),
      IdentifyOption({QStringLiteral("identify")},
                     tr("Without a window: ask the device at --address on --port its name (Read "
                        "Device Identification: vendor, product code, revision) and print it.")),
      ProbeOption({QStringLiteral("probe")},
                  tr("Without a window: tell which kind of network gateway answers at HOST:PORT "
                     "(RFC 2217, Modbus TCP, or RTU over TCP), asking --address (default 1), in "
                     "a few seconds."),
                  tr("host:port")) {
    Parser.setApplicationDescription(
        tr("Polls one Modbus RTU device for its status registers 0 to 4."));
    // One list, in the order --help shows them.
    Parser.addOptions({HelpOption,   VersionOption, Com1Option,       Com2Option,    DemoOption,
                       RecordOption, RotateOption,  UnattendedOption, OnceOption,    PollOption,
                       PortOption,   UseComOption,  BaudOption,       AddressOption, IntervalOption,
                       JsonOption,   CaptureOption, ScanOption,       ParityOption,  PatientOption,
                       FirstOption});
    // The parser lists options in the order they were added, so these follow the list above in the
    // help text.
    Parser.addOptions({ReportOption, FromOption, LimitOption, TechnicianOption, RemarkOption});
    Parser.addOption(IdentifyOption);
    Parser.addOption(ProbeOption);
}

// The order of the checks matters. Help and version come before the program's own rules, so
// "--help --poll x" still shows the help, while an option the parser does not know is an error
// even beside --help. After UsageError, Values may be partly filled, so Chosen() is meant to be
// read only after Run.
CommandLine::Outcome CommandLine::Parse(const QStringList& Arguments) {
    ErrorText.clear();
    // Puts every choice back to its default (Baud 4800, Address 1, no Record), so that a second
    // Parse on the same object carries nothing over from the first.
    Values = {};
    // parse() only reports failure, such as an unknown option or a missing value. Unlike
    // process(), it neither prints nor ends the program, so the caller decides what to do.
    if (!Parser.parse(Arguments)) {
        ErrorText = Parser.errorText();
        return Outcome::UsageError;
    }
    if (Parser.isSet(HelpOption)) {
        return Outcome::ShowHelp;
    }
    if (Parser.isSet(VersionOption)) {
        return Outcome::ShowVersion;
    }
    // A shell's glob after --from gives the rest of the files as arguments of their own.
    if (!Parser.positionalArguments().isEmpty() && !Parser.isSet(FromOption)) {
        ErrorText = tr("unexpected argument %1").arg(Parser.positionalArguments().front());
        return Outcome::UsageError;
    }
    // Must run before the branches below: the scan branch tests Values.Report and the recordings
    // branch tests Values.From, both of which are filled here.
    if (!ParseReport()) {
        return Outcome::UsageError;
    }
    // Tested before --scan so that the two together reach ParseProbe, which names --scan as the
    // option to drop.
    if (Parser.isSet(ProbeOption)) {
        return ParseProbe();
    }
    if (Parser.isSet(ScanOption)) {
        if (Values.Report) {
            ErrorText = tr("--report is of a run that polls; drop --scan");
            return Outcome::UsageError;
        }
        return ParseScan();
    }
    // ParseReport has already refused empty names and a --from without --report, so a list with
    // entries here means exactly that --from was given.
    if (!Values.From.isEmpty()) {
        for (const QCommandLineOption* Polling :
             {&Com1Option, &Com2Option, &DemoOption, &RecordOption, &RotateOption,
              &UnattendedOption, &OnceOption, &PollOption, &PortOption, &UseComOption, &BaudOption,
              &AddressOption, &IntervalOption, &JsonOption, &CaptureOption, &ParityOption,
              &PatientOption}) {
            // Options that would have no effect on a report of recordings are refused rather than
            // ignored, so the user learns that no polling takes place.
            if (Parser.isSet(*Polling)) {
                ErrorText = tr("--from makes a report of recordings, without polling; drop --%1")
                                .arg(Polling->names().front());
                return Outcome::UsageError;
            }
        }
        // Leaves before the polling options are read: Values then holds the report's choices, with
        // the defaults for the rest.
        return Outcome::Run;
    }
    // --scan has returned above, so any of these options found here was given without it.
    for (const QCommandLineOption* Scanning : {&ParityOption, &PatientOption, &FirstOption}) {
        if (Parser.isSet(*Scanning)) {
            ErrorText = tr("--%1 goes with --scan").arg(Scanning->names().front());
            return Outcome::UsageError;
        }
    }
    if (Parser.isSet(DemoOption) && Parser.isSet(Com1Option)) {
        ErrorText = tr("--demo puts the simulated device on Com1; drop --com1");
        return Outcome::UsageError;
    }
    // "--com1=" would otherwise mean Com1's own device, and "--record=" a file without a name.
    for (const QCommandLineOption* Named : {&Com1Option, &Com2Option, &RecordOption}) {
        if (Parser.isSet(*Named) && Parser.value(*Named).isEmpty()) {
            ErrorText = tr("--%1 needs a value that is not empty").arg(Named->names().front());
            return Outcome::UsageError;
        }
    }
    // Without --rotate, Values.Rotate keeps the value a default-built Rotation has.
    if (Parser.isSet(RotateOption)) {
        if (!Parser.isSet(RecordOption)) {
            ErrorText =
                tr("--rotate says when a recording goes on in a new file; give --record too");
            return Outcome::UsageError;
        }
        const std::optional<recorder::Rotation> Rotate =
            recorder::ParseRotation(Parser.value(RotateOption));
        if (!Rotate) {
            ErrorText = tr("--rotate takes daily, hourly or a size in bytes such as 50M, not "
                           "\"%1\"")
                            .arg(Parser.value(RotateOption));
            return Outcome::UsageError;
        }
        Values.Rotate = *Rotate;
    }
    // Neither option has a default value, so the parser returns an empty string for one not given,
    // which Choices takes to mean the port's own device.
    Values.Com1 = Parser.value(Com1Option);
    Values.Com2 = Parser.value(Com2Option);
    // The second name is checked only when the first is good, so ErrorText speaks of the first
    // wrong one.
    if (!NetworkNameIsGood(QStringLiteral("--com1"), Values.Com1) ||
        !NetworkNameIsGood(QStringLiteral("--com2"), Values.Com2)) {
        return Outcome::UsageError;
    }
    Values.Demo = Parser.isSet(DemoOption);
    Values.Unattended = Parser.isSet(UnattendedOption);
    // Record stays without a value unless the option was given, and the loop above has already
    // refused an empty name. A value here is therefore a file name.
    if (Parser.isSet(RecordOption)) {
        Values.Record = Parser.value(RecordOption);
    }
    if (Parser.isSet(CaptureOption)) {
        if (Parser.value(CaptureOption).isEmpty()) {
            ErrorText = tr("--capture needs the name of a file");
            return Outcome::UsageError;
        }
        Values.Capture = Parser.value(CaptureOption);
    }
    // Checked before either file is touched: each would refuse the other's header, after the
    // first had written its own.
    if (Values.Record && Values.Capture && SameFile(*Values.Record, *Values.Capture)) {
        ErrorText = tr("--record and --capture name the same file, %1; give each its own")
                        .arg(*Values.Capture);
        return Outcome::UsageError;
    }
    // Comes last because ParseHeadless reads Values.Demo, set above. For a run with a window it
    // returns true and changes nothing, unless it finds an option that needs a windowless mode.
    return ParseHeadless() ? Outcome::Run : Outcome::UsageError;
}

// A gateway's name is checked here, where a typing error is one line and status 2, rather than at
// the first send, where it would be a hardware fault.
bool CommandLine::NetworkNameIsGood(const QString& Option, const QString& Device) {
    // Names that are not of a network form pass unchecked: whether a local device exists is not
    // tested while parsing.
    if (!serial::IsNetworkDevice(Device)) {
        return true;
    }
    const serial::ParsedNetworkDevice Parsed = serial::ParseNetworkDevice(Device);
    if (!Parsed.Device) {
        // The arg() with several strings fills all the places in one pass, so a "%1" inside the
        // device name typed by the user is not replaced in its turn.
        ErrorText = tr("%1 %2: %3").arg(Option, Device, Parsed.Error);
        return false;
    }
    return true;
}

// Relies on Parse having run the parser and set Values.Demo. --once, --poll and --identify each
// select a run without a window; the remaining options here only adjust such a run.
bool CommandLine::ParseHeadless() {
    const bool Once = Parser.isSet(OnceOption);
    const bool Poll = Parser.isSet(PollOption);
    const bool Identify = Parser.isSet(IdentifyOption);
    if (Identify) {
        // --once and --poll are in this list, so past the loop --identify excludes both, and the
        // branches below can treat the three modes as separate.
        for (const QCommandLineOption* Other :
             {&OnceOption, &PollOption, &IntervalOption, &RecordOption, &CaptureOption}) {
            if (Parser.isSet(*Other)) {
                ErrorText = tr("--identify asks the device its name once; drop --%1")
                                .arg(Other->names().front());
                return false;
            }
        }
    }
    const QList<const QCommandLineOption*> Modifiers = {&PortOption,    &UseComOption,
                                                        &BaudOption,    &AddressOption,
                                                        &IntervalOption, &JsonOption};
    // With no mode chosen the run has a window, where these options would do nothing. They are
    // refused so that, for example, --baud 9600 alone is not silently ignored.
    if (!Once && !Poll && !Identify) {
        for (const QCommandLineOption* Option : Modifiers) {
            if (Parser.isSet(*Option)) {
                ErrorText = tr("--%1 goes with --once or --poll").arg(Option->names().front());
                return false;
            }
        }
        return true;
    }
    if (Once && Poll) {
        ErrorText = tr("--once and --poll exclude each other");
        return false;
    }
    if (Values.Demo) {
        ErrorText = tr("--demo needs the window; drop --once or --poll");
        return false;
    }
    // toInt writes this flag at every call, so --poll and --interval can share it.
    bool Number = true;
    if (Poll) {
        const int Count = Parser.value(PollOption).toInt(&Number);
        // The flag is needed as well as the count: "abc" and a number too big for an int both give
        // 0, which would otherwise pass for --poll 0, polling until stopped.
        if (!Number || Count < 0) {
            ErrorText = tr("--poll takes a count of 0 or more, not %1").arg(Parser.value(PollOption));
            return false;
        }
        Values.Exchanges = Count;
    } else if (Identify) {
        Values.Identify = true;
    } else {
        // Only --once can lead here, so it is the same as --poll 1: both leave Exchanges at 1.
        Values.Exchanges = 1;
    }
    if (Parser.isSet(PortOption)) {
        Values.Port = Parser.value(PortOption);
        // An empty Port in Values means the port that UseCom maps, so "--port=" would quietly poll
        // another device than the user meant to name.
        if (Values.Port.isEmpty()) {
            ErrorText = tr("--port needs a device");
            return false;
        }
        if (!NetworkNameIsGood(QStringLiteral("--port"), Values.Port)) {
            return false;
        }
    }
    if (Parser.isSet(UseComOption)) {
        const QString Com = Parser.value(UseComOption);
        // The text is compared before it is converted, so toInt below cannot fail, and forms such
        // as "01" are refused.
        if (Com != QLatin1String("1") && Com != QLatin1String("2")) {
            ErrorText = tr("--use-com takes 1 or 2, not %1").arg(Com);
            return false;
        }
        Values.UseCom = Com.toInt();
    }
    if (Parser.isSet(BaudOption)) {
        const QString Baud = Parser.value(BaudOption);
        // Polling takes exactly these two speeds; the list form of --baud, such as 9600,19200, is
        // read only by ParseScan.
        if (Baud != QLatin1String("4800") && Baud != QLatin1String("9600")) {
            ErrorText = tr("--baud takes 4800 or 9600, not %1").arg(Baud);
            return false;
        }
        Values.Baud = Baud.toInt();
    }
    if (Parser.isSet(AddressOption)) {
        // The form's own rules: a number, rounded half to even, within 1 to 255.
        const modbus::AddressCheck Address =
            modbus::CheckAddressText(Parser.value(AddressOption).toStdString(), '.');
        if (Address.Result != modbus::AddressCheck::Verdict::Valid) {
            ErrorText = tr("--address takes a number from 1 to 255, not %1")
                            .arg(Parser.value(AddressOption));
            return false;
        }
        Values.Address = Address.Address;
    }
    if (Parser.isSet(IntervalOption)) {
        const int Interval = Parser.value(IntervalOption).toInt(&Number);
        // 0 is refused, unlike for --poll: the shortest interval is 1 ms. Text that is no number,
        // or too big for an int, clears the flag and is refused too.
        if (!Number || Interval < 1) {
            ErrorText = tr("--interval takes milliseconds, 1 or more, not %1")
                            .arg(Parser.value(IntervalOption));
            return false;
        }
        Values.IntervalMs = Interval;
    }
    Values.Json = Parser.isSet(JsonOption);
    return true;
}

// Parse comes here before it reads the ports and the recording options, so those given beside
// --probe must be refused here or they would be dropped without a word.
CommandLine::Outcome CommandLine::ParseProbe() {
    for (const QCommandLineOption* Other :
         {&Com1Option, &Com2Option, &DemoOption, &RecordOption, &RotateOption, &UnattendedOption,
          &OnceOption, &PollOption, &PortOption, &UseComOption, &BaudOption, &IntervalOption,
          &CaptureOption, &ScanOption, &ParityOption, &PatientOption, &IdentifyOption}) {
        if (Parser.isSet(*Other)) {
            ErrorText =
                tr("--probe asks the gateway it names; drop --%1").arg(Other->names().front());
            return Outcome::UsageError;
        }
    }
    QString Problem;
    // Only the verdict of ParseTarget is used. Values.Probe keeps the text as typed, so whoever
    // runs the probe has to split host and port again.
    if (!exchange::GatewayProbe::ParseTarget(Parser.value(ProbeOption), &Problem)) {
        ErrorText = tr("--probe %1: %2").arg(Parser.value(ProbeOption), Problem);
        return Outcome::UsageError;
    }
    Values.Probe = Parser.value(ProbeOption);
    // One address, checked as for polling, not the range that ParseScan accepts. Without the
    // option, Values.Address keeps its default of 1.
    if (Parser.isSet(AddressOption)) {
        const modbus::AddressCheck Address =
            modbus::CheckAddressText(Parser.value(AddressOption).toStdString(), '.');
        if (Address.Result != modbus::AddressCheck::Verdict::Valid) {
            ErrorText = tr("--address takes a number from 1 to 255, not %1")
                            .arg(Parser.value(AddressOption));
            return Outcome::UsageError;
        }
        Values.Address = Address.Address;
    }
    Values.Json = Parser.isSet(JsonOption);
    return Outcome::Run;
}

CommandLine::Outcome CommandLine::ParseScan() {
    for (const QCommandLineOption* Other :
         {&Com1Option, &Com2Option, &DemoOption, &RecordOption, &RotateOption, &UnattendedOption,
          &OnceOption, &PollOption, &UseComOption, &IntervalOption, &CaptureOption}) {
        if (Parser.isSet(*Other)) {
            ErrorText = tr("--scan searches the port of --port; drop --%1")
                            .arg(Other->names().front());
            return Outcome::UsageError;
        }
    }
    ScanRequest Scan;
    Scan.Port = Parser.value(PortOption);
    // A search has no fallback to Com1 or Com2, as --use-com is refused above, so the port must be
    // named.
    if (Scan.Port.isEmpty()) {
        ErrorText = tr("--scan needs the port to search: --port PATH");
        return Outcome::UsageError;
    }
    if (!NetworkNameIsGood(QStringLiteral("--port"), Scan.Port)) {
        return Outcome::UsageError;
    }
    // A gateway sets the line's speed and parity itself: only the addresses can be tried. An
    // RFC 2217 server sets its line as asked, so that every setting is tried as on a local port.
    Scan.Options.AddressesOnly = serial::GatewaySetsTheLine(Scan.Port);
    for (const QCommandLineOption* Line : {&BaudOption, &ParityOption}) {
        // With such a gateway --baud or --parity could have no effect, so giving one is an error.
        // --address is still allowed, since addresses are all that is left to try.
        if (Scan.Options.AddressesOnly && Parser.isSet(*Line)) {
            ErrorText = tr("%1 is a network gateway, which sets the line's speed and parity "
                           "itself; drop --%2")
                            .arg(Scan.Port, Line->names().front());
            return Outcome::UsageError;
        }
    }
    // Shared by the three parsers below; each failure returns at once, so the text always belongs
    // to the option named in front of it.
    QString Problem;
    if (Parser.isSet(BaudOption)) {
        // Without --baud, Bauds keeps the default of ScanOptions; the same goes for the address
        // range and the parities below.
        const std::optional<QList<int>> Bauds =
            exchange::ParseBaudList(Parser.value(BaudOption), &Problem);
        if (!Bauds) {
            ErrorText = QStringLiteral("--baud: ") + Problem;
            return Outcome::UsageError;
        }
        Scan.Options.Bauds = *Bauds;
    }
    if (Parser.isSet(AddressOption)) {
        const std::optional<std::pair<int, int>> Range =
            exchange::ParseAddressRange(Parser.value(AddressOption), &Problem);
        if (!Range) {
            ErrorText = QStringLiteral("--address: ") + Problem;
            return Outcome::UsageError;
        }
        // Both ends of the range are stored: "1-32", the form the help text gives, is meant to
        // search from FirstAddress 1 to LastAddress 32.
        Scan.Options.FirstAddress = Range->first;
        Scan.Options.LastAddress = Range->second;
    }
    if (Parser.isSet(ParityOption)) {
        const std::optional<QList<exchange::ScanParity>> Parities =
            exchange::ParseParityList(Parser.value(ParityOption), &Problem);
        if (!Parities) {
            ErrorText = QStringLiteral("--parity: ") + Problem;
            return Outcome::UsageError;
        }
        Scan.Options.Parities = *Parities;
    }
    // The scan carries its own Json flag; Values.Json stays false on this path, so code that
    // prints scan results must read the one in the request.
    Scan.Json = Parser.isSet(JsonOption);
    Scan.Options.Patient = Parser.isSet(PatientOption);
    Scan.Options.StopAtFirst = Parser.isSet(FirstOption);
    Values.Scan = Scan;
    return Outcome::Run;
}

// Runs for every mode, before Parse picks one. Without --report it changes nothing, but refuses
// the options that only describe a report.
bool CommandLine::ParseReport() {
    if (!Parser.isSet(ReportOption)) {
        for (const QCommandLineOption* Detail :
             {&FromOption, &LimitOption, &TechnicianOption, &RemarkOption}) {
            if (Parser.isSet(*Detail)) {
                ErrorText = tr("--%1 goes with --report").arg(Detail->names().front());
                return false;
            }
        }
        return true;
    }
    if (Parser.value(ReportOption).isEmpty()) {
        ErrorText = tr("--report needs the name of a file");
        return false;
    }
    Values.Report = Parser.value(ReportOption);
    if (Parser.isSet(FromOption)) {
        // For "--from heat-run1.csv heat-run2.csv", as a shell expands a pattern, the parser takes
        // the first name as the option's value and the second as a positional argument. Joining
        // the two lists gives both files, and a repeated --from adds its own value.
        Values.From = Parser.values(FromOption) + Parser.positionalArguments();
        // A null QString compares equal to an empty one, so this also finds the empty name that
        // "--from=" gives.
        if (Values.From.contains(QString())) {
            ErrorText = tr("--from needs the names of recordings");
            return false;
        }
    }
    // Every --limit is read in the order given, with the same Values.Limits passed each time. The
    // first bad one ends the loop with its reason.
    for (const QString& Limit : Parser.values(LimitOption)) {
        QString Why;
        if (!report::ParseLimit(Limit, Values.Limits, &Why)) {
            ErrorText = tr("--limit: %1").arg(Why);
            return false;
        }
    }
    Values.Technician = Parser.value(TechnicianOption);
    Values.Remark = Parser.value(RemarkOption);
    return true;
}

QString CommandLine::HelpText() const {
    return Parser.helpText();
}

// ["app", "-platform", "offscreen", "--demo", "--style=fusion"] becomes ["app", "--demo"]: the
// value after -platform goes with it, while --style carries its value in the same argument. An
// option of the program's own must not share a name with either table, or it would vanish here
// before the parser saw it.
QStringList WithoutQtOptions(const QStringList& Arguments) {
    QStringList Ours;
    for (qsizetype Index = 0; Index < Arguments.size(); ++Index) {
        const QString& Argument = Arguments[Index];
        // The "--" is kept along with what follows, so that the parser also treats the rest as
        // plain arguments.
        if (Index > 0 && Argument == QLatin1String("--")) {
            Ours += Arguments.mid(Index);  // after "--" nothing is an option
            break;
        }
        // The first entry is the program's name and is kept whatever it looks like, since the
        // parser expects it there.
        const QString Name = Index > 0 ? QtOptionName(Argument) : QString();
        if (Among(Name, QtOptionsWithValue)) {
            // The next argument is skipped unseen, even if it starts with a dash. When the option
            // comes last, the index just passes the end and the loop stops.
            if (!Argument.contains(QLatin1Char('='))) {
                ++Index;  // the value is the next argument
            }
            continue;
        }
        if (Among(Name, QtFlags)) {
            continue;
        }
        Ours += Argument;
    }
    return Ours;
}

// The last occurrence wins: for "-platform xcb --platform=offscreen" the answer is "offscreen".
// `Name` comes without dashes and should be an option that takes a value, since for a flag the
// argument after it would be returned.
QString QtOptionValue(const QStringList& Arguments, const QString& Name) {
    QString Value;
    for (qsizetype Index = 1; Index < Arguments.size(); ++Index) {
        const QString& Argument = Arguments[Index];
        if (Argument == QLatin1String("--")) {
            break;
        }
        if (QtOptionName(Argument) != Name) {
            continue;
        }
        const qsizetype Equals = Argument.indexOf(QLatin1Char('='));
        if (Equals >= 0) {
            // Only the first "=" separates name from value, so a value may contain more of them:
            // "--title=a=b" gives "a=b".
            Value = Argument.mid(Equals + 1);
        } else if (Index + 1 < Arguments.size()) {
            // Moves past the value so that it is not examined as an option. An option at the very
            // end, with nothing after it, leaves Value as it was.
            Value = Arguments[++Index];
        }
    }
    return Value;
}

}  // namespace app

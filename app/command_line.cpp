#include "app/command_line.h"

#include <array>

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
constexpr std::array QtFlags = {"reverse", "widgetcount", "nograb",
                                "dograb",  "sync",        "testability"};

// The name of a Qt option in `Argument` ("-platform", "--style=fusion"), or an empty string.
QString QtOptionName(const QString& Argument) {
    if (!Argument.startsWith(QLatin1Char('-')) || Argument == QLatin1String("--")) {
        return {};
    }
    QString Name = Argument.mid(Argument.startsWith(QLatin1String("--")) ? 2 : 1);
    Name = Name.left(Name.indexOf(QLatin1Char('=')));
    return Name;
}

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

CommandLine::CommandLine()
    : HelpOption({QStringLiteral("h"), QStringLiteral("help")}, tr("Show this help and leave.")),
      VersionOption({QStringLiteral("v"), QStringLiteral("version")},
                    tr("Show the version and leave.")),
      Com1Option({QStringLiteral("com1")},
                 tr("Device that Com1 opens (default %1).").arg(serial::PortMap::DefaultDevice(1)),
                 tr("path")),
      Com2Option({QStringLiteral("com2")},
                 tr("Device that Com2 opens (default %1).").arg(serial::PortMap::DefaultDevice(2)),
                 tr("path")),
      DemoOption({QStringLiteral("demo")},
                 tr("Put a simulated device at address 1 on Com1 and start polling it.")),
      RecordOption({QStringLiteral("record")},
                   tr("Record every exchange to a CSV file: a new file gets a header, a "
                      "recording is appended to, any other file is refused."),
                   tr("file")),
      ScanOption({QStringLiteral("scan")},
                 tr("Without a window: look for a device on the port of --port, at every speed, "
                    "parity and address unless narrowed, and print a line for each that "
                    "answers.")),
      PortOption({QStringLiteral("port")}, tr("The device to scan (with --scan)."), tr("path")),
      BaudOption({QStringLiteral("baud")},
                 tr("The speeds to try, such as 9600,19200 (with --scan; default all of %1).")
                     .arg(QStringLiteral("4800,9600,19200,2400,1200,38400,57600,115200")),
                 tr("list")),
      AddressOption({QStringLiteral("address")},
                    tr("The addresses to try, such as 1-32 or 17 (with --scan; default 1-255)."),
                    tr("range")),
      ParityOption({QStringLiteral("parity")},
                   tr("The parities to try, of none, even and odd (with --scan; default all)."),
                   tr("list")),
      JsonOption({QStringLiteral("json")},
                 tr("Print JSON Lines, one object for each device found (with --scan).")),
      PatientOption({QStringLiteral("patient")},
                    tr("Give each device 500 ms to answer instead of 100 ms (with --scan).")) {
    Parser.setApplicationDescription(
        tr("Polls one Modbus RTU device for its status registers 0 to 4."));
    // One list, in the order --help shows them.
    Parser.addOptions({HelpOption, VersionOption, Com1Option, Com2Option, DemoOption, RecordOption,
                       ScanOption, PortOption, BaudOption, AddressOption, ParityOption, JsonOption,
                       PatientOption});
}

CommandLine::Outcome CommandLine::Parse(const QStringList& Arguments) {
    ErrorText.clear();
    Values = {};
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
    if (!Parser.positionalArguments().isEmpty()) {
        ErrorText = tr("unexpected argument %1").arg(Parser.positionalArguments().front());
        return Outcome::UsageError;
    }
    if (Parser.isSet(ScanOption)) {
        return ParseScan();
    }
    for (const QCommandLineOption* Scanning :
         {&PortOption, &BaudOption, &AddressOption, &ParityOption, &JsonOption, &PatientOption}) {
        if (Parser.isSet(*Scanning)) {
            ErrorText = tr("--%1 goes with --scan").arg(Scanning->names().front());
            return Outcome::UsageError;
        }
    }
    if (Parser.isSet(DemoOption) && Parser.isSet(Com1Option)) {
        ErrorText = tr("--demo puts the simulated device on Com1; drop --com1");
        return Outcome::UsageError;
    }
    Values.Com1 = Parser.value(Com1Option);
    Values.Com2 = Parser.value(Com2Option);
    Values.Demo = Parser.isSet(DemoOption);
    if (Parser.isSet(RecordOption)) {
        Values.Record = Parser.value(RecordOption);
    }
    return Outcome::Run;
}

CommandLine::Outcome CommandLine::ParseScan() {
    for (const QCommandLineOption* Window :
         {&Com1Option, &Com2Option, &DemoOption, &RecordOption}) {
        if (Parser.isSet(*Window)) {
            ErrorText =
                tr("--scan searches the port of --port; drop --%1").arg(Window->names().front());
            return Outcome::UsageError;
        }
    }
    ScanRequest Scan;
    Scan.Port = Parser.value(PortOption);
    if (Scan.Port.isEmpty()) {
        ErrorText = tr("--scan needs the port to search: --port PATH");
        return Outcome::UsageError;
    }
    QString Problem;
    if (Parser.isSet(BaudOption)) {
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
    Scan.Json = Parser.isSet(JsonOption);
    Scan.Options.Patient = Parser.isSet(PatientOption);
    Values.Scan = Scan;
    return Outcome::Run;
}

QString CommandLine::HelpText() const {
    return Parser.helpText();
}

QStringList WithoutQtOptions(const QStringList& Arguments) {
    QStringList Ours;
    for (qsizetype Index = 0; Index < Arguments.size(); ++Index) {
        const QString& Argument = Arguments[Index];
        if (Index > 0 && Argument == QLatin1String("--")) {
            Ours += Arguments.mid(Index);  // after "--" nothing is an option
            break;
        }
        const QString Name = Index > 0 ? QtOptionName(Argument) : QString();
        if (Among(Name, QtOptionsWithValue)) {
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
            Value = Argument.mid(Equals + 1);
        } else if (Index + 1 < Arguments.size()) {
            Value = Arguments[++Index];
        }
    }
    return Value;
}

}  // namespace app

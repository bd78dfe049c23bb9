#pragma once

// The program's command line: its options, and the reading of the arguments into what the run
// should do. Reading needs no display and no application object, so that a wrong command line is
// reported the same way over ssh as on a desktop.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include "link/scan_plan.h"
#include "recorder/rotation.h"
#include "report/run_figures.h"

namespace app {

// A search for a device on one port, without a window (--scan).
struct ScanRequest {
    QString Port;
    exchange::ScanOptions Options;
    bool Json = false;
};

// What the command line asks of the run.
struct Choices {
    QString Com1;  // empty: Com1's own device
    QString Com2;
    bool Demo = false;
    std::optional<QString> Record;  // the CSV file, when asked for
    recorder::Rotation Rotate;      // when the recording goes on in a new file
    bool Unattended = false;        // keep polling when the port is lost

    // A run without a window: how many exchanges (0: until stopped), on which port, how.
    std::optional<int> Exchanges;
    QString Port;     // a device path or link; empty: the port UseCom maps
    int UseCom = 1;
    int Baud = 4800;
    std::uint8_t Address = 1;
    int IntervalMs = 500;
    bool Json = false;
    std::optional<QString> Capture;  // the pcap file every byte on the line goes to, when asked for

    std::optional<ScanRequest> Scan;  // no window: search the port and print what answers

    // The service report written when the run ends, or made from recordings (From) at once.
    std::optional<QString> Report;
    QStringList From;  // recorded files, in any order: a report of them, no polling
    report::Limits Limits;
    QString Technician;
    QString Remark;
    // No window: ask the device at Address on the port its name (Read Device Identification).
    bool Identify = false;
    // No window: tell which kind of gateway answers at HOST:PORT (--probe).
    std::optional<QString> Probe;
};

class CommandLine {
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    enum class Outcome { Run, ShowHelp, ShowVersion, UsageError };

    // The texts are translated when the translations are loaded before; the outcome of a parse
    // does not depend on them.
    CommandLine();

    // `Arguments` starts with the program's name, as argv does.
    Outcome Parse(const QStringList& Arguments);
    // The options of a run without a window; false (and Error()) when one is wrong.
    bool ParseHeadless();
    const Choices& Chosen() const { return Values; }
    QString Error() const { return ErrorText; }  // after UsageError
    QString HelpText() const;                    // needs the application object

private:
    // False, with the reason in ErrorText, for a malformed tcp:// name given to `Option`.
    bool NetworkNameIsGood(const QString& Option, const QString& Device);
    // --scan and its narrowing; --port, --baud, --address and --json mean the scan's there.
    Outcome ParseScan();
    // --report and what goes with it; false (and ErrorText) when one is wrong.
    bool ParseReport();
    // --probe HOST:PORT, with --address and --json only.
    Outcome ParseProbe();

    QCommandLineParser Parser;
    QCommandLineOption HelpOption;
    QCommandLineOption VersionOption;
    QCommandLineOption Com1Option;
    QCommandLineOption Com2Option;
    QCommandLineOption DemoOption;
    QCommandLineOption RecordOption;
    QCommandLineOption RotateOption;
    QCommandLineOption UnattendedOption;
    QCommandLineOption OnceOption;
    QCommandLineOption PollOption;
    QCommandLineOption PortOption;
    QCommandLineOption UseComOption;
    QCommandLineOption BaudOption;
    QCommandLineOption AddressOption;
    QCommandLineOption IntervalOption;
    QCommandLineOption JsonOption;
    QCommandLineOption CaptureOption;
    QCommandLineOption ScanOption;
    QCommandLineOption ParityOption;
    QCommandLineOption PatientOption;
    QCommandLineOption FirstOption;
    QCommandLineOption ReportOption;
    QCommandLineOption FromOption;
    QCommandLineOption LimitOption;
    QCommandLineOption TechnicianOption;
    QCommandLineOption RemarkOption;
    QCommandLineOption IdentifyOption;
    QCommandLineOption ProbeOption;
    Choices Values;
    QString ErrorText;
};

// Qt's own options (-platform, -display, -style and the like) taken out of `Arguments`: the
// widgets application takes them for itself, and our parser would call them unknown.
QStringList WithoutQtOptions(const QStringList& Arguments);

// The value of one of Qt's own options ("platform" for -platform), or an empty string.
QString QtOptionValue(const QStringList& Arguments, const QString& Name);

}  // namespace app

// How long a scan takes beside its floor, the wire time plus the turnaround allowance summed over
// its tries: the time to find a device at address 1 at 9600 baud with the scan as the window
// starts it (the form at 4800, address 1), and a whole scan of one port with nothing there
// (4800 and 9600, no parity, addresses 1 to 247). On a pseudo-terminal, against a device that
// answers only at its own speed, pacing the request's arrival and its reply as the line would.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "link/scan_plan.h"
#include "link/scanner.h"
#include "modbus/line_timing.h"
#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "tests/support/scan_device.h"

namespace {

using namespace exchange;

struct Timed {
    double Ms = 0;
    double FloorMs = 0;
    int Tries = 0;
};

double Milliseconds(std::chrono::nanoseconds Duration) {
    return static_cast<double>(Duration.count()) / 1e6;
}

// Runs one scan; the time from its start to the first device found (or to its end), and the
// floor of the tries that took.
Timed RunOnce(const ScanOptions& Options, bool UntilFound) {
    serial::PseudoTerminal Cable;
    support::ScanDeviceSetup Setup;
    Setup.Address = UntilFound ? 1 : 250;
    Setup.Baud = 9600;
    Setup.Paced = true;
    support::ScanDevice Device(Cable.MasterFd(), Setup);
    serial::SerialPort Port;
    Port.Ports().Map(1, Cable.DevicePath());
    Scanner Scanning(Port);
    QElapsedTimer Clock;
    std::optional<Timed> Result;
    int Tried = 0;
    QObject::connect(&Scanning, &Scanner::Trying, &Scanning,
                     [&](int Index, int, const ScanTry&, qint64) { Tried = Index + 1; });
    QObject::connect(&Scanning, &Scanner::Found, &Scanning, [&](const ScanFinding& Finding) {
        if (UntilFound && !Result) {
            const std::vector<ScanTry>& Plan = Scanning.Plan();
            // The silent tries before it waited whole; the one that found it, the request and
            // the reply on the wire.
            const std::vector<ScanTry> Before(Plan.begin(), Plan.begin() + (Tried - 1));
            const double Floor =
                Milliseconds(PlannedDuration(Before, Options.Patient)) +
                Milliseconds(modbus::TransmissionTime(8 + 15, std::uint32_t(Finding.Try.Baud),
                                                      BitsPerScanCharacter));
            Result = Timed{double(Clock.nsecsElapsed()) / 1e6, Floor, Tried};
            Scanning.Cancel();
        }
    });
    QObject::connect(&Scanning, &Scanner::Finished, &Scanning, [&](const ScanSummary& Summary) {
        if (!Result) {
            Result = Timed{double(Clock.nsecsElapsed()) / 1e6, double(Summary.FloorMs),
                           Summary.TriesMade};
        }
        QCoreApplication::exit(0);
    });
    Clock.start();
    if (!Scanning.Start(Options)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(Port.OpenFailureText()));
        return {};
    }
    QCoreApplication::exec();
    return *Result;
}

void Report(const char* What, std::vector<Timed> Runs) {
    std::sort(Runs.begin(), Runs.end(), [](const Timed& A, const Timed& B) { return A.Ms < B.Ms; });
    const Timed& Median = Runs[Runs.size() / 2];
    std::printf(
        "%-58s %4d tries  floor %9.1f ms  measured median %9.1f ms  (%zu runs: %.1f to "
        "%.1f)  over the floor %+.1f ms (%.2f %%)\n",
        What, Median.Tries, Median.FloorMs, Median.Ms, Runs.size(), Runs.front().Ms, Runs.back().Ms,
        Median.Ms - Median.FloorMs, 100.0 * (Median.Ms - Median.FloorMs) / Median.FloorMs);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication App(argc, argv);
    const int Runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    std::vector<Timed> Find;
    for (int Run = 0; Run < Runs; ++Run) {
        Find.push_back(RunOnce(ScanOptions{}, true));
    }
    Report("find address 1 at 9600 (the default plan)", Find);

    ScanOptions Whole;
    Whole.Bauds = {4800, 9600};
    Whole.Parities = {ScanParity::None};
    Whole.FirstAddress = 1;
    Whole.LastAddress = 247;
    std::vector<Timed> Silent;
    for (int Run = 0; Run < std::max(1, Runs / 5); ++Run) {
        Silent.push_back(RunOnce(Whole, false));
    }
    Report("whole scan, 4800 and 9600, no parity, 1-247, nothing there", Silent);
    return 0;
}

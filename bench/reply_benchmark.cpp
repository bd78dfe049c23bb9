// What one reply costs the window as the log grows (the send step's new log line, then the
// receive event's count, log append, decode and display, and the repaint that follows), and what
// a whole round trip takes against the simulated device, next to a plain libmodbus master.

#include <benchmark/benchmark.h>
#include <modbus.h>

#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <map>
#include <vector>

#include "bench/bench_support.h"
#include "logview/log_view.h"
#include "modbus/status_messages.h"
#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "sim/device_runner.h"
#include "ui/fonts.h"
#include "ui/main_window.h"

namespace {

// The form's receive log, found by its name: the form keeps its controls to itself.
logview::LogView* ReceiveLog(const ui::MainWindow& Window) {
    return Window.findChild<logview::LogView*>(QStringLiteral("Text1"));
}

void FillLog(ui::MainWindow& Window, int Lines) {
    const QByteArray Reply = bench::TypicalReply();
    for (int Index = 0; Index < Lines; ++Index) {
        ReceiveLog(Window)->StartLine();
        ReceiveLog(Window)->AppendBytes(Reply);
    }
    QScrollBar* Bar = ReceiveLog(Window)->verticalScrollBar();
    Bar->setValue(Bar->maximum());
    QCoreApplication::processEvents();
}

// An empty log, and logs of ten thousand to a million lines.
void AtLogLengths(benchmark::internal::Benchmark* Benchmark) {
    Benchmark->Arg(0)
        ->Arg(10'000)
        ->Arg(100'000)
        ->Arg(1'000'000)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(2.0);
}

void BM_ReplyWithLogOf(benchmark::State& State) {
    ui::MainWindow Window;
    Window.SetMessagePresenter([](QWidget*, const QString&, const QString&) {});
    Window.show();
    FillLog(Window, static_cast<int>(State.range(0)));
    const QByteArray Reply = bench::TypicalReply();
    for (auto _ : State) {
        ReceiveLog(Window)->StartLine();
        Window.ShowReceivedBytes(Reply);
        QCoreApplication::processEvents();
    }
    State.counters["log_lines"] = static_cast<double>(ReceiveLog(Window)->blockCount());
}
BENCHMARK(BM_ReplyWithLogOf)->Apply(AtLogLengths);

// Median, 99th percentile and worst of the iterations' times, which are the benchmark's time.
class Milliseconds {
public:
    void Add(benchmark::State& State, std::chrono::steady_clock::time_point Start) {
        const std::chrono::duration<double> Took = std::chrono::steady_clock::now() - Start;
        State.SetIterationTime(Took.count());
        Times.push_back(Took.count() * 1000);
    }
    void Report(benchmark::State& State) {
        std::sort(Times.begin(), Times.end());
        const auto At = [this](double Fraction) {
            return Times[static_cast<std::size_t>(Fraction *
                                                  static_cast<double>(Times.size() - 1))];
        };
        State.counters["median_ms"] = At(0.5);
        State.counters["p99_ms"] = At(0.99);
        State.counters["max_ms"] = Times.back();
    }

private:
    std::vector<double> Times;
};

// The log's own share of a reply: the send step's new line, the reply's bytes, and the repaint
// that puts them on the screen.
void BM_LogAppendWithLogOf(benchmark::State& State) {
    ui::MainWindow Window;
    Window.show();
    FillLog(Window, static_cast<int>(State.range(0)));
    const QByteArray Reply = bench::TypicalReply();
    for (auto _ : State) {
        ReceiveLog(Window)->StartLine();
        ReceiveLog(Window)->AppendBytes(Reply);
        QCoreApplication::processEvents();
    }
    State.counters["log_lines"] = static_cast<double>(ReceiveLog(Window)->blockCount());
}
BENCHMARK(BM_LogAppendWithLogOf)->Apply(AtLogLengths);

// Send step to display against the simulated device on a pseudo-terminal, close and reopen of
// the port included. Paced, the device answers as on a real line at the window's speed: 3.5
// characters of silence before it takes the request as complete (7.3 ms at 4800, 3.6 ms at
// 9600), then the 15 characters of the reply (31 ms, 16 ms). The request's own 8 characters
// reach it at once: a pseudo-terminal has no speed. At once, the time is the master's alone.
void BM_RoundTrip(benchmark::State& State) {
    const int Baud = static_cast<int>(State.range(0));
    const auto Timing = State.range(1) ? sim::ReplyTiming::AtOnce : sim::ReplyTiming::AsOnTheLine;
    serial::PseudoTerminal Cable;
    sim::DeviceRunner Device(Cable.MasterFd(), sim::SimulatedDevice(1), Timing);
    ui::MainWindow Window;
    Window.SetMessagePresenter([](QWidget*, const QString&, const QString&) {});
    Window.Ports().Map(1, Cable.DevicePath());
    Window.SetBaud(Baud);
    Window.show();
    QCoreApplication::processEvents();

    Milliseconds Times;
    for (auto _ : State) {
        const auto Start = std::chrono::steady_clock::now();
        const qint64 Before = Window.RepliesReceived();
        Window.SendStatusRequest();
        while (Window.RepliesReceived() == Before) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        QCoreApplication::processEvents();  // the repaint belongs to the round trip
        Times.Add(State, Start);
    }
    Times.Report(State);
    State.counters["line_baud"] = Device.LastFrameBaud();
}
BENCHMARK(BM_RoundTrip)
    ->ArgNames({"baud", "at_once"})
    ->Args({4800, 0})
    ->Args({9600, 0})
    ->Args({9600, 1})
    ->UseManualTime()
    ->Iterations(500)
    ->Unit(benchmark::kMillisecond);

// The reopen alone, as the send step does it before every request: close, port and settings,
// open (Qt SerialPort takes the device's lock file and sets the line up).
void BM_Reopen(benchmark::State& State) {
    serial::PseudoTerminal Cable;
    serial::SerialPort Port;
    Port.Ports().Map(1, Cable.DevicePath());
    if (!Port.SetPortOpen(true)) {
        State.SkipWithError(qUtf8Printable(Port.OpenFailureText()));
        return;
    }
    Milliseconds Times;
    for (auto _ : State) {
        const auto Start = std::chrono::steady_clock::now();
        Port.SetPortOpen(false);
        Port.SetCommPort(1);
        Port.SetSettings(serial::LineSettings{.Baud = 9600});
        if (!Port.SetPortOpen(true)) {
            State.SkipWithError(qUtf8Printable(Port.OpenFailureText()));
            return;
        }
        Times.Add(State, Start);
    }
    Times.Report(State);
}
BENCHMARK(BM_Reopen)->UseManualTime()->Iterations(500)->Unit(benchmark::kMillisecond);

// A plain libmodbus master against the same device answering at once: its port stays open, and
// it reads the reply with select() and read() and nothing else.
void BM_LibmodbusRoundTrip(benchmark::State& State) {
    serial::PseudoTerminal Cable;
    sim::DeviceRunner Device(Cable.MasterFd(), sim::SimulatedDevice(1), sim::ReplyTiming::AtOnce);
    modbus_t* Client = modbus_new_rtu(qUtf8Printable(Cable.DevicePath()), 9600, 'N', 8, 1);
    const auto Free = qScopeGuard([Client] {
        modbus_close(Client);
        modbus_free(Client);
    });
    if (modbus_connect(Client) != 0 || modbus_set_slave(Client, 1) != 0) {
        State.SkipWithError(modbus_strerror(errno));
        return;
    }
    Milliseconds Times;
    std::uint16_t Registers[5] = {};
    for (auto _ : State) {
        const auto Start = std::chrono::steady_clock::now();
        if (modbus_read_registers(Client, 0, 5, Registers) != 5) {
            State.SkipWithError(modbus_strerror(errno));
            return;
        }
        Times.Add(State, Start);
    }
    Times.Report(State);
}
BENCHMARK(BM_LibmodbusRoundTrip)->UseManualTime()->Iterations(500)->Unit(benchmark::kMillisecond);

// Prints the benchmark's table, then how the cost at a million log lines compares with an empty
// log, for the whole reply and for the log's own share.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& Each : Runs) {
            const std::string Name = Each.benchmark_name();
            const std::size_t Slash = Name.find('/');
            // With repetitions, the median stands for the runs.
            const bool Counts = Each.run_type == Run::RT_Iteration
                                    ? Each.repetitions <= 1
                                    : Each.aggregate_name == "median";
            // Only the families run at log lengths: "BM_ReplyWithLogOf/1000000/min_time:2.000".
            const bool AtLength = Slash != std::string::npos && Slash + 1 < Name.size() &&
                                  std::isdigit(static_cast<unsigned char>(Name[Slash + 1]));
            if (AtLength && Each.iterations > 0 && Counts) {
                PerReply[Name.substr(0, Slash)][std::stol(Name.substr(Slash + 1))] =
                    Each.GetAdjustedRealTime();
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (auto& [Family, Times] : PerReply) {
            if (Times.count(0) && Times.count(1'000'000)) {
                std::printf("%s, 1,000,000 log lines / empty log: %.2f\n", Family.c_str(),
                            Times[1'000'000] / Times[0]);
            }
        }
    }

private:
    std::map<std::string, std::map<long, double>> PerReply;
};

}  // namespace

// The first window of a process pays for what Qt sets up once (fonts, the glyph cache, the
// style); without this the empty log, measured first, would carry it and flatter the ratio.
void WarmUp() {
    ui::MainWindow Window;
    Window.SetMessagePresenter([](QWidget*, const QString&, const QString&) {});
    Window.show();
    const QByteArray Reply = bench::TypicalReply();
    for (int Exchange = 0; Exchange < 5000; ++Exchange) {
        ReceiveLog(Window)->StartLine();
        Window.ShowReceivedBytes(Reply);
        QCoreApplication::processEvents();
    }
}

int main(int argc, char** argv) {
    bench::UseOffscreenUnlessSet();
    QApplication App(argc, argv);
    ui::RegisterFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    WarmUp();
    RatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
    return 0;
}

// What one reply costs the window as the log grows: the send step's new log line, then the
// receive event's count, log append, decode and display, and the repaint that follows.

#include <benchmark/benchmark.h>

#include <QLabel>
#include <QScrollBar>

#include <chrono>
#include <map>

#include "bench/bench_support.h"
#include "modbus/status_messages.h"
#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "sim/device_runner.h"
#include "ui/fonts.h"
#include "ui/log_view.h"
#include "ui/main_window.h"

namespace {

void FillLog(ui::MainWindow& Window, int Lines) {
    const QByteArray Reply = bench::TypicalReply();
    for (int Index = 0; Index < Lines; ++Index) {
        Window.Text1->StartLine();
        Window.Text1->AppendBytes(Reply);
    }
    QScrollBar* Bar = Window.Text1->verticalScrollBar();
    Bar->setValue(Bar->maximum());
    QCoreApplication::processEvents();
}

void BM_ReplyWithLogOf(benchmark::State& State) {
    ui::MainWindow Window;
    Window.SetMessagePresenter([](QWidget*, const QString&, const QString&) {});
    Window.show();
    FillLog(Window, static_cast<int>(State.range(0)));
    const QByteArray Reply = bench::TypicalReply();
    for (auto _ : State) {
        Window.Text1->StartLine();
        Window.ShowReceivedBytes(Reply);
        QCoreApplication::processEvents();
    }
    State.counters["log_lines"] = static_cast<double>(Window.Text1->blockCount());
}
BENCHMARK(BM_ReplyWithLogOf)
    ->Arg(0)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

// The log's own share of a reply: the send step's new line, the reply's bytes, and the repaint
// that puts them on the screen.
void BM_LogAppendWithLogOf(benchmark::State& State) {
    ui::MainWindow Window;
    Window.show();
    FillLog(Window, static_cast<int>(State.range(0)));
    const QByteArray Reply = bench::TypicalReply();
    for (auto _ : State) {
        Window.Text1->StartLine();
        Window.Text1->AppendBytes(Reply);
        QCoreApplication::processEvents();
    }
    State.counters["log_lines"] = static_cast<double>(Window.Text1->blockCount());
}
BENCHMARK(BM_LogAppendWithLogOf)
    ->Arg(0)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

// Send step to display against the simulated device on a pseudo-terminal, close and reopen of
// the port included. The device answers after 8 ms of line silence, as a slave at 4800 baud
// must wait 3.5 characters before it may take a request as complete.
void BM_RoundTrip(benchmark::State& State) {
    serial::PseudoTerminal Cable;
    sim::DeviceRunner Device(Cable.MasterFd(), sim::SimulatedDevice(1));
    ui::MainWindow Window;
    Window.SetMessagePresenter([](QWidget*, const QString&, const QString&) {});
    Window.MSComm1->Ports().Map(1, Cable.DevicePath());
    Window.show();
    QCoreApplication::processEvents();

    std::vector<double> Milliseconds;
    for (auto _ : State) {
        const auto Start = std::chrono::steady_clock::now();
        const QString Before = Window.Label3->text();
        Window.SendStatusRequest();
        while (Window.Label3->text() == Before) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        QCoreApplication::processEvents();  // the repaint belongs to the round trip
        const std::chrono::duration<double> Took = std::chrono::steady_clock::now() - Start;
        State.SetIterationTime(Took.count());
        Milliseconds.push_back(Took.count() * 1000);
    }
    std::sort(Milliseconds.begin(), Milliseconds.end());
    const auto At = [&Milliseconds](double Fraction) {
        return Milliseconds[static_cast<std::size_t>(Fraction * (Milliseconds.size() - 1))];
    };
    State.counters["median_ms"] = At(0.5);
    State.counters["p99_ms"] = At(0.99);
    State.counters["max_ms"] = Milliseconds.back();
}
BENCHMARK(BM_RoundTrip)->UseManualTime()->Iterations(500)->Unit(benchmark::kMillisecond);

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
            if (Slash != std::string::npos && Name.rfind("BM_RoundTrip", 0) != 0 &&
                Each.iterations > 0 && Counts) {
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

int main(int argc, char** argv) {
    bench::UseOffscreenUnlessSet();
    QApplication App(argc, argv);
    ui::RegisterFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    RatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
    return 0;
}

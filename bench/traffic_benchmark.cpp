// What the traffic costs a polling run per exchange: the log gathering it into the store with
// the traffic window closed, the same with the window open on a full store (its one insertion,
// the oldest dropped, the repaint), and with --capture writing it to a file.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "bench/traffic_exchange.h"
#include "traffic/traffic_model.h"
#include "traffic/traffic_window.h"

namespace {

QString Where = QStringLiteral(".");

// A full store, as after 14 hours of polling: from now on every exchange drops the oldest.
void Fill(traffic::TrafficLog& Log, std::int64_t& Number) {
    while (Log.Store().DroppedCount() == 0 && Number <= std::int64_t(Log.Store().Bounds().Exchanges)) {
        bench::FeedExchange(Log, Number++);
    }
}

void CountPerPoll(benchmark::State& State) {
    // Two exchanges a second: the share of one core is the time of one, times two.
    State.counters["core_percent_at_2_per_s"] = benchmark::Counter(
        2.0 * 100.0 * double(State.iterations()), benchmark::Counter::kIsRate |
                                                      benchmark::Counter::kInvert);
}

void BM_ExchangeWindowClosed(benchmark::State& State) {
    traffic::TrafficLog Log;
    std::int64_t Number = 0;
    Fill(Log, Number);
    for (auto _ : State) {
        bench::FeedExchange(Log, Number++);
    }
    CountPerPoll(State);
}
BENCHMARK(BM_ExchangeWindowClosed)->Unit(benchmark::kMicrosecond);

// Opened once and closed again: its table is still there, told nothing.
void BM_ExchangeWindowOpenedAndClosed(benchmark::State& State) {
    traffic::TrafficLog Log;
    std::int64_t Number = 0;
    Fill(Log, Number);
    traffic::TrafficWindow Window(&Log);
    Window.show();
    QCoreApplication::processEvents();
    Window.close();
    QCoreApplication::processEvents();
    for (auto _ : State) {
        bench::FeedExchange(Log, Number++);
    }
    CountPerPoll(State);
}
BENCHMARK(BM_ExchangeWindowOpenedAndClosed)->Unit(benchmark::kMicrosecond);

// Open and following the end: every exchange is a row or two at the bottom, the oldest leave
// at the top, and the window repaints.
void BM_ExchangeWindowOpen(benchmark::State& State) {
    traffic::TrafficLog Log;
    std::int64_t Number = 0;
    Fill(Log, Number);
    traffic::TrafficWindow Window(&Log);
    Window.show();
    QCoreApplication::processEvents();
    for (auto _ : State) {
        bench::FeedExchange(Log, Number++);
        QCoreApplication::processEvents();
    }
    CountPerPoll(State);
    State.counters["rows"] = double(Window.Model()->rowCount());
}
BENCHMARK(BM_ExchangeWindowOpen)->Unit(benchmark::kMicrosecond);

void BM_ExchangeCaptured(benchmark::State& State) {
    QTemporaryDir Folder(QDir(Where).filePath(QStringLiteral("traffic-bench-XXXXXX")));
    traffic::TrafficLog Log;
    if (!Log.StartCapture(Folder.filePath(QStringLiteral("run.pcap"))).isEmpty()) {
        State.SkipWithError("the capture could not be opened");
        return;
    }
    std::int64_t Number = 0;
    for (auto _ : State) {
        bench::FeedExchange(Log, Number++);
    }
    CountPerPoll(State);
}
BENCHMARK(BM_ExchangeCaptured)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench::UseOffscreenUnlessSet();
    QApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (argc > 1) {
        Where = QString::fromLocal8Bit(argv[1]);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

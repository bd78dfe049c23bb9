// What the traffic costs a polling run: per exchange, the log gathering it into the store with
// the traffic window closed, and with --capture writing it to a file; per second of polling
// every 500 ms, the same with the window open on a full store (the table taking in two
// exchanges and dropping the oldest, and its repaint).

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

void BM_ExchangeWindowClosed(benchmark::State& State) {
    traffic::TrafficLog Log;
    std::int64_t Number = 0;
    Fill(Log, Number);
    for (auto _ : State) {
        bench::FeedExchange(Log, Number++);
    }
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
}
BENCHMARK(BM_ExchangeWindowOpenedAndClosed)->Unit(benchmark::kMicrosecond);

// Open and following the end, a second of polling an iteration: two exchanges, each a row or
// two at the bottom while the oldest leave at the top, taken in by the table at once and drawn.
void SecondsOfPolling(benchmark::State& State, traffic::TrafficLog& Log, std::int64_t& Number) {
    traffic::TrafficWindow Window(&Log);
    Window.show();
    QCoreApplication::processEvents();
    for (auto _ : State) {
        bench::FeedExchange(Log, Number++);
        bench::FeedExchange(Log, Number++);
        Window.Model()->CatchUp();
        QCoreApplication::processEvents();
    }
    State.counters["rows"] = double(Window.Model()->rowCount());
    State.counters["at_bottom"] = Window.AtBottom() ? 1 : 0;
}

void BM_SecondWindowOpen(benchmark::State& State) {
    traffic::TrafficLog Log;
    std::int64_t Number = 0;
    Fill(Log, Number);
    SecondsOfPolling(State, Log, Number);
}
BENCHMARK(BM_SecondWindowOpen)->Unit(benchmark::kMicrosecond);

// The same before the store is full: rows come at the bottom, none leave at the top.
void BM_SecondWindowOpenFilling(benchmark::State& State) {
    traffic::TrafficLog Log(traffic::Limits{10'000'000, 1u << 30});
    std::int64_t Number = 0;
    while (Number < 100'000) {
        bench::FeedExchange(Log, Number++);
    }
    SecondsOfPolling(State, Log, Number);
}
BENCHMARK(BM_SecondWindowOpenFilling)->Unit(benchmark::kMicrosecond);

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

// What a redraw of the trend chart costs as the run grows: the store reduced to the plot's
// width, the series replaced, the chart and its flag bands painted. A week of polling every
// 500 ms is 1.2 million samples.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChart>
#include <QChartView>

#include "bench/bench_support.h"
#include "chart/sample_store.h"
#include "chart/trend_chart.h"

namespace {

constexpr std::int64_t Start = 1'766'390'400'000;  // 2025-12-22 08:00 UTC
constexpr std::int64_t PollMs = 500;

// A heat run: readings climbing and swinging, the fan on above 80.0, now and then a fault.
chart::SampleStore StoreOf(std::int64_t Samples) {
    chart::SampleStore Store;
    for (std::int64_t Index = 0; Index < Samples; ++Index) {
        const auto Raw = std::uint16_t(550 + (Index / 7) % 500 + (Index % 13));
        std::uint8_t Flags = Raw > 800 ? chart::FanBit : 0;
        if (Index % 10007 < 40) {
            Flags |= chart::FaultBit;
        }
        Store.Append(chart::Sample{
            Start + Index * PollMs,
            {Raw, std::uint16_t(Raw + 3), std::uint16_t(Raw + 5), std::uint16_t(Raw + 8)},
            Flags});
    }
    return Store;
}

void BM_Reduce(benchmark::State& State) {
    const chart::SampleStore Store = StoreOf(State.range(0));
    const std::int64_t End = Start + State.range(0) * PollMs;
    for (auto _ : State) {
        benchmark::DoNotOptimize(Store.Reduce(Start, End, 1000));
    }
    State.counters["samples"] = double(Store.Size());
    State.counters["store_MB"] = double(Store.MemoryBytes()) / 1e6;
    State.counters["bytes_per_sample"] = double(Store.MemoryBytes()) / double(Store.Size());
}
BENCHMARK(BM_Reduce)->Arg(12'000)->Arg(120'000)->Arg(1'200'000)->Unit(benchmark::kMillisecond);

// range(0) samples, range(1) the span chooser's entry (0 = 10 min ... 3 = all).
void BM_Redraw(benchmark::State& State) {
    const chart::SampleStore Store = StoreOf(State.range(0));
    chart::TrendChart Chart(Store);
    const std::int64_t End = Start + State.range(0) * PollMs;
    Chart.SetClock([End] { return End; });
    Chart.resize(1200, 600);
    Chart.show();
    Chart.SetSpan(chart::TrendChart::Span(State.range(1)));
    QCoreApplication::processEvents();
    for (auto _ : State) {
        Chart.Refresh();
        Chart.repaint();
        Chart.View()->viewport()->repaint();
    }
    State.counters["samples"] = double(Store.Size());
    State.counters["columns"] = double(Chart.Columns().size());
}
BENCHMARK(BM_Redraw)
    ->Args({12'000, 3})
    ->Args({120'000, 3})
    ->Args({1'200'000, 3})
    ->Args({1'200'000, 0})
    ->Args({1'200'000, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::UseOffscreenUnlessSet();
    QApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

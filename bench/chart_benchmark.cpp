// What a redraw of the trend chart costs as the run grows: the store reduced to the plot's
// width, the series replaced, the chart and its flag bands painted. A week of polling every
// 500 ms is 1.2 million samples. And what one new sample costs with the chart open, as polling
// pays it: the sample stored, the chart refreshed, what that left to paint painted.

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
chart::Sample HeatRun(std::int64_t Index) {
    const auto Raw = std::uint16_t(550 + (Index / 7) % 500 + (Index % 13));
    std::uint8_t Flags = Raw > 800 ? modbus::FlagMask(modbus::StatusFlag::Fan) : 0;
    if (Index % 10007 < 40) {
        Flags |= modbus::FlagMask(modbus::StatusFlag::Fault);
    }
    return chart::Sample{
        Start + Index * PollMs,
        {Raw, std::uint16_t(Raw + 3), std::uint16_t(Raw + 5), std::uint16_t(Raw + 8)},
        Flags};
}

// A device whose readings stand still, as the slave of tools/measure-polling serves them.
chart::Sample Steady(std::int64_t Index) {
    return chart::Sample{Start + Index * PollMs, {234, 235, 236, 236}, 0};
}

chart::SampleStore StoreOf(std::int64_t Samples) {
    chart::SampleStore Store;
    for (std::int64_t Index = 0; Index < Samples; ++Index) {
        Store.Append(HeatRun(Index));
    }
    return Store;
}

// The window opens fitted to the offscreen screen, which is smaller; made larger once it is open.
void ShowAt1200x600(chart::TrendChart& Chart) {
    Chart.show();
    QCoreApplication::processEvents();
    Chart.resize(1200, 600);
    QCoreApplication::processEvents();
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
    ShowAt1200x600(Chart);
    Chart.SetSpan(chart::TrendChart::Span(State.range(1)));
    QCoreApplication::processEvents();
    for (auto _ : State) {
        Chart.Redraw();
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

// Ten minutes of samples, then one more every 500 ms of the chart's clock, the span ten minutes
// (the chart's default) or all of range(1) samples; range(0) 0: the heat run's readings, which
// change at every sample, 1: readings that stand still.
void BM_NewSample(benchmark::State& State) {
    const auto Next = State.range(0) == 0 ? HeatRun : Steady;
    const std::int64_t Before = State.range(1);
    chart::SampleStore Store;
    std::int64_t Index = 0;
    for (; Index < Before; ++Index) {
        Store.Append(Next(Index));
    }
    chart::TrendChart Chart(Store);
    std::int64_t NowMs = Start + Index * PollMs;
    Chart.SetClock([&NowMs] { return NowMs; });
    ShowAt1200x600(Chart);
    Chart.SetSpan(State.range(2) == 0 ? chart::TrendChart::Span::TenMinutes
                                      : chart::TrendChart::Span::All);
    QCoreApplication::processEvents();
    for (auto _ : State) {
        Store.Append(Next(Index++));
        NowMs += PollMs;
        Chart.Refresh();
        QCoreApplication::processEvents();
    }
    State.counters["columns"] = double(Chart.Columns().size());
}
BENCHMARK(BM_NewSample)
    ->ArgNames({"steady", "samples", "all"})
    ->Args({0, 1200, 0})
    ->Args({1, 1200, 0})
    ->Args({0, 1'200'000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench::UseOffscreenUnlessSet();
    QApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

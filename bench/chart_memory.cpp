// Resident memory of the trend chart window over a compressed run: one sample every 500 ms of
// the chart's own clock, refreshed and painted as polling does, as fast as the machine goes.
// Prints the resident growth each simulated hour after the ten-minute span is full, beside what
// the sample store itself took (24 bytes a sample and its share of the summaries): the rest is
// what the window keeps. Fails (status 1) when the window grew more than 64 KiB an hour.
//
//     chart_memory [HOURS] [steady|heat]

#include <QApplication>
#include <QChartView>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/bench_support.h"
#include "chart/sample_store.h"
#include "chart/trend_chart.h"

namespace {

constexpr std::int64_t Start = 1'766'390'400'000;  // 2025-12-22 08:00 UTC
constexpr std::int64_t PollMs = 500;
constexpr std::int64_t SamplesAnHour = 3'600'000 / PollMs;

chart::Sample Steady(std::int64_t Index) {
    return chart::Sample{Start + Index * PollMs, {234, 235, 236, 236}, 0};
}

chart::Sample HeatRun(std::int64_t Index) {
    const auto Raw = std::uint16_t(550 + (Index / 7) % 500 + (Index % 13));
    std::uint8_t Flags = Raw > 800 ? modbus::FlagMask(modbus::StatusFlag::Fan) : 0;
    return chart::Sample{
        Start + Index * PollMs,
        {Raw, std::uint16_t(Raw + 3), std::uint16_t(Raw + 5), std::uint16_t(Raw + 8)},
        Flags};
}

}  // namespace

int main(int argc, char** argv) {
    bench::UseOffscreenUnlessSet();
    QApplication App(argc, argv);
    const int Hours = argc > 1 ? std::stoi(argv[1]) : 4;
    const bool Heat = argc > 2 && std::strcmp(argv[2], "heat") == 0;
    const auto Next = Heat ? HeatRun : Steady;
    chart::SampleStore Store;
    chart::TrendChart Chart(Store);
    std::int64_t Index = 0;
    std::int64_t NowMs = Start;
    Chart.SetClock([&NowMs] { return NowMs; });
    Chart.show();
    QCoreApplication::processEvents();
    const auto Poll = [&](std::int64_t Samples) {
        for (std::int64_t Each = 0; Each < Samples; ++Each) {
            Store.Append(Next(Index++));
            NowMs += PollMs;
            Chart.Refresh();
            QCoreApplication::processEvents();
        }
    };
    Poll(SamplesAnHour / 6);  // the ten-minute span full
    std::printf("hour  samples  resident MB  grown kB  store grew kB  window grew kB/min\n");
    long long Before = bench::ResidentBytes();
    std::size_t StoreBefore = Store.MemoryBytes();
    bool TooMuch = false;
    for (int Hour = 1; Hour <= Hours; ++Hour) {
        Poll(SamplesAnHour);
        const long long Now = bench::ResidentBytes();
        const double Grown = double(Now - Before) / 1024;
        const double StoreGrown = double(Store.MemoryBytes() - StoreBefore) / 1024;
        std::printf("%4d %8lld %12.1f %9.0f %14.0f %19.1f\n", Hour,
                    static_cast<long long>(Store.Size()), double(Now) / 1e6, Grown, StoreGrown,
                    (Grown - StoreGrown) / 60);
        // The first hour settles caches (glyphs, the pixmaps of the view): judged after it.
        if (Hour > 1 && Grown - StoreGrown > 64) {
            TooMuch = true;
        }
        Before = Now;
        StoreBefore = Store.MemoryBytes();
    }
    std::fflush(stdout);
    return TooMuch ? 1 : 0;
}

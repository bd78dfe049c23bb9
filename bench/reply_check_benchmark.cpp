// What judging one exchange costs: the bytes one read brought, checked against the address asked.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <vector>

#include "link/poller.h"
#include "modbus/reply_check.h"
#include "serial/in_process_line.h"
#include "serial/serial_port.h"

namespace {

const std::vector<std::uint8_t> GoodReply =
    modbus::WithCRC({1, 3, 10, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236});

void BM_CheckGoodReply(benchmark::State& State) {
    for (auto _ : State) {
        benchmark::DoNotOptimize(modbus::CheckStatusReply(GoodReply, 1));
    }
}
BENCHMARK(BM_CheckGoodReply)->Unit(benchmark::kNanosecond);

// The worst a flood can bring to one check: only the first fifteen bytes are ever looked at.
void BM_CheckFlood(benchmark::State& State) {
    std::vector<std::uint8_t> Flood(1 << 20, 0x5A);
    std::copy(GoodReply.begin(), GoodReply.end(), Flood.begin());
    for (auto _ : State) {
        benchmark::DoNotOptimize(modbus::CheckStatusReply(Flood, 1));
    }
}
BENCHMARK(BM_CheckFlood)->Unit(benchmark::kNanosecond);

// The poller's whole share of one exchange on a line inside the program that answers at once:
// the port work of the send, the request written, the receive event raised and read, the reply
// judged, counted and reported with its wall-clock time.
void BM_PollOneExchange(benchmark::State& State) {
    exchange::Poller Poller;
    serial::InProcessLine Line(QStringLiteral("bench"));
    Poller.Port()->Ports().Map(1, Line);
    const QByteArray Reply(reinterpret_cast<const char*>(GoodReply.data()),
                           static_cast<qsizetype>(GoodReply.size()));
    for (auto _ : State) {
        Poller.Poll(1, serial::LineSettings{.Baud = 4800}, 1);
        Line.SendToProgram(Reply);
        while (Poller.ExchangeOpen()) {
            QCoreApplication::processEvents();
        }
    }
    State.counters["good"] = static_cast<double>(Poller.Statistics().Good);
}
BENCHMARK(BM_PollOneExchange)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

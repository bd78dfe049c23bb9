// What one recorded row costs: formatted, written whole and flushed to the device. The folder is
// the first argument after the benchmark's own (default: the current one), so that a real disk
// and a tmpfs can be compared.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include "recorder/recording.h"

namespace {

QString Where = QStringLiteral(".");

void BM_AppendRow(benchmark::State& State) {
    QTemporaryDir Folder(QDir(Where).filePath(QStringLiteral("record-bench-XXXXXX")));
    recorder::Recording File;
    if (File.Open(Folder.filePath(QStringLiteral("run.csv")))) {
        State.SkipWithError("the recording could not be opened");
        return;
    }
    modbus::StatusReply Reply;
    Reply.StatusByte = 85;
    Reply.PhaseA = 234;
    Reply.PhaseB = 235;
    Reply.PhaseC = 236;
    Reply.MaxReading = 236;
    const recorder::Row Row{QDateTime::currentDateTime(), QStringLiteral("/dev/ttyUSB0"), 4800, 1,
                            QStringLiteral("OK"), 23.4, Reply};
    for (auto _ : State) {
        if (File.Append(Row)) {
            State.SkipWithError("a row could not be written");
            return;
        }
    }
    State.counters["rows"] = double(File.RowsWritten());
}
BENCHMARK(BM_AppendRow)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1) {
        Where = QString::fromLocal8Bit(argv[1]);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

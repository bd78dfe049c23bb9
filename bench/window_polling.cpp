// The program's window as ardelvane builds it, polling Com1 as 定时器启动 does, for the measuring
// tools: it can open the traffic and chart windows itself and fill them fast first, which the
// program, whose timer ticks every 500 ms, would take hours to do.
//
//     window_polling --com1 DEVICE [--traffic] [--chart] [--fill EXCHANGES] [--fast MS]
//                    [--fill-readings READINGS] [--report EXCHANGES] [--every SECONDS]
//                    [--preload EXCHANGES]
//
// With --fill, the timer ticks every --fast ms (default 2) until the traffic store has seen that
// many exchanges, then every 500 ms as the form's; then it prints "filled N" on standard output.
// --fill-readings counts the chart's readings instead (the good replies), as a week's 1.2 million
// readings are counted. Without either, it polls every 500 ms from the start and prints "filled 0"
// at once. With --report, it prints every so many exchanges how many there were, the resident
// memory and what the documented stores hold: the chart's samples and the traffic kept (the log's
// lines at 24 bytes each are counted from the exchanges). With --every, it prints every so many
// seconds the same and more, for tools/measure-memory: the C library's heap (in use, and free but
// kept) and the log's own store (its lines and the bytes they keep). --preload puts that many
// exchanges into the traffic before the window opens, as the poller would have reported them,
// without polling them: a profile under callgrind then starts at once at a hundred thousand rows.

#include <QApplication>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/bench_support.h"
#include "bench/traffic_exchange.h"
#include "logview/log_lines.h"
#include "logview/log_view.h"
#include "serial/port_map.h"
#include "serial/serial_port.h"
#include "traffic/traffic_actions.h"
#include "traffic/traffic_log.h"
#include "traffic/traffic_store.h"
#include "ui/app_window.h"
#include "ui/chart_keeper.h"
#include "ui/fonts.h"
#include "ui/main_window.h"
#include "ui/port_menu.h"

int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ardelvane"));
    QString Device;
    bool Traffic = false, Chart = false;
    long long Fill = 0;
    bool FillReadings = false;
    long long Report = 0;
    long long Preload = 0;
    double EverySeconds = 0;
    int FastMs = 2;
    for (int Index = 1; Index < argc; ++Index) {
        const std::string Word = argv[Index];
        if (Word == "--com1" && Index + 1 < argc) {
            Device = QString::fromLocal8Bit(argv[++Index]);
        } else if (Word == "--traffic") {
            Traffic = true;
        } else if (Word == "--chart") {
            Chart = true;
        } else if (Word == "--fill" && Index + 1 < argc) {
            Fill = std::stoll(argv[++Index]);
        } else if (Word == "--fill-readings" && Index + 1 < argc) {
            Fill = std::stoll(argv[++Index]);
            FillReadings = true;
        } else if (Word == "--report" && Index + 1 < argc) {
            Report = std::stoll(argv[++Index]);
        } else if (Word == "--every" && Index + 1 < argc) {
            EverySeconds = std::stod(argv[++Index]);
        } else if (Word == "--preload" && Index + 1 < argc) {
            Preload = std::stoll(argv[++Index]);
        } else if (Word == "--fast" && Index + 1 < argc) {
            FastMs = std::stoi(argv[++Index]);
        } else {
            std::fprintf(stderr, "window_polling: unknown argument %s\n", argv[Index]);
            return 2;
        }
    }
    ui::RegisterFontSubstitutes();
    ui::DrawApplicationTextUnhinted();
    ui::AppWindow Shell;
    ui::MainWindow& Window = *Shell.Form();
    for (long long Number = 0; Number < Preload; ++Number) {
        bench::FeedExchange(*Shell.Traffic(), Number);
    }
    Window.Ports().Map(1, Device);
    Shell.Ports()->Restore(true, false);
    Shell.show();
    if (Traffic) {
        Shell.TrafficMenu()->ShowTraffic();
    }
    if (Chart) {
        Shell.Charts()->ShowTrendChart();
    }
    Window.StartPolling();
    const traffic::TrafficStore& Store = Shell.Traffic()->Store();
    QTimer Watch;
    const auto Filled = [&] {
        std::printf("filled %llu\n",
                    static_cast<unsigned long long>(Store.DroppedCount() + Store.Count()));
        std::fflush(stdout);
    };
    QTimer Reporter;
    long long NextReport = Report;
    if (Report > 0) {
        Reporter.setInterval(200);
        QObject::connect(&Reporter, &QTimer::timeout, [&] {
            const auto Seen = static_cast<long long>(Store.DroppedCount() + Store.Count());
            if (Seen < NextReport) {
                return;
            }
            NextReport += Report;
            std::printf(
                "exchanges %lld resident_kib %lld samples %zu sample_store_kib %zu "
                "traffic_kept %zu traffic_arena_kib %zu\n",
                Seen, bench::ResidentBytes() / 1024, Shell.Charts()->Samples().Size(),
                Shell.Charts()->Samples().MemoryBytes() / 1024, Store.Count(),
                Store.ArenaBytes() / 1024);
            std::fflush(stdout);
        });
        Reporter.start();
    }
    // The heap as the C library counts it: what is handed out (small blocks and mapped ones), and
    // what it keeps free inside its arenas, which fragmentation would grow.
    QTimer Every;
    if (EverySeconds > 0) {
        Every.setInterval(static_cast<int>(EverySeconds * 1000));
        QObject::connect(&Every, &QTimer::timeout, [&] {
            long long HeapUsed = -1, HeapFree = -1;
#if defined(__GLIBC__)
            const struct mallinfo2 Heap = mallinfo2();
            HeapUsed = static_cast<long long>(Heap.uordblks + Heap.hblkhd);
            HeapFree = static_cast<long long>(Heap.fordblks);
#endif
            const logview::LogLines& Lines =
                Window.findChild<logview::LogView*>(QStringLiteral("Text1"))->Lines();
            std::printf(
                "exchanges %llu resident_kib %lld heap_used_kib %lld heap_free_kib %lld "
                "samples %zu sample_store_kib %zu traffic_kept %zu traffic_arena_kib %zu "
                "log_lines %zu log_bytes_kib %zu\n",
                static_cast<unsigned long long>(Store.DroppedCount() + Store.Count()),
                bench::ResidentBytes() / 1024, HeapUsed < 0 ? -1 : HeapUsed / 1024,
                HeapFree < 0 ? -1 : HeapFree / 1024, Shell.Charts()->Samples().Size(),
                Shell.Charts()->Samples().MemoryBytes() / 1024, Store.Count(),
                Store.ArenaBytes() / 1024, Lines.LineCount(), Lines.StoredBytes() / 1024);
            std::fflush(stdout);
        });
        Every.start();
    }
    if (Fill > 0) {
        // The form's polling timer, found by its name: the form keeps its controls to itself.
        QTimer* Ticks = Window.findChild<QTimer*>(QStringLiteral("Timer1"));
        Ticks->setInterval(FastMs);
        Watch.setInterval(100);
        QObject::connect(&Watch, &QTimer::timeout, [&, Ticks] {
            const auto Filling = FillReadings
                                     ? static_cast<long long>(Shell.Charts()->Samples().Size())
                                     : static_cast<long long>(Store.DroppedCount() + Store.Count());
            if (Filling >= Fill) {
                Watch.stop();
                Ticks->setInterval(500);
                Filled();
            }
        });
        Watch.start();
    } else {
        Filled();
    }
    return App.exec();
}

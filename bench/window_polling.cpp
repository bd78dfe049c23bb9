// The program's window as ardelvane builds it, polling Com1 as 定时器启动 does, for the measuring
// tools: it can open the traffic and chart windows itself and fill them fast first, which the
// program, whose timer ticks every 500 ms, would take hours to do.
//
//     window_polling --com1 DEVICE [--traffic] [--chart] [--fill EXCHANGES] [--fast MS]
//                    [--report EXCHANGES] [--preload EXCHANGES]
//
// With --fill, the timer ticks every --fast ms (default 2) until the traffic store has seen that
// many exchanges, then every 500 ms as the form's; then it prints "filled N" on standard output.
// Without it, it polls every 500 ms from the start and prints "filled 0" at once. With --report,
// it prints every so many exchanges how many there were, the resident memory and what the
// documented stores hold: the chart's samples and the traffic kept (the log's lines at 24 bytes
// each are counted from the exchanges). --preload puts that many exchanges into the traffic
// before the window opens, as the poller would have reported them, without polling them: a
// profile under callgrind then starts at once at a hundred thousand rows.

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/bench_support.h"
#include "bench/traffic_exchange.h"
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
    long long Report = 0;
    long long Preload = 0;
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
        } else if (Word == "--report" && Index + 1 < argc) {
            Report = std::stoll(argv[++Index]);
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
    if (Fill > 0) {
        // The form's polling timer, found by its name: the form keeps its controls to itself.
        QTimer* Ticks = Window.findChild<QTimer*>(QStringLiteral("Timer1"));
        Ticks->setInterval(FastMs);
        Watch.setInterval(100);
        QObject::connect(&Watch, &QTimer::timeout, [&, Ticks] {
            if (static_cast<long long>(Store.DroppedCount() + Store.Count()) >= Fill) {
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

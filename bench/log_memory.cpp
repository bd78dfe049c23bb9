// Resident memory of the window after a million replies have gone into its log through the
// same path as on the line (new log line, then the receive event's work).

#include <QElapsedTimer>

#include "bench/bench_support.h"
#include "ui/fonts.h"
#include "ui/log_view.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
    bench::UseOffscreenUnlessSet();
    QApplication App(argc, argv);
    ui::RegisterFontSubstitutes();
    const long Lines = argc > 1 ? std::stol(argv[1]) : 1'000'000;

    ui::MainWindow Window;
    Window.show();
    QCoreApplication::processEvents();
    const QByteArray Reply = bench::TypicalReply();
    const long long Before = bench::ResidentBytes();

    QElapsedTimer Clock;
    Clock.start();
    for (long Line = 0; Line < Lines; ++Line) {
        Window.Text1->StartLine();
        Window.ShowReceivedBytes(Reply);
        if (Line % 1000 == 0) {
            QCoreApplication::processEvents();
        }
    }
    QCoreApplication::processEvents();
    const long long After = bench::ResidentBytes();

    std::printf("log lines:            %ld\n", static_cast<long>(Window.Text1->blockCount()) - 1);
    std::printf("resident before:      %.1f MiB\n", Before / 1048576.0);
    std::printf("resident after:       %.1f MiB\n", After / 1048576.0);
    std::printf("bytes per log line:   %.0f\n", static_cast<double>(After - Before) / Lines);
    std::printf("time per reply:       %.1f us (filling, with a repaint every 1000)\n",
                Clock.nsecsElapsed() / 1000.0 / Lines);
    return 0;
}

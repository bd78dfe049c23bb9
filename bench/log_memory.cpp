// Resident memory of the window after a million replies (or as many as asked) have gone into its
// log through the same path as on the line (new log line, then the receive event's work); then,
// at that length, what one more exchange costs the log with its repaint, and whether every line
// still holds what was read.

#include <QElapsedTimer>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "logview/log_view.h"
#include "modbus/status_messages.h"
#include "ui/fonts.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
    bench::UseOffscreenUnlessSet();
    QApplication App(argc, argv);
    ui::RegisterFontSubstitutes();
    const long Lines = argc > 1 ? std::stol(argv[1]) : 1'000'000;

    ui::MainWindow Window;
    // Found by its name: the form keeps its controls to itself.
    logview::LogView* Log = Window.findChild<logview::LogView*>(QStringLiteral("Text1"));
    Window.show();
    QCoreApplication::processEvents();
    const QByteArray Reply = bench::TypicalReply();
    const long long Before = bench::ResidentBytes();

    QElapsedTimer Clock;
    Clock.start();
    for (long Line = 0; Line < Lines; ++Line) {
        Log->StartLine();
        Window.ShowReceivedBytes(Reply);
        if (Line % 1000 == 0) {
            QCoreApplication::processEvents();
        }
    }
    QCoreApplication::processEvents();
    const long long After = bench::ResidentBytes();

    std::printf("log lines:            %ld\n", static_cast<long>(Log->blockCount()) - 1);
    std::printf("resident before:      %.1f MiB\n", Before / 1048576.0);
    std::printf("resident after:       %.1f MiB\n", After / 1048576.0);
    std::printf("bytes per log line:   %.0f\n", static_cast<double>(After - Before) / Lines);
    std::printf("time per reply:       %.1f us (filling, with a repaint every 1000)\n",
                Clock.nsecsElapsed() / 1000.0 / Lines);

    std::vector<double> Took;
    for (int Exchange = 0; Exchange < 1000; ++Exchange) {
        QElapsedTimer One;
        One.start();
        Log->StartLine();
        Window.ShowReceivedBytes(Reply);
        QCoreApplication::processEvents();
        Took.push_back(static_cast<double>(One.nsecsElapsed()) / 1000.0);
    }
    std::sort(Took.begin(), Took.end());
    std::printf("then one more reply:  %.1f us median, %.1f us worst of %zu (with its repaint)\n",
                Took[Took.size() / 2], Took.back(), Took.size());

    const std::string Narrow = modbus::FormatReplyLog(
        {reinterpret_cast<const std::uint8_t*>(Reply.constData()), std::size_t(Reply.size())});
    const std::u16string Expected(Narrow.begin(), Narrow.end());
    const logview::LogLines& Store = Log->Lines();
    std::size_t Wrong = Store.LineText(0).empty() ? 0 : 1;
    for (std::size_t Line = 1; Line < Store.LineCount(); ++Line) {
        Wrong += Store.LineText(Line) != Expected;
    }
    std::printf("lines not as read:    %zu of %zu\n", Wrong, Store.LineCount());
    return Wrong == 0 ? 0 : 1;
}

// What the traffic window repaints for a second of polling (two exchanges taken in at once), at
// a number of rows: the paint events its table's viewport and its other widgets get, and the
// pixels they cover, beside the pixels of the rows that are new. Counted, not timed, so that a
// shared machine's load does not move it.
//
//     traffic_repaint [ROWS...]   (default 1000 100000)

#include <QApplication>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTableView>

#include <cstdio>
#include <map>
#include <string>

#include "bench/traffic_exchange.h"
#include "traffic/traffic_model.h"
#include "traffic/traffic_window.h"

namespace {

class PaintCounter : public QObject {
public:
    std::map<std::string, std::pair<int, long long>> Painted;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) {
            const QRegion& Region = static_cast<QPaintEvent*>(Event)->region();
            long long Area = 0;
            for (const QRect& Each : Region) {
                Area += static_cast<long long>(Each.width()) * Each.height();
            }
            std::string Name = Watched->metaObject()->className();
            if (const auto* Bar = qobject_cast<const QScrollBar*>(Watched)) {
                Name += Bar->orientation() == Qt::Vertical ? " vertical" : " horizontal";
            }
            if (!Watched->objectName().isEmpty()) {
                Name += ' ';  // not `" " + …`: GCC 12 at -O3 warns of an overlapping copy there
                Name += Watched->objectName().toStdString();
            }
            auto& Entry = Painted[Name];
            Entry.first += 1;
            Entry.second += Area;
        }
        return false;
    }
};

void Measure(long long Rows) {
    traffic::TrafficLog Log(traffic::Limits{std::size_t(Rows), 1u << 30});
    std::int64_t Number = 0;
    while (Number < Rows / 2) {
        bench::FeedExchange(Log, Number++);
    }
    traffic::TrafficWindow Window(&Log);
    Window.show();
    QCoreApplication::processEvents();
    PaintCounter Counter;
    for (QWidget* Each : Window.findChildren<QWidget*>()) {
        Each->installEventFilter(&Counter);
    }
    Window.Table()->viewport()->setObjectName(QStringLiteral("viewport"));
    constexpr int Seconds = 10;
    for (int Second = 0; Second < Seconds; ++Second) {
        bench::FeedExchange(Log, Number++);
        bench::FeedExchange(Log, Number++);
        Window.Model()->CatchUp();
        QCoreApplication::processEvents();
    }
    const QWidget* Viewport = Window.Table()->viewport();
    const long long RowPixels =
        static_cast<long long>(Viewport->width()) * Window.Table()->rowHeight(0);
    std::printf("%lld rows (%d in the table), a second of polling (4 new rows, %lld pixels):\n",
                Rows, Window.Model()->rowCount(), 4 * RowPixels);
    for (const auto& [Name, Figures] : Counter.Painted) {
        std::printf("  %-40s %5.1f paints %9.0f pixels\n", Name.c_str(),
                    double(Figures.first) / Seconds, double(Figures.second) / Seconds);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::UseOffscreenUnlessSet();
    QApplication App(argc, argv);
    if (argc == 1) {
        Measure(1000);
        Measure(100'000);
    }
    for (int Index = 1; Index < argc; ++Index) {
        Measure(std::stoll(argv[Index]));
    }
    return 0;
}

// The trend chart's window opens wholly inside the screen's available area, at any scale. The
// test runs on screens of 1280 x 1024 and 1366 x 768 at scale 1, 1.5 and 2 (the offscreen
// platform's screen from chart/testdata, QT_SCALE_FACTOR; see CMakeLists.txt).

#include <QChart>
#include <QChartView>
#include <QScreen>
#include <QTest>

#include "chart/trend_chart.h"

using chart::TrendChart;

namespace {

constexpr qint64 Noon = 1'766'404'800'000;  // 2025-12-22 12:00 UTC

QMargins FrameOf(const QWidget& Window) {
    const QRect Outer = Window.frameGeometry();
    const QRect Inner = Window.geometry();
    return {Inner.left() - Outer.left(), Inner.top() - Outer.top(), Outer.right() - Inner.right(),
            Outer.bottom() - Inner.bottom()};
}

QString Where(const QWidget& Window) {
    const QRect Frame = Window.frameGeometry();
    const QRect Available = Window.screen()->availableGeometry();
    return QStringLiteral("frame %1,%2 %3x%4 in %5,%6 %7x%8 at scale %9")
        .arg(Frame.x())
        .arg(Frame.y())
        .arg(Frame.width())
        .arg(Frame.height())
        .arg(Available.x())
        .arg(Available.y())
        .arg(Available.width())
        .arg(Available.height())
        .arg(Window.devicePixelRatioF());
}

}  // namespace

class TrendChartPlacementTest : public QObject {
    Q_OBJECT

private:
    chart::SampleStore Store;
    std::unique_ptr<TrendChart> Chart;

    void Show() {
        Chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(Chart.get()));
        const QRect Available = Chart->screen()->availableGeometry();
        QTRY_VERIFY2(Available.contains(Chart->frameGeometry()), qPrintable(Where(*Chart)));
    }

private slots:
    void init() {
        for (int Second = 0; Second < 600; ++Second) {
            Store.Append(chart::Sample{Noon - 600'000 + Second * 1000, {400, 410, 420, 430}, 0});
        }
        Chart = std::make_unique<TrendChart>(Store);
        Chart->SetClock([] { return Noon; });
    }
    void cleanup() { Chart.reset(); }

    // The first time in the middle of the screen, as large as it asks to be (900 x 560) where
    // that fits, and no smaller than it must be where it does not.
    void opensInTheMiddleAsLargeAsFits() {
        const QSize Asked = Chart->size();
        QCOMPARE(Asked, QSize(900, 560));
        Show();
        const QRect Available = Chart->screen()->availableGeometry();
        const QMargins Frame = FrameOf(*Chart);
        const QSize Room = Available.marginsRemoved(Frame).size();
        QCOMPARE(Chart->width(), std::min(Asked.width(), Room.width()));
        QCOMPARE(Chart->height(), std::min(Asked.height(), Room.height()));
        // In the middle, give or take the rounding of halves and the frame.
        const QPoint Off = Chart->frameGeometry().center() - Available.center();
        QVERIFY2(std::abs(Off.x()) <= Frame.left() + Frame.right() + 1 &&
                     std::abs(Off.y()) <= Frame.top() + Frame.bottom() + 1,
                 qPrintable(Where(*Chart)));
        // Drawn for the size it got: a reduced column for each pixel of the plot's width.
        QTRY_COMPARE(int(Chart->Columns().size()), int(Chart->View()->chart()->plotArea().width()));
    }

    // Moved partly off the screen and shown again by the program: back inside, moved as little
    // as that takes; where it fits, it stays where the operator put it.
    void comesBackOnTheScreen() {
        Show();
        const QRect Available = Chart->screen()->availableGeometry();
        const QSize Size = Chart->size();
        Chart->hide();
        Chart->move(Available.right() - 100, Available.bottom() - 60);
        Show();
        QCOMPARE(Chart->size(), Size);
        QCOMPARE(Chart->frameGeometry().right(), Available.right());
        QCOMPARE(Chart->frameGeometry().bottom(), Available.bottom());

        // A window's position is its frame's. Where the window fills the area one way, the only
        // place that fits along it is the area's edge.
        Chart->hide();
        const QSize Spare = Available.size() - Chart->frameGeometry().size();
        const QPoint Kept =
            Available.topLeft() + QPoint(std::min(Spare.width(), 7), std::min(Spare.height(), 5));
        Chart->move(Kept);
        Show();
        QCOMPARE(Chart->pos(), Kept);
        QCOMPARE(Chart->size(), Size);
    }
};

QTEST_MAIN(TrendChartPlacementTest)
#include "trend_chart_placement_test.moc"

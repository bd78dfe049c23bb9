#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QTest>
#include <QValueAxis>

#include "chart/trend_chart.h"

using chart::Sample;
using chart::SampleStore;
using chart::Series;
using chart::TrendChart;

namespace {

constexpr qint64 Noon = 1'766'404'800'000;  // 2025-12-22 12:00 UTC
constexpr qint64 Minute = 60'000;

Sample Reading(qint64 TimeMs, std::uint16_t A, std::uint8_t Flags = 0) {
    return Sample{TimeMs, {A, 235, 236, std::uint16_t(A + 10)}, Flags};
}

double Highest(const QList<QPointF>& Points) {
    double Top = -1;
    for (const QPointF& Point : Points) {
        Top = std::max(Top, Point.y());
    }
    return Top;
}

int RedPixels(const QImage& Image, const QRect& Where) {
    int Red = 0;
    for (int Y = Where.top(); Y <= Where.bottom(); ++Y) {
        for (int X = Where.left(); X <= Where.right(); ++X) {
            Red += Image.pixelColor(X, Y) == QColor(255, 0, 0);
        }
    }
    return Red;
}

}  // namespace

class TrendChartTest : public QObject {
    Q_OBJECT

private:
    SampleStore Store;
    std::unique_ptr<TrendChart> Chart;
    qint64 NowMs = Noon;

    void Open() {
        Chart = std::make_unique<TrendChart>(Store);
        Chart->SetClock([this] { return NowMs; });
        Chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(Chart.get()));
        QTRY_VERIFY(Chart->View()->chart()->plotArea().width() > 100);
        QTRY_COMPARE(int(Chart->Columns().size()), int(Chart->View()->chart()->plotArea().width()));
    }

private slots:
    void init() {
        Store = SampleStore();
        NowMs = Noon;
    }
    void cleanup() { Chart.reset(); }

    // Twenty minutes at one sample a second; the ten-minute span shows the last ten.
    void spansEndNowAndHoldTheirLength_data() {
        QTest::addColumn<int>("Choice");
        QTest::addColumn<qint64>("FromMs");
        QTest::addColumn<qint64>("ToMs");
        QTest::addColumn<double>("HighestA");
        QTest::newRow("10 min") << 0 << Noon - 10 * Minute << Noon << 50.0;
        QTest::newRow("1 h") << 1 << Noon - 60 * Minute << Noon << 99.9;
        QTest::newRow("8 h") << 2 << Noon - 480 * Minute << Noon << 99.9;
        QTest::newRow("all") << 3 << Noon - 20 * Minute << Noon - 1000 + 1 << 99.9;
    }
    void spansEndNowAndHoldTheirLength() {
        QFETCH(int, Choice);
        QFETCH(qint64, FromMs);
        QFETCH(qint64, ToMs);
        QFETCH(double, HighestA);
        for (qint64 Second = 0; Second < 20 * 60; ++Second) {
            // One spike of 99.9 early on, 50.0 in the last ten minutes.
            const std::uint16_t A = Second == 30 ? 999 : Second >= 600 ? 500 : 300;
            Store.Append(Reading(Noon - 20 * Minute + Second * 1000, A));
        }
        Open();
        Chart->SpanChooser()->setCurrentIndex(Choice);
        QCOMPARE(int(Chart->CurrentSpan()), Choice);
        QCOMPARE(Chart->FromMs(), FromMs);
        QCOMPARE(Chart->ToMs(), ToMs);
        QCOMPARE(Highest(Chart->Points(Series::A)), HighestA);
        auto* Axis =
            qobject_cast<QDateTimeAxis*>(Chart->View()->chart()->axes(Qt::Horizontal).front());
        QCOMPARE(Axis->min().toMSecsSinceEpoch(), FromMs);
        QCOMPARE(Axis->max().toMSecsSinceEpoch(), ToMs);
        // Never more than two points a pixel column, however many samples.
        QVERIFY(Chart->Points(Series::A).size() <= 2 * int(Chart->Columns().size()));
        QCOMPARE(Chart->Segments(Series::A), 1);
    }

    void followsNewReadingsLive() {
        Store.Append(Reading(Noon - 2 * Minute, 200));
        Open();
        QCOMPARE(Highest(Chart->Points(Series::Max)), 21.0);
        NowMs += 500;
        Store.Append(Reading(NowMs - 1, 700));
        Chart->Refresh();
        QCOMPARE(Highest(Chart->Points(Series::A)), 70.0);
        QCOMPARE(Highest(Chart->Points(Series::Max)), 71.0);
        QCOMPARE(Chart->ToMs(), NowMs);
        auto* Axis = qobject_cast<QValueAxis*>(Chart->View()->chart()->axes(Qt::Vertical).front());
        QVERIFY(Axis->max() >= 71.0);
        QVERIFY(Axis->min() <= 20.0);
    }

    void hoverShowsTimeAndValues() {
        QLocale::setDefault(QLocale::c());
        for (int Second = 0; Second < 600; ++Second) {
            Store.Append(Reading(Noon - 10 * Minute + Second * 1000, Second < 300 ? 234 : 456,
                                 Second < 300 ? 0 : chart::TripBit | chart::FanBit));
        }
        Open();
        const QRectF Area = Chart->View()->chart()->plotArea();
        const QPoint Early(int(Area.left() + Area.width() * 0.25), int(Area.center().y()));
        QTest::mouseMove(Chart->View()->viewport(), Early);
        const QString Expected = QDateTime::fromMSecsSinceEpoch(Noon - 10 * Minute + 150'000)
                                     .toString(QStringLiteral("yyyy-MM-dd HH:mm:"));
        QTRY_VERIFY2(Chart->Readout()->text().startsWith(Expected),
                     qPrintable(Chart->Readout()->text()));
        QVERIFY2(Chart->Readout()->text().contains(
                     QStringLiteral("A 23.4   B 23.5   C 23.6   Max 24.4")),
                 qPrintable(Chart->Readout()->text()));
        QVERIFY(!Chart->Readout()->text().contains(QStringLiteral("Trip")));
        const QPoint Late(int(Area.left() + Area.width() * 0.75), int(Area.center().y()));
        QTest::mouseMove(Chart->View()->viewport(), Late);
        QTRY_VERIFY(Chart->Readout()->text().contains(QStringLiteral("A 45.6")));
        QVERIFY(Chart->Readout()->text().endsWith(QStringLiteral("Trip, Fan")));
    }

    // A device that went quiet for five minutes leaves the line broken there, at every span, and
    // a line as long as the readings were good on either side.
    void theLineBreaksWhereNoReadingCame_data() {
        QTest::addColumn<int>("Choice");
        QTest::newRow("10 min") << 0;
        QTest::newRow("1 h") << 1;
        QTest::newRow("all") << 3;
    }
    void theLineBreaksWhereNoReadingCame() {
        QFETCH(int, Choice);
        const qint64 Quiet = Noon - 7 * Minute, Back = Noon - 2 * Minute;
        for (qint64 At = Noon - 9 * Minute; At < Noon; At += 500) {
            if (At < Quiet || At >= Back) {
                Store.Append(Reading(At, At < Quiet ? 300 : 400));
            }
        }
        Open();
        Chart->SpanChooser()->setCurrentIndex(Choice);
        for (Series Each : {Series::A, Series::B, Series::C, Series::Max}) {
            QCOMPARE(Chart->Segments(Each), 2);
        }
        for (const QPointF& Point : Chart->Points(Series::A)) {
            QVERIFY2(Point.x() < Quiet + 2000 || Point.x() > Back - 2000,
                     qPrintable(QDateTime::fromMSecsSinceEpoch(qint64(Point.x())).toString()));
        }
        // The legend names each series once.
        int Named = 0;
        for (QLegendMarker* Marker : Chart->View()->chart()->legend()->markers()) {
            Named += Marker->isVisible();
        }
        QCOMPARE(Named, 4);
        // The device back for good: one more redraw, and still two segments, not three.
        NowMs += 500;
        Store.Append(Reading(NowMs - 1, 400));
        Chart->Refresh();
        QCOMPARE(Chart->Segments(Series::A), 2);
    }

    // Over a gap in the readings the pointer finds none, rather than one from minutes away.
    void hoverOverAGapShowsNoReading() {
        Store.Append(Reading(Noon - 9 * Minute, 111));
        Store.Append(Reading(Noon - 1 * Minute, 222));
        Open();
        const QRectF Area = Chart->View()->chart()->plotArea();
        QTest::mouseMove(Chart->View()->viewport(),
                         QPoint(int(Area.center().x()), int(Area.center().y())));
        QTRY_COMPARE(Chart->Readout()->text(), QStringLiteral("No reading here"));
        // One pixel column is about 600 s / plot width; two columns off still finds the sample.
        const qint64 ColumnMs = 10 * Minute / qint64(Area.width());
        QVERIFY(Chart->ValuesAt(Noon - Minute + ColumnMs, 2 * ColumnMs).contains("A 22.2"));
        QCOMPARE(Chart->ValuesAt(Noon - Minute + 3 * ColumnMs, 2 * ColumnMs),
                 QStringLiteral("No reading here"));
    }

    // The bands are red under the second half only, where trip was active; the image is what
    // "Export chart image…" saves.
    void flagBandsAreRedWhereActive() {
        for (int Second = 0; Second < 600; ++Second) {
            Store.Append(Reading(Noon - 10 * Minute + Second * 1000, 300,
                                 Second < 300 ? 0 : chart::TripBit));
        }
        Open();
        const QImage Image = Chart->Image();
        QVERIFY(!Image.isNull());
        const QRectF Area = Chart->View()->chart()->plotArea();
        const int ChartBottom = Chart->View()->height();
        const QRect StripLeft(int(Area.left()) + 2, ChartBottom, int(Area.width() / 2) - 4,
                              Image.height() - ChartBottom);
        const QRect StripRight(int(Area.center().x()) + 2, ChartBottom, int(Area.width() / 2) - 4,
                               Image.height() - ChartBottom);
        QCOMPARE(RedPixels(Image, StripLeft), 0);
        QVERIFY(RedPixels(Image, StripRight) > 100);
        // Only the trip band, the first of four, is red: about a quarter of the strip's rows.
        QVERIFY(RedPixels(Image, StripRight) < StripRight.width() * StripRight.height() / 3);
    }
};

QTEST_MAIN(TrendChartTest)
#include "trend_chart_test.moc"

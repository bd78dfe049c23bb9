#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QStyle>
#include <QTest>
#include <QValueAxis>

#include <cmath>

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

// The pixels in which two images differ.
int Differing(const QImage& One, const QImage& Other) {
    if (One.size() != Other.size()) {
        return One.width() * One.height();
    }
    const QImage A = One.convertToFormat(QImage::Format_RGB32);
    const QImage B = Other.convertToFormat(QImage::Format_RGB32);
    int Count = 0;
    for (int Y = 0; Y < A.height(); ++Y) {
        for (int X = 0; X < A.width(); ++X) {
            Count += A.pixel(X, Y) != B.pixel(X, Y);
        }
    }
    return Count;
}

// Where an image differs from another is worth seeing when a test fails; CHART_TEST_IMAGES
// names a folder to keep them in.
void Keep(const QImage& Image, const QString& Name) {
    const QString Folder = qEnvironmentVariable("CHART_TEST_IMAGES");
    if (!Folder.isEmpty()) {
        Image.save(Folder + QLatin1Char('/') + Name + QStringLiteral(".png"));
    }
}

}  // namespace

class TrendChartTest : public QObject {
    Q_OBJECT

private:
    SampleStore Store;
    std::unique_ptr<TrendChart> Chart;
    qint64 NowMs = Noon;

    void Open(QSize Size = {}) {
        Chart = std::make_unique<TrendChart>(Store);
        Chart->SetClock([this] { return NowMs; });
        if (Size.isValid()) {
            Chart->resize(Size);
        }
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
    void cleanup() {
        Chart.reset();
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QApplication::style()->standardPalette());
    }

    // Twenty minutes at one sample a second; the ten-minute span shows the last ten.
    void spansEndNowAndHoldTheirLength_data() {
        QTest::addColumn<int>("Choice");
        QTest::addColumn<qint64>("FromMs");
        QTest::addColumn<qint64>("ToMs");
        QTest::addColumn<double>("HighestA");
        QTest::newRow("10 min") << 0 << Noon - 10 * Minute << Noon << 50.0;
        QTest::newRow("1 h") << 1 << Noon - 60 * Minute << Noon << 99.9;
        QTest::newRow("8 h") << 2 << Noon - 480 * Minute << Noon << 99.9;
        // From the first sample to the last one's minute: the end moves in steps of about a
        // twentieth of the span.
        QTest::newRow("all") << 3 << Noon - 20 * Minute << Noon << 99.9;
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
            qobject_cast<QCategoryAxis*>(Chart->View()->chart()->axes(Qt::Horizontal).front());
        QCOMPARE(qint64(Axis->min()), FromMs);
        QCOMPARE(qint64(Axis->max()), ToMs);
        // Never more than two points a pixel column, however many samples.
        QVERIFY(Chart->Points(Series::A).size() <= 2 * int(Chart->Columns().size()));
        QCOMPARE(Chart->Segments(Series::A), 1);
    }

    // What a screen reader says of the chart: the span, the last reading, and the extremes of
    // the span only (the early spike is outside the last ten minutes).
    void theTextAlternativeTellsSpanLastAndExtremes_data() {
        QTest::addColumn<int>("Choice");
        QTest::addColumn<QString>("Span");
        QTest::addColumn<QString>("Extremes");
        QTest::newRow("10 min") << 0 << "the last 10 minutes"
                                << "Highest 51.0, lowest 23.5.";
        QTest::newRow("all") << 3 << "every reading since the start"
                             << "Highest 100.9, lowest 23.5.";
    }
    void theTextAlternativeTellsSpanLastAndExtremes() {
        QFETCH(int, Choice);
        QFETCH(QString, Span);
        QFETCH(QString, Extremes);
        QLocale::setDefault(QLocale::c());
        for (qint64 Second = 0; Second < 20 * 60; ++Second) {
            const std::uint16_t A = Second == 30 ? 999 : Second >= 600 ? 500 : 300;
            Store.Append(Reading(Noon - 20 * Minute + Second * 1000, A));
        }
        Open();
        Chart->SpanChooser()->setCurrentIndex(Choice);
        const QString Last = QLocale().toString(QDateTime::fromMSecsSinceEpoch(Noon - 1000),
                                                QStringLiteral("HH:mm:ss"));
        QCOMPARE(Chart->TextAlternative(),
                 QStringLiteral("Phases A, B, C and Max over %1. Last reading, at %2: A 50.0, "
                                "B 23.5, C 23.6, Max 51.0. %3")
                     .arg(Span, Last, Extremes));
    }

    void theTextAlternativeOfAnEmptySpan() {
        Store.Append(Reading(Noon - 60 * Minute, 300));  // before the ten minutes shown
        Open();
        QCOMPARE(Chart->TextAlternative(),
                 QStringLiteral("Phases A, B, C and Max over the last 10 minutes: no readings."));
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
        // The right edge is the next half minute: a twentieth of the span, on the clock.
        QCOMPARE(Chart->ToMs(), Noon + 30'000);
        QCOMPARE(Chart->FromMs(), Noon + 30'000 - 10 * Minute);
        auto* Axis = qobject_cast<QValueAxis*>(Chart->View()->chart()->axes(Qt::Vertical).front());
        QVERIFY(Axis->max() >= 71.0);
        QVERIFY(Axis->min() <= 20.0);
    }

    void hoverShowsTimeAndValues() {
        QLocale::setDefault(QLocale::c());
        for (int Second = 0; Second < 600; ++Second) {
            Store.Append(Reading(Noon - 10 * Minute + Second * 1000, Second < 300 ? 234 : 456,
                                 Second < 300 ? 0 : modbus::FlagMask(modbus::StatusFlag::Trip) | modbus::FlagMask(modbus::StatusFlag::Fan)));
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
        // A point stands in the middle of its pixel column: up to half a column from a sample.
        const double Column =
            double(Chart->ToMs() - Chart->FromMs()) / double(Chart->Columns().size());
        for (const QPointF& Point : Chart->Points(Series::A)) {
            QVERIFY2(Point.x() < Quiet + Column / 2 || Point.x() > Back - Column / 2,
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
                                 Second < 300 ? 0 : modbus::FlagMask(modbus::StatusFlag::Trip)));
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

    // Exported from a chart never shown, the image is the one the window shows: the bands under
    // the times they belong to, their names beside them, the same axes.
    void anExportWithoutTheWindowIsTheWindowsImage() {
        for (int Second = 0; Second < 600; ++Second) {
            Store.Append(Reading(Noon - 10 * Minute + Second * 1000,
                                 std::uint16_t(550 + Second % 97),
                                 Second < 300 ? modbus::FlagMask(modbus::StatusFlag::Fan) : modbus::FlagMask(modbus::StatusFlag::Trip)));
        }
        TrendChart Hidden(Store);
        Hidden.SetClock([this] { return NowMs; });
        Hidden.resize(760, 520);
        const QImage Unseen = Hidden.Image();
        QVERIFY(!Hidden.isVisible());

        Open(QSize(760, 520));
        QCOMPARE(Chart->size(), QSize(760, 520));
        const QImage Seen = Chart->Image();
        Keep(Unseen, QStringLiteral("export-unseen"));
        Keep(Seen, QStringLiteral("export-seen"));
        QCOMPARE(Unseen.size(), Seen.size());
        QCOMPARE(Differing(Unseen, Seen), 0);
        QCOMPARE(Hidden.FromMs(), Chart->FromMs());
        QCOMPARE(Hidden.Columns(), Chart->Columns());

        // The trip band is red from the middle of the time axis on, and only from there.
        const QRectF Area = Chart->View()->chart()->plotArea();
        const int Top = Chart->View()->height();
        const QRect TripBand(int(Area.left()), Top, int(Area.width()), 20);
        const int Middle = int(Area.center().x());
        QCOMPARE(RedPixels(Unseen, QRect(TripBand.left(), Top, Middle - 3 - TripBand.left(), 20)),
                 0);
        QVERIFY(RedPixels(Unseen, QRect(Middle + 3, Top, TripBand.right() - Middle - 3, 20)) > 100);
        // The names stand left of the plot: ink where no band is.
        int Ink = 0;
        for (int Y = Top; Y < Unseen.height(); ++Y) {
            for (int X = 0; X < int(Area.left()) - 4; ++X) {
                Ink += Unseen.pixelColor(X, Y).lightness() < 100;
            }
        }
        QVERIFY2(Ink > 100, qPrintable(QString::number(Ink)));
    }

    // Ten minutes to noon, then the clock set back by an hour (an NTP correction), and two more
    // minutes of readings a second apart.
    void followsTheClockWhenItStepsBack() {
        for (int Second = 0; Second < 600; ++Second) {
            Store.Append(Reading(Noon - 10 * Minute + Second * 1000, 300));
        }
        Open();
        NowMs = Noon - 60 * Minute;
        for (int Second = 0; Second < 120; ++Second) {
            NowMs += 1000;
            Store.Append(Reading(NowMs - 1, 500));
            Chart->Refresh();
        }
        // The right edge is the clock's, not the last time seen before the step.
        QVERIFY2(Chart->ToMs() >= NowMs && Chart->ToMs() - NowMs <= 30'000,
                 qPrintable(QDateTime::fromMSecsSinceEpoch(Chart->ToMs()).toString()));
        QCOMPARE(Chart->ToMs() - Chart->FromMs(), 10 * Minute);
        // The two minutes lie across the columns of two minutes, as before the step: none holds
        // more than the two samples that can fall in a column narrower than a second.
        const double ColumnMs = double(10 * Minute) / double(Chart->Columns().size());
        int Filled = 0;
        std::uint32_t Most = 0, Total = 0;
        for (const chart::Column& Each : Chart->Columns()) {
            Filled += Each.Count > 0;
            Most = std::max(Most, Each.Count);
            Total += Each.Count;
        }
        QCOMPARE(Total, 120u);
        QVERIFY2(Most <= 2, qPrintable(QString::number(Most)));
        QVERIFY2(std::abs(Filled - std::min(120.0, 120'000 / ColumnMs)) <= 3,
                 qPrintable(QString::number(Filled)));
        QCOMPARE(Highest(Chart->Points(Series::A)), 50.0);
        // The whole run: from the first reading after the step to the last before it.
        Chart->SetSpan(TrendChart::Span::All);
        QCOMPARE(Chart->FromMs(), Noon - 60 * Minute + 1000 - 1);
        QVERIFY(Chart->ToMs() >= Noon - 1000 + 1);
        std::uint32_t All = 0;
        for (const chart::Column& Each : Chart->Columns()) {
            All += Each.Count;
        }
        QCOMPARE(All, 720u);
        QCOMPARE(Chart->Segments(Series::A), 2);  // the hour between is a gap
    }

    // The readings swing between 77.0 and 89.8: the value axis is labelled 75, 80, ... 95 (or
    // another round step), not 77.0, 83.4, 89.8; the time axis at whole minutes.
    void axesAreLabelledAtRoundValues() {
        for (int Second = 0; Second < 600; ++Second) {
            Store.Append(Reading(Noon - 10 * Minute + 17'000 + Second * 1000,
                                 std::uint16_t(770 + (Second * 7) % 129)));
        }
        NowMs = Noon + 17'000;
        Open();
        auto* Values =
            qobject_cast<QValueAxis*>(Chart->View()->chart()->axes(Qt::Vertical).front());
        const double Step = (Values->max() - Values->min()) / (Values->tickCount() - 1);
        const double Power = std::pow(10.0, std::floor(std::log10(Step)));
        const double Mantissa = Step / Power;
        QVERIFY2(qFuzzyCompare(Mantissa, 1.0) || qFuzzyCompare(Mantissa, 2.0) ||
                     qFuzzyCompare(Mantissa, 5.0),
                 qPrintable(QString::number(Step)));
        QVERIFY(Step >= 1.0);
        QCOMPARE(std::fmod(Values->min(), Step), 0.0);
        QVERIFY(Values->min() <= 77.0 && Values->max() >= 89.8);
        QCOMPARE(Values->labelFormat(), QStringLiteral("%.0f"));

        auto* Times =
            qobject_cast<QCategoryAxis*>(Chart->View()->chart()->axes(Qt::Horizontal).front());
        const QStringList Labels = Times->categoriesLabels();
        QVERIFY2(Labels.size() >= 3, qPrintable(Labels.join(QLatin1Char(' '))));
        for (const QString& Label : Labels) {
            const qint64 At = qint64(Times->endValue(Label));
            QCOMPARE(At % Minute, 0);
            QVERIFY(At >= Chart->FromMs() && At <= Chart->ToMs());
            QCOMPARE(Label, QDateTime::fromMSecsSinceEpoch(At).toString(QStringLiteral("HH:mm")));
        }
    }

    // A dark palette, set for the application or by a style sheet, gives a dark plot: its
    // ground, light text and a grid between the two.
    void thePlotFollowsADarkPalette_data() {
        QTest::addColumn<bool>("StyleSheet");
        QTest::newRow("palette") << false;
        QTest::newRow("style sheet") << true;
    }
    void thePlotFollowsADarkPalette() {
        QFETCH(bool, StyleSheet);
        for (int Second = 0; Second < 600; ++Second) {
            Store.Append(Reading(Noon - 10 * Minute + Second * 1000, 400));
        }
        if (StyleSheet) {
            qApp->setStyleSheet(
                QStringLiteral("QWidget { background-color: #202428; color: #e8e8e8; }"));
        } else {
            QPalette Dark;
            Dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
            Dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
            Dark.setColor(QPalette::Base, QColor(0x20, 0x24, 0x28));
            Dark.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
            QApplication::setPalette(Dark);
        }
        Open();
        const QImage Image = Chart->Image();
        Keep(Image, QStringLiteral("dark-") + QTest::currentDataTag());
        const QColor Ground(0x20, 0x24, 0x28);
        // The corners, the legend's row and the middle of the plot lie on the ground.
        QCOMPARE(Image.pixelColor(2, 2), Ground);
        QCOMPARE(Image.pixelColor(Image.width() - 3, 2), Ground);
        const QRectF Area = Chart->View()->chart()->plotArea();
        QChart* Plot = Chart->View()->chart();
        int Light = 0, Grid = 0;
        for (int Y = 0; Y < Image.height(); ++Y) {
            for (int X = 0; X < Image.width(); ++X) {
                const QColor Pixel = Image.pixelColor(X, Y);
                Light += Pixel.lightness() > 160;
            }
        }
        // Text: the legend, the axes' labels, the flags' names; a small share of the image.
        QVERIFY2(Light > 300 && Light < Image.width() * Image.height() / 20,
                 qPrintable(QString::number(Light)));
        // A grid line at each time tick, lighter than the ground, darker than the text.
        auto* Times = qobject_cast<QCategoryAxis*>(Plot->axes(Qt::Horizontal).front());
        for (const QString& Label : Times->categoriesLabels()) {
            const QPointF At =
                Plot->mapToPosition(QPointF(Times->endValue(Label), 0), Plot->series().front());
            if (At.x() <= Area.left() + 2 || At.x() >= Area.right() - 2) {
                continue;  // the edges of the plot are the axes' own lines
            }
            // The line is one pixel wide, where the position rounds to: within one either way.
            bool Found = false;
            for (int X = int(At.x()) - 1; X <= int(At.x()) + 1; ++X) {
                const QColor Line = Image.pixelColor(X, int(Area.top() + 5));
                Found =
                    Found || (Line.lightness() > Ground.lightness() + 10 && Line.lightness() < 160);
            }
            Grid += Found;
        }
        QVERIFY(Grid >= 2);
        // The bands of flags that were not active are dark too.
        const QColor Resting =
            Image.pixelColor(int(Area.center().x()), Chart->View()->height() + 10);
        QVERIFY2(Resting.lightness() < 110, qPrintable(Resting.name()));
    }

    // A new reading redraws only the pieces of line and the bands it changed; what the window
    // then shows is what drawing all of it again shows. Readings that vary at every sample,
    // flags that come and go, a gap, and the clock set back 20 s.
    void refreshingShowsWhatRedrawingShows() {
        const auto Next = [](int Step) {
            const auto A = std::uint16_t(500 + (Step * 37) % 91 + Step / 5);
            return Reading(0, A, std::uint8_t((Step / 60) % 2 ? modbus::FlagMask(modbus::StatusFlag::Fan) : 0));
        };
        NowMs = Noon - 9 * Minute;
        int Step = 0;
        for (; Step < 1000; ++Step) {
            NowMs += 500;
            Sample One = Next(Step);
            One.TimeMs = NowMs - 1;
            Store.Append(One);
        }
        Open(QSize(760, 520));
        const auto OnScreen = [this] {
            return Chart->screen()->grabWindow(Chart->winId()).toImage();
        };
        for (int Checked = 0; Checked < 6; ++Checked) {
            for (int Each = 0; Each < 40; ++Each, ++Step) {
                NowMs += Step == 1100 ? 4'000 : Step == 1150 ? -20'000 : 500;
                Sample One = Next(Step);
                One.TimeMs = NowMs - 1;
                Store.Append(One);
                Chart->Refresh();
                QCoreApplication::processEvents();
            }
            QList<QPointF> Refreshed[chart::SeriesCount];
            for (int Index = 0; Index < chart::SeriesCount; ++Index) {
                Refreshed[Index] = Chart->Points(Series(Index));
            }
            const QImage Painted = OnScreen();
            Chart->Redraw();
            Chart->repaint();
            QCoreApplication::processEvents();
            const QImage Whole = OnScreen();
            Keep(Painted, QStringLiteral("refreshed-%1").arg(Checked));
            Keep(Whole, QStringLiteral("redrawn-%1").arg(Checked));
            for (int Index = 0; Index < chart::SeriesCount; ++Index) {
                QCOMPARE(Refreshed[Index], Chart->Points(Series(Index)));
            }
            QVERIFY(!Whole.isNull());
            QCOMPARE(Differing(Painted, Whole), 0);
        }
    }
};

QTEST_MAIN(TrendChartTest)
#include "trend_chart_test.moc"

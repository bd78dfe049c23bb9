#include "chart/trend_chart.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cstdlib>

#include "chart/flag_strip.h"

namespace chart {
namespace {

constexpr qint64 MinuteMs = 60 * 1000;
constexpr qint64 HourMs = 60 * MinuteMs;

qint64 SpanMs(TrendChart::Span Which) {
    switch (Which) {
        case TrendChart::Span::TenMinutes:
            return 10 * MinuteMs;
        case TrendChart::Span::OneHour:
            return HourMs;
        case TrendChart::Span::EightHours:
            return 8 * HourMs;
        case TrendChart::Span::All:
            break;
    }
    return 0;
}

// The chart view tells where the pointer is; the values are looked up by the window.
class HoverView : public QChartView {
public:
    using QChartView::QChartView;
    std::function<void(int X, QPoint Global)> Hovered;

protected:
    void mouseMoveEvent(QMouseEvent* Event) override {
        QChartView::mouseMoveEvent(Event);
        if (Hovered) {
            Hovered(Event->position().toPoint().x(), Event->globalPosition().toPoint());
        }
    }
};

QString Reading(std::uint16_t Raw) {
    return QLocale().toString(Raw / 10.0, 'f', 1);
}

}  // namespace

TrendChart::TrendChart(const SampleStore& Samples, QWidget* Parent)
    : QWidget(Parent, Qt::Window),
      Store(Samples),
      Now([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    setWindowTitle(tr("Ardelvane: trend chart"));
    setObjectName(QStringLiteral("TrendChart"));

    Plot = new QChart;
    Plot->legend()->setAlignment(Qt::AlignTop);
    Plot->setMargins(QMargins(4, 4, 12, 0));
    TimeAxis = new QDateTimeAxis;
    TimeAxis->setTickCount(7);
    ValueAxis = new QValueAxis;
    ValueAxis->setLabelFormat(QStringLiteral("%.1f"));
    Plot->addAxis(TimeAxis, Qt::AlignBottom);
    Plot->addAxis(ValueAxis, Qt::AlignLeft);
    const QString Names[SeriesCount] = {tr("Phase A"), tr("Phase B"), tr("Phase C"), tr("Max")};
    for (int Index = 0; Index < SeriesCount; ++Index) {
        NewSegment(Index)->setName(Names[Index]);
    }

    auto* View = new HoverView(Plot);
    View->setRenderHint(QPainter::Antialiasing, false);
    View->setFrameShape(QFrame::NoFrame);
    View->setMouseTracking(true);
    View->Hovered = [this](int X, QPoint Global) { ShowValuesAtX(X, Global); };
    ChartView = View;

    Flags = new FlagStrip;
    Flags->SetNames({tr("Trip"), tr("Fault"), tr("Over-temperature"), tr("Fan")});
    connect(Flags, &FlagStrip::Hovered, this, &TrendChart::ShowValuesAtX);

    Drawing = new QWidget;
    Drawing->setAutoFillBackground(true);
    Drawing->setPalette(QPalette(Qt::white));
    auto* DrawingLayout = new QVBoxLayout(Drawing);
    DrawingLayout->setContentsMargins(0, 0, 0, 4);
    DrawingLayout->setSpacing(0);
    DrawingLayout->addWidget(ChartView, 1);
    DrawingLayout->addWidget(Flags);

    SpanBox = new QComboBox;
    SpanBox->addItem(tr("10 min"));
    SpanBox->addItem(tr("1 h"));
    SpanBox->addItem(tr("8 h"));
    SpanBox->addItem(tr("All"));
    connect(SpanBox, &QComboBox::currentIndexChanged, this,
            [this](int Index) { SetSpan(Span(Index)); });
    ValueReadout = new QLabel;
    ValueReadout->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* Controls = new QHBoxLayout;
    Controls->addWidget(new QLabel(tr("Span:")));
    Controls->addWidget(SpanBox);
    Controls->addSpacing(12);
    Controls->addWidget(ValueReadout, 1);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Controls);
    Layout->addWidget(Drawing, 1);

    // A new plot width (the window resized, the axis labels grown) needs a new reduction; it is
    // done once the layout has settled.
    connect(Plot, &QChart::plotAreaChanged, this, [this](const QRectF& Area) {
        if (int(Area.width()) != DrawnWidth) {
            QTimer::singleShot(0, this, &TrendChart::Refresh);
        }
    });
    resize(900, 560);
}

TrendChart::~TrendChart() = default;

QLineSeries* TrendChart::NewSegment(int Index) {
    static const QColor Colours[SeriesCount] = {QColor(0xC0, 0x90, 0x00), QColor(0x10, 0x80, 0x30),
                                                QColor(0x20, 0x50, 0xC0), QColor(0x30, 0x30, 0x30)};
    auto* Segment = new QLineSeries;
    Segment->setPen(QPen(Colours[Index], 1));
    Plot->addSeries(Segment);
    Segment->attachAxis(TimeAxis);
    Segment->attachAxis(ValueAxis);
    // The legend names each series once, by its first segment.
    if (!Lines[Index].empty()) {
        for (QLegendMarker* Marker : Plot->legend()->markers(Segment)) {
            Marker->setVisible(false);
        }
    }
    Lines[Index].push_back(Segment);
    return Segment;
}

QList<QPointF> TrendChart::Points(Series Which) const {
    QList<QPointF> All;
    for (int Segment = 0; Segment < SegmentsDrawn[int(Which)]; ++Segment) {
        All += Lines[int(Which)][std::size_t(Segment)]->points();
    }
    return All;
}

int TrendChart::Segments(Series Which) const {
    return SegmentsDrawn[int(Which)];
}

void TrendChart::SetSpan(Span Chosen) {
    Shown = Chosen;
    if (SpanBox->currentIndex() != int(Chosen)) {
        SpanBox->setCurrentIndex(int(Chosen));
    }
    Refresh();
}

std::pair<qint64, qint64> TrendChart::Range() const {
    if (Shown == Span::All) {
        if (Store.Empty()) {
            const qint64 End = Now();
            return {End - 10 * MinuteMs, End};
        }
        const qint64 First = Store.At(0).TimeMs;
        return {First, std::max<qint64>(Store.Back().TimeMs + 1, First + MinuteMs)};
    }
    // The right edge is now, so that a device gone quiet shows as a gap growing at the right.
    const qint64 End = std::max<qint64>(Now(), Store.Empty() ? 0 : Store.Back().TimeMs + 1);
    return {End - SpanMs(Shown), End};
}

int TrendChart::PlotWidth() const {
    const int Width = int(Plot->plotArea().width());
    return Width > 0 ? Width : std::max(ChartView->width() - 80, 100);
}

void TrendChart::Refresh() {
    const auto [From, To] = Range();
    const int Width = PlotWidth();
    Reduced = Store.Reduce(From, To, Width);
    DrawnFromMs = From;
    DrawnToMs = To;
    DrawnWidth = Width;

    // Two points a column, at its middle: the line runs through each column's min and max, so a
    // one-sample spike stays on the chart at any span.
    const double ColumnMs = double(To - From) / Width;
    std::uint16_t Lowest = 0xFFFF, Highest = 0;
    for (int Index = 0; Index < SeriesCount; ++Index) {
        std::vector<QList<QPointF>> Runs(1);
        std::size_t EmptyBefore = 0;
        for (std::size_t Slot = 0; Slot < Reduced.size(); ++Slot) {
            const Column& Each = Reduced[Slot];
            if (Each.Count == 0) {
                ++EmptyBefore;
                continue;
            }
            // The empty columns alone are time without a reading; neighbouring columns wider
            // than the gap are not a gap.
            if (!Runs.back().isEmpty() && double(EmptyBefore) * ColumnMs > GapMs &&
                int(Runs.size()) < MaxSegments) {
                Runs.emplace_back();
            }
            EmptyBefore = 0;
            QList<QPointF>& Points = Runs.back();
            const double X = double(From) + (double(Slot) + 0.5) * ColumnMs;
            // Min then max in one column, max then min in the next: the line goes on from
            // where it is instead of crossing the envelope again.
            const bool Rising = Points.size() % 4 == 0;
            const std::uint16_t First = Rising ? Each.Min[Index] : Each.Max[Index];
            const std::uint16_t Second = Rising ? Each.Max[Index] : Each.Min[Index];
            Points.append(QPointF(X, First / 10.0));
            Points.append(QPointF(X, Second / 10.0));
            Lowest = std::min(Lowest, Each.Min[Index]);
            Highest = std::max(Highest, Each.Max[Index]);
        }
        while (Lines[Index].size() < Runs.size()) {
            NewSegment(Index);
        }
        for (std::size_t Segment = 0; Segment < Lines[Index].size(); ++Segment) {
            if (Segment < Runs.size()) {
                Lines[Index][Segment]->replace(Runs[Segment]);
            } else if (Lines[Index][Segment]->count() > 0) {
                Lines[Index][Segment]->clear();
            }
        }
        SegmentsDrawn[Index] = Runs.front().isEmpty() ? 0 : int(Runs.size());
    }

    TimeAxis->setRange(QDateTime::fromMSecsSinceEpoch(From), QDateTime::fromMSecsSinceEpoch(To));
    const qint64 Span = To - From;
    TimeAxis->setFormat(Span > 24 * HourMs  ? QStringLiteral("MM-dd HH:mm")
                        : Span > 2 * HourMs ? QStringLiteral("HH:mm")
                                            : QStringLiteral("HH:mm:ss"));
    if (Lowest > Highest) {
        ValueAxis->setRange(0, 100);
    } else {
        const double Bottom = Lowest / 10.0, Top = Highest / 10.0;
        const double Margin = std::max((Top - Bottom) * 0.05, 0.5);
        ValueAxis->setRange(Bottom - Margin, Top + Margin);
    }
    // The flags' names stand left of the plot area, under the value axis: the chart's margin
    // grows until they fit (it never shrinks back, so this settles).
    const QRectF Area = Plot->plotArea();
    const int Short = Flags->NamesWidth() + 10 - int(Area.left());
    if (Area.width() > 0 && Short > 0) {
        QMargins Margins = Plot->margins();
        Margins.setLeft(Margins.left() + Short);
        Plot->setMargins(Margins);
    }
    Flags->Show(Reduced, int(Plot->plotArea().left()), Width);
}

void TrendChart::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    Refresh();
}

// Minimised, the chart is not redrawn; restored, it catches up at once.
void TrendChart::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::WindowStateChange && !isMinimized() && isVisible()) {
        Refresh();
    }
}

QImage TrendChart::Image() {
    Refresh();
    return Drawing->grab().toImage();
}

QString TrendChart::ValuesAt(qint64 TimeMs, qint64 WithinMs) const {
    const std::optional<Sample> Near = Store.Nearest(TimeMs, DrawnFromMs, DrawnToMs);
    if (!Near || std::abs(Near->TimeMs - TimeMs) > WithinMs) {
        return tr("No reading here");
    }
    QStringList Active;
    const QString FlagNames[FlagCount] = {tr("Trip"), tr("Fault"), tr("Over-temperature"),
                                          tr("Fan")};
    for (int Flag = 0; Flag < FlagCount; ++Flag) {
        if (Near->Flags & (1 << Flag)) {
            Active << FlagNames[Flag];
        }
    }
    const QString Time = QLocale().toString(QDateTime::fromMSecsSinceEpoch(Near->TimeMs),
                                            QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QString Text = tr("%1   A %2   B %3   C %4   Max %5")
                       .arg(Time, Reading(Near->Raw[0]), Reading(Near->Raw[1]),
                            Reading(Near->Raw[2]), Reading(Near->Raw[3]));
    if (!Active.isEmpty()) {
        Text += QStringLiteral("   ") + Active.join(QStringLiteral(", "));
    }
    return Text;
}

void TrendChart::ShowValuesAtX(int X, QPoint Global) {
    const QRectF Area = Plot->plotArea();
    if (Area.width() <= 0 || X < Area.left() || X > Area.right()) {
        return;
    }
    const double Fraction = (X - Area.left()) / Area.width();
    const qint64 TimeMs = DrawnFromMs + qint64(Fraction * double(DrawnToMs - DrawnFromMs));
    // Two pixel columns either way, and never less than a polling period and a half.
    const qint64 ColumnMs = qint64((DrawnToMs - DrawnFromMs) / Area.width());
    const QString Text = ValuesAt(TimeMs, std::max<qint64>(2 * ColumnMs, 750));
    ValueReadout->setText(Text);
    QToolTip::showText(Global, Text, this);
}

}  // namespace chart

#include "chart/trend_chart.h"

#include <QAccessible>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "accessible/accessible_role.h"
#include "chart/flag_strip.h"
#include "chart/line_pieces.h"
#include "chart/window_fit.h"

namespace chart {
namespace {

constexpr qint64 MinuteMs = 60 * 1000;
constexpr qint64 HourMs = 60 * MinuteMs;
// The right edge of a span moves on in round steps of at least a twentieth of it (30 s of ten
// minutes): between two steps the axes stay as they are, and a new reading is drawn into the
// plot alone. Laying the axis labels out again is most of what a redraw costs.
constexpr qint64 EdgeStepsInASpan = 20;
// The room a time label needs with the space beside it, and a value label with the space above.
constexpr int TimeLabelRoom = 90;
constexpr int ValueLabelRoom = 40;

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

// The local clock's offset from UTC, asked for at every refresh. Working it out reads the time
// zone (and stats /etc/localtime) each time; it changes twice a year, so it is worked out again
// only for a time more than a minute from the one it was last worked out for.
int UtcOffsetAt(qint64 TimeMs) {
    static qint64 KnownAt = std::numeric_limits<qint64>::min();
    static int Known = 0;
    if (KnownAt == std::numeric_limits<qint64>::min() || std::abs(TimeMs - KnownAt) > MinuteMs) {
        Known = QDateTime::fromMSecsSinceEpoch(TimeMs).offsetFromUtc();
        KnownAt = TimeMs;
    }
    return Known;
}

QString TimeLabelText(qint64 AtMs, TimeLabel Label) {
    static const QString Formats[] = {QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm"),
                                      QStringLiteral("MM-dd HH:mm"), QStringLiteral("MM-dd")};
    return QDateTime::fromMSecsSinceEpoch(AtMs).toString(Formats[int(Label)]);
}

QColor Mixed(const QColor& From, const QColor& To, double Share) {
    return QColor::fromRgbF(float(From.redF() + (To.redF() - From.redF()) * Share),
                            float(From.greenF() + (To.greenF() - From.greenF()) * Share),
                            float(From.blueF() + (To.blueF() - From.blueF()) * Share));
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
    return QString::fromStdString(modbus::FormatTenths(
        Raw, QLocale().decimalPoint().toStdString(), modbus::TenthsDigit::Always));
}

}  // namespace

TrendChart::TrendChart(const SampleStore& Samples, QWidget* Parent)
    : QWidget(Parent, Qt::Window),
      Store(Samples),
      Now([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    accessible::SetAccessibleRole(this, QAccessible::Window);
    setWindowTitle(tr("Ardelvane: trend chart"));
    setObjectName(QStringLiteral("TrendChart"));

    Plot = new QChart;
    Plot->legend()->setAlignment(Qt::AlignTop);
    Plot->setMargins(QMargins(4, 4, 12, 0));
    Plot->setBackgroundRoundness(0);
    TimeAxis = new QCategoryAxis;
    TimeAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    ValueAxis = new QValueAxis;
    Plot->addAxis(TimeAxis, Qt::AlignBottom);
    Plot->addAxis(ValueAxis, Qt::AlignLeft);
    const QString Names[SeriesCount] = {tr("Phase A"), tr("Phase B"), tr("Phase C"), tr("Max")};
    for (int Index = 0; Index < SeriesCount; ++Index) {
        NewPiece(Index)->setName(Names[Index]);
    }

    auto* View = new HoverView(Plot);
    View->setRenderHint(QPainter::Antialiasing, false);
    View->setFrameShape(QFrame::NoFrame);
    View->setMouseTracking(true);
    View->Hovered = [this](int X, QPoint Global) { ShowValuesAtX(X, Global); };
    ChartView = View;
    accessible::SetAccessibleRole(ChartView, QAccessible::Chart);
    ChartView->setAccessibleName(tr("Trend chart"));

    Flags = new FlagStrip;
    Flags->SetNames({tr("Trip"), tr("Fault"), tr("Over-temperature"), tr("Fan")});
    connect(Flags, &FlagStrip::Hovered, this, &TrendChart::ShowValuesAtX);

    // What is exported: the plot and the bands, on the palette's ground for data.
    Drawing = new QWidget;
    Drawing->setAutoFillBackground(true);
    Drawing->setBackgroundRole(QPalette::Base);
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
    auto* SpanCaption = new QLabel(tr("Span:"));
    // What a screen reader calls the chooser by: on Linux a combo box's name is its choice.
    SpanCaption->setBuddy(SpanBox);
    Controls->addWidget(SpanCaption);
    Controls->addWidget(SpanBox);
    Controls->addSpacing(12);
    Controls->addWidget(ValueReadout, 1);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Controls);
    Layout->addWidget(Drawing, 1);

    // A new plot area (the window resized, the axis labels grown) needs a new reduction and
    // perhaps other value ticks; it is drawn once the layout has settled.
    connect(Plot, &QChart::plotAreaChanged, this, [this](const QRectF& Area) {
        if (int(Area.width()) != DrawnWidth ||
            int(Area.height()) / ValueLabelRoom != DrawnValueRoom) {
            QTimer::singleShot(0, this, &TrendChart::Redraw);
        }
    });
    new WindowFitter(this);
    ApplyPalette();
    resize(900, 560);
}

TrendChart::~TrendChart() = default;

QLineSeries* TrendChart::NewPiece(int Index) {
    auto* Piece = new QLineSeries;
    Piece->setPen(QPen(LineColours[Index], 1));
    Plot->addSeries(Piece);
    Piece->attachAxis(TimeAxis);
    Piece->attachAxis(ValueAxis);
    // The legend names each series once, by its first piece.
    if (!Lines[Index].empty()) {
        for (QLegendMarker* Marker : Plot->legend()->markers(Piece)) {
            Marker->setVisible(false);
        }
    }
    Lines[Index].push_back(Piece);
    return Piece;
}

QList<QPointF> TrendChart::Points(Series Which) const {
    QList<QPointF> All;
    for (const LinePiece& Each : PiecesDrawn[int(Which)]) {
        All += Each.Joint ? Each.Points.mid(1) : Each.Points;
    }
    return All;
}

int TrendChart::Segments(Series Which) const {
    const std::vector<LinePiece>& Drawn = PiecesDrawn[int(Which)];
    return Drawn.empty() ? 0 : Drawn.back().Segment + 1;
}

void TrendChart::SetSpan(Span Chosen) {
    Shown = Chosen;
    if (SpanBox->currentIndex() != int(Chosen)) {
        SpanBox->setCurrentIndex(int(Chosen));
    }
    Redraw();
}

std::pair<qint64, qint64> TrendChart::Range() const {
    const qint64 Clock = Now();
    if (Shown == Span::All && !Store.Empty()) {
        // What is there, whatever order it came in: the clock may have stepped back.
        const qint64 First = Store.EarliestMs();
        const qint64 Last = std::max<qint64>(Store.LatestMs() + 1, First + MinuteMs);
        const qint64 Step = RoundTimeStep((Last - First) / EdgeStepsInASpan);
        return {First, RoundUpTime(Last, Step, UtcOffsetAt(Last))};
    }
    // The right edge follows the clock, so that a device gone quiet shows as a gap growing at the
    // right, and so does it when the clock steps back: the newest sample is the one that came
    // last, not the one stamped latest.
    const qint64 Length = Shown == Span::All ? 10 * MinuteMs : SpanMs(Shown);
    const qint64 Latest = std::max(Clock, Store.Empty() ? Clock : Store.Back().TimeMs + 1);
    const qint64 End =
        RoundUpTime(Latest, RoundTimeStep(Length / EdgeStepsInASpan), UtcOffsetAt(Latest));
    return {End - Length, End};
}

int TrendChart::PlotWidth() const {
    const int Width = int(Plot->plotArea().width());
    return Width > 0 ? Width : std::max(ChartView->width() - 80, 100);
}

void TrendChart::Refresh() {
    Draw(false);
    DescribeDrawing();
}

void TrendChart::Redraw() {
    Draw(true);
    DescribeDrawing();
}

QString TrendChart::TextAlternative() const {
    QString Covered;
    switch (Shown) {
        case Span::TenMinutes:
            Covered = tr("the last 10 minutes");
            break;
        case Span::OneHour:
            Covered = tr("the last hour");
            break;
        case Span::EightHours:
            Covered = tr("the last 8 hours");
            break;
        case Span::All:
            Covered = tr("every reading since the start");
            break;
    }
    std::uint16_t Highest = 0;
    std::uint16_t Lowest = std::numeric_limits<std::uint16_t>::max();
    bool Any = false;
    for (const Column& Each : Reduced) {
        if (Each.Count == 0) {
            continue;
        }
        Any = true;
        for (int Index = 0; Index < SeriesCount; ++Index) {
            Highest = std::max(Highest, Each.Max[std::size_t(Index)]);
            Lowest = std::min(Lowest, Each.Min[std::size_t(Index)]);
        }
    }
    if (!Any || Store.Empty()) {
        return tr("Phases A, B, C and Max over %1: no readings.").arg(Covered);
    }
    const Sample& Last = Store.Back();
    const QString Time =
        QLocale().toString(QDateTime::fromMSecsSinceEpoch(Last.TimeMs), QStringLiteral("HH:mm:ss"));
    return tr("Phases A, B, C and Max over %1. Last reading, at %2: A %3, B %4, C %5, Max %6. "
              "Highest %7, lowest %8.")
        .arg(Covered, Time, Reading(Last.Raw[0]), Reading(Last.Raw[1]), Reading(Last.Raw[2]),
             Reading(Last.Raw[3]), Reading(Highest), Reading(Lowest));
}

void TrendChart::DescribeDrawing() {
    // Put into words only while a screen reader or another client of the accessibility bridge
    // listens: twice a second otherwise for nobody.
    if (QAccessible::isActive()) {
        ChartView->setAccessibleDescription(TextAlternative());
    }
}

void TrendChart::Draw(bool Everything) {
    const auto [From, To] = Range();
    const int Width = PlotWidth();
    const bool Moved = From != DrawnFromMs || To != DrawnToMs || Width != DrawnWidth;
    std::size_t FirstChanged = 0;
    if (Everything || Moved) {
        Reduced = Store.Reduce(From, To, Width);
    } else {
        FirstChanged = Store.ReduceAppended(Reduced, From, To, DrawnSamples);
        if (FirstChanged == Reduced.size()) {
            DrawnSamples = Store.Size();
            return;  // nothing that can be seen has changed
        }
    }
    DrawnSamples = Store.Size();
    DrawnFromMs = From;
    DrawnToMs = To;
    DrawnWidth = Width;
    if (Everything || Moved) {
        SetTimeAxis(From, To, Width);
    }
    DrawSeries(FirstChanged);
    FitNamesBesideBands();
    // The plot area as the new axes leave it, now rather than at the next turn of the event loop:
    // the bands below are placed by it.
    Plot->layout()->activate();
    Flags->Show(Reduced, int(Plot->plotArea().left()), Width, FirstChanged);
}

void TrendChart::DrawSeries(std::size_t FirstChanged) {
    const PieceLayout Layout{double(DrawnFromMs), double(DrawnToMs - DrawnFromMs) / DrawnWidth,
                             double(GapMs), MaxSegments, PieceColumns};
    for (int Index = 0; Index < SeriesCount; ++Index) {
        std::vector<LinePiece>& Drawn = PiecesDrawn[Index];
        std::vector<QLineSeries*>& Series = Lines[Index];
        const std::size_t Kept = DrawPieces(Drawn, Reduced, Index, Layout, FirstChanged);
        while (Series.size() < Drawn.size()) {
            NewPiece(Index);
        }
        // Only a piece whose points changed is handed to the chart: the others are neither laid
        // out nor painted again.
        for (std::size_t Each = Kept; Each < Series.size(); ++Each) {
            if (Each < Drawn.size()) {
                if (Series[Each]->points() != Drawn[Each].Points) {
                    Series[Each]->replace(Drawn[Each].Points);
                }
            } else if (Series[Each]->count() > 0) {
                Series[Each]->clear();
            }
        }
    }

    int Lowest = 0xFFFF, Highest = -1;
    for (const Column& Each : Reduced) {
        if (Each.Count > 0) {
            Lowest = std::min<int>(Lowest, *std::min_element(Each.Min.begin(), Each.Min.end()));
            Highest = std::max<int>(Highest, *std::max_element(Each.Max.begin(), Each.Max.end()));
        }
    }
    if (Lowest > Highest) {
        Lowest = 0;
        Highest = 1000;
    }
    SetValueAxis(Lowest, Highest);
}

void TrendChart::SetTimeAxis(qint64 From, qint64 To, int Width) {
    const TimeTicks Ticks =
        NiceTimeTicks(From, To, std::max(2, Width / TimeLabelRoom), UtcOffsetAt(From));
    if (Ticks != DrawnTimeTicks) {
        // One layout of the labels for all of them, not one for each label taken and put.
        {
            const QSignalBlocker Quiet(TimeAxis);
            for (const QString& Label : TimeAxis->categoriesLabels()) {
                TimeAxis->remove(Label);
            }
            for (const qint64 At : Ticks.AtMs) {
                TimeAxis->append(TimeLabelText(At, Ticks.Label), double(At));
            }
        }
        DrawnTimeTicks = Ticks;
    }
    TimeAxis->setStartValue(double(From));
    TimeAxis->setRange(double(From), double(To));
}

void TrendChart::SetValueAxis(int LowestTenths, int HighestTenths) {
    DrawnValueRoom = int(Plot->plotArea().height()) / ValueLabelRoom;
    const ValueTicks Ticks =
        NiceValueTicks(LowestTenths, HighestTenths, std::clamp(DrawnValueRoom, 3, 11));
    if (Ticks == DrawnValueTicks) {
        return;
    }
    DrawnValueTicks = Ticks;
    ValueAxis->setLabelFormat(Ticks.Decimals() > 0 ? QStringLiteral("%.1f")
                                                   : QStringLiteral("%.0f"));
    ValueAxis->setTickCount(Ticks.Count());
    ValueAxis->setRange(Ticks.MinTenths / 10.0, Ticks.MaxTenths / 10.0);
}

// The flags' names stand left of the plot area, under the value axis: the chart's margin grows
// until they fit (it never shrinks back, so this settles).
void TrendChart::FitNamesBesideBands() {
    const QRectF Area = Plot->plotArea();
    const int Short = Flags->NamesWidth() + 10 - int(Area.left());
    if (Area.width() > 0 && Short > 0) {
        QMargins Margins = Plot->margins();
        Margins.setLeft(Margins.left() + Short);
        Plot->setMargins(Margins);
    }
}

// The plot takes the window's palette, a dark one as well as a light one: the ground for data
// (Base), its text, and lines between the two for the grid and the axes. The four series keep
// their colours, lighter on a dark ground.
void TrendChart::ApplyPalette() {
    if (Plot == nullptr) {
        return;  // not built yet
    }
    const QColor Ground = palette().color(QPalette::Base);
    const QColor Ink = palette().color(QPalette::Text);
    const bool Dark = Ground.lightnessF() < 0.5;
    Plot->setBackgroundBrush(Ground);
    Plot->setBackgroundPen(Qt::NoPen);
    Plot->legend()->setLabelColor(Ink);
    for (QAbstractAxis* Axis :
         {static_cast<QAbstractAxis*>(TimeAxis), static_cast<QAbstractAxis*>(ValueAxis)}) {
        Axis->setLabelsColor(Ink);
        // Cosmetic pens, one pixel at any scale: a line item of width 0 finds its bounding
        // rectangle without stroking its shape, which the scene asks for at every repaint.
        Axis->setLinePen(QPen(Mixed(Ground, Ink, 0.55), 0));
        Axis->setGridLinePen(QPen(Mixed(Ground, Ink, 0.2), 0));
    }
    if (Dark) {
        LineColours[0] = QColor(0xF0, 0xC0, 0x30);
        LineColours[1] = QColor(0x50, 0xC8, 0x70);
        LineColours[2] = QColor(0x70, 0xA0, 0xFF);
        LineColours[3] = Mixed(Ink, Ground, 0.1);
    } else {
        LineColours[0] = QColor(0xC0, 0x90, 0x00);
        LineColours[1] = QColor(0x10, 0x80, 0x30);
        LineColours[2] = QColor(0x20, 0x50, 0xC0);
        LineColours[3] = QColor(0x30, 0x30, 0x30);
    }
    for (int Index = 0; Index < SeriesCount; ++Index) {
        for (QLineSeries* Segment : Lines[Index]) {
            Segment->setPen(QPen(LineColours[Index], 1));
        }
    }
    if (ChartView != nullptr) {
        ChartView->setBackgroundBrush(Ground);
    }
    if (Flags != nullptr) {
        Flags->SetRestingColour(Mixed(Ground, Ink, 0.22));
    }
}

// Showing a window lays it out and tells each widget its size; told its size, the chart view
// sizes the chart, and the chart lays out its plot area. A window never shown has done none of
// that, and its image would be drawn for a plot area of nothing.
void TrendChart::SettleLayout() {
    ensurePolished();
    const std::function<void(QWidget*)> Settle = [&Settle](QWidget* Each) {
        if (Each->testAttribute(Qt::WA_PendingResizeEvent)) {
            Each->setAttribute(Qt::WA_PendingResizeEvent, false);
            QResizeEvent Resized(Each->size(), QSize());
            QCoreApplication::sendEvent(Each, &Resized);
        }
        if (Each->layout() != nullptr) {
            Each->layout()->activate();
        }
        for (QObject* Child : Each->children()) {
            auto* Inner = qobject_cast<QWidget*>(Child);
            if (Inner != nullptr && !Inner->isWindow()) {
                Settle(Inner);
            }
        }
    };
    Settle(this);
    Plot->layout()->activate();
}

void TrendChart::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    Redraw();
}

void TrendChart::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    switch (Event->type()) {
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
            ApplyPalette();
            if (isVisible()) {
                Redraw();
            }
            break;
        case QEvent::WindowStateChange:
            // Minimised, the chart is not redrawn; restored, it catches up at once.
            if (!isMinimized() && isVisible()) {
                Redraw();
            }
            break;
        default:
            break;
    }
}

QImage TrendChart::Image() {
    // As the window draws itself, shown or not: its layout settled, drawn, and drawn again while
    // the labels and names drawn take room from the plot that it was drawn for.
    SettleLayout();
    Redraw();
    for (int Pass = 0; Pass < 3; ++Pass) {
        Plot->layout()->activate();
        const QRectF Area = Plot->plotArea();
        if (int(Area.width()) == DrawnWidth &&
            int(Area.height()) / ValueLabelRoom == DrawnValueRoom &&
            int(Area.left()) == Flags->PlotLeft()) {
            break;
        }
        Redraw();
    }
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
        if (Near->Flags & modbus::FlagMask(modbus::StatusFlags[std::size_t(Flag)])) {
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

/*
 * Paints a run's stored readings as a chart for a report: a legend, a grid with values and times,
 * a line per series, and under the plot a band per status flag. Sizes derive from the painter's
 * font, so the layout scales with the device. The samples are reduced once to columns, and both
 * the lines and the bands are drawn from these with the same column width and the same gap rule,
 * which keeps a flag aligned with the readings it belongs to. The caller's painter settings are
 * saved first and restored at the end.
 */
#include "report/trend_drawing.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "chart/axis_ticks.h"

namespace report {
namespace {

// The chart window's colours on a light ground.
const QColor SeriesColours[chart::SeriesCount] = {
    QColor(0xC0, 0x90, 0x00), QColor(0x10, 0x80, 0x30), QColor(0x20, 0x50, 0xC0),
    QColor(0x30, 0x30, 0x30)};
const QColor ActiveFlag(0xD0, 0x20, 0x20);
const QColor RestingFlag(0xC8, 0xC8, 0xC8);
const QColor Grid(0xE0, 0xE0, 0xE0);

// Where the line breaks: no good reading for longer than the chart window's gap.
constexpr std::int64_t GapMs = 2000;

// Prints local time. The Day case leaves the switch for the return at the end, which also gives a
// value outside the enumeration a label.
QString TimeLabel(std::int64_t AtMs, chart::TimeLabel Kind) {
    const QDateTime At = QDateTime::fromMSecsSinceEpoch(AtMs);
    switch (Kind) {
        case chart::TimeLabel::Seconds:
            return At.toString(QStringLiteral("HH:mm:ss"));
        case chart::TimeLabel::Minutes:
            return At.toString(QStringLiteral("HH:mm"));
        case chart::TimeLabel::DayAndMinutes:
            return At.toString(QStringLiteral("MM-dd HH:mm"));
        case chart::TimeLabel::Day:
            break;
    }
    return At.toString(QStringLiteral("MM-dd"));
}

}  // namespace

void DrawTrend(QPainter& Painter, const QRectF& Area, const chart::SampleStore& Samples,
               std::int64_t FromMs, std::int64_t ToMs, const TrendLabels& Labels) {
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    // Measuring for the painter's own device matters in print, where the resolution differs from
    // the screen's.
    const QFontMetricsF Metrics(Painter.font(), Painter.device());
    const qreal Line = Metrics.height();
    const qreal Thin = std::max<qreal>(1, Line / 14);
    // An empty or reversed span, as of a run with a single row, is widened to a second, so that
    // the divisions by its length below stay meaningful.
    if (ToMs <= FromMs) {
        ToMs = FromMs + 1000;
    }
    qreal NamesWidth = 0;
    for (const QString& Name : Labels.Flags) {
        NamesWidth = std::max(NamesWidth, Metrics.horizontalAdvance(Name));
    }
    const qreal ValueWidth = Metrics.horizontalAdvance(QStringLiteral("0000.0"));
    // The left margin holds both the flag names and the value labels, so the wider of the two
    // decides it.
    const qreal Left = Area.left() + std::max(NamesWidth, ValueWidth) + Line / 2;
    const qreal Right = Area.right() - Metrics.horizontalAdvance(QStringLiteral("00:00")) / 2;
    const qreal BandHeight = Line * 0.9;
    const qreal LegendTop = Area.top();
    const qreal PlotTop = LegendTop + Line * 1.5;
    const qreal BandsHeight = chart::FlagCount * (BandHeight + Line * 0.25);
    // Of the two lines kept besides the bands, 0.4 goes between the plot and the first band and
    // one to the time labels at the very bottom.
    const qreal PlotBottom = Area.bottom() - BandsHeight - Line * 2;
    const QRectF Plot(QPointF(Left, PlotTop), QPointF(Right, PlotBottom));

    // The legend.
    qreal LegendX = Left;
    // Stops at the shorter of the series and their labels, so a short list of labels is not read
    // past its end.
    for (int Series = 0; Series < chart::SeriesCount && Series < Labels.Series.size(); ++Series) {
        Painter.setPen(QPen(SeriesColours[Series], Thin * 2));
        Painter.drawLine(QPointF(LegendX, LegendTop + Line / 2),
                         QPointF(LegendX + Line * 1.5, LegendTop + Line / 2));
        Painter.setPen(Qt::black);
        LegendX += Line * 2;
        Painter.drawText(QPointF(LegendX, LegendTop + Metrics.ascent()), Labels.Series[Series]);
        LegendX += Metrics.horizontalAdvance(Labels.Series[Series]) + Line * 1.5;
    }

    // Columns fine enough for print: one every half point or so of the plot's width.
    const int Columns = std::clamp(int(Plot.width() / (Thin * 1.5)), 100, 2000);
    // The added millisecond keeps a reading stamped exactly ToMs in the span. The tick positions
    // and ColumnMs use the same length, and must, or the grid would drift against the lines.
    const std::vector<chart::Column> Reduced = Samples.Reduce(FromMs, ToMs + 1, Columns);
    int Lowest = 65535;
    int Highest = 0;
    for (const chart::Column& Column : Reduced) {
        if (Column.Count == 0) {
            continue;
        }
        for (int Series = 0; Series < chart::SeriesCount; ++Series) {
            Lowest = std::min<int>(Lowest, Column.Min[std::size_t(Series)]);
            Highest = std::max<int>(Highest, Column.Max[std::size_t(Series)]);
        }
    }
    // The bounds start out reversed and stay so if no column held a reading; the axis then runs
    // from 0 to 100.0.
    if (Lowest > Highest) {
        Lowest = 0;
        Highest = 1000;
    }
    const chart::ValueTicks Values =
        chart::NiceValueTicks(Lowest, Highest, std::max(2, int(Plot.height() / (Line * 2))));
    // Painter coordinates grow downwards, hence the subtraction. On a scale of 0 to 1000 tenths
    // and a height of 200, 250 lies 50 above the bottom. The divisor is at least 1, so a scale
    // without extent cannot divide by zero.
    const auto Y = [&](int Tenths) {
        return Plot.bottom() - (Tenths - Values.MinTenths) * Plot.height() /
                                   std::max(1, Values.MaxTenths - Values.MinTenths);
    };
    const qreal ColumnWidth = Plot.width() / Columns;
    // Half a column is added to draw a point at the middle of its column, while the bands fill
    // columns from edge to edge.
    const auto X = [&](std::size_t Column) { return Plot.left() + (Column + 0.5) * ColumnWidth; };

    // Grid and axes.
    Painter.setPen(QPen(Grid, Thin));
    for (int Tick = 0; Tick < Values.Count(); ++Tick) {
        const int Tenths = Values.MinTenths + Tick * Values.StepTenths;
        Painter.setPen(QPen(Grid, Thin));
        Painter.drawLine(QPointF(Plot.left(), Y(Tenths)), QPointF(Plot.right(), Y(Tenths)));
        Painter.setPen(Qt::black);
        const QString Label = QString::number(Tenths / 10.0, 'f', Values.Decimals());
        Painter.drawText(
            QRectF(Area.left(), Y(Tenths) - Line / 2, Left - Area.left() - Line / 4, Line),
            Qt::AlignRight | Qt::AlignVCenter, Label);
    }
    // The ticks are chosen with the local offset at the start of the span, since TimeLabel()
    // prints local time.
    const int Offset = QDateTime::fromMSecsSinceEpoch(FromMs).offsetFromUtc();
    const chart::TimeTicks Times = chart::NiceTimeTicks(
        FromMs, ToMs,
        std::max(2, int(Plot.width() / Metrics.horizontalAdvance(QStringLiteral("00-00 00:00  ")))),
        Offset);
    const qreal TimeLabelsY = Area.bottom() - Line;
    for (const std::int64_t At : Times.AtMs) {
        const qreal TickX =
            Plot.left() + double(At - FromMs) * Plot.width() / double(ToMs + 1 - FromMs);
        Painter.setPen(QPen(Grid, Thin));
        Painter.drawLine(QPointF(TickX, Plot.top()), QPointF(TickX, Plot.bottom()));
        Painter.setPen(Qt::black);
        const QString Label = TimeLabel(At, Times.Label);
        const qreal Width = Metrics.horizontalAdvance(Label);
        Painter.drawText(QPointF(TickX - Width / 2, TimeLabelsY + Metrics.ascent()), Label);
    }
    // The frame comes after the grid so that the pale grid lines do not paint over it.
    Painter.setPen(QPen(Qt::black, Thin));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(Plot);

    if (Samples.Empty()) {
        Painter.drawText(Plot, Qt::AlignCenter, Labels.NoReading);
    }

    // The lines: each column's min and max joined in turn, so that a spike of one reading stays
    // visible; broken where no good reading came for longer than the gap.
    const double ColumnMs = double(ToMs + 1 - FromMs) / Columns;
    // A nested save, because the clip that holds the lines inside the plot has to be gone before
    // the bands are drawn below it.
    Painter.save();
    Painter.setClipRect(Plot);
    for (int Series = 0; Series < chart::SeriesCount; ++Series) {
        QPainterPath Path;
        std::optional<std::size_t> Previous;
        for (std::size_t Index = 0; Index < Reduced.size(); ++Index) {
            const chart::Column& Column = Reduced[Index];
            if (Column.Count == 0) {
                continue;
            }
            const qreal Low = Y(Column.Min[std::size_t(Series)]);
            const qreal High = Y(Column.Max[std::size_t(Series)]);
            // Counts the empty columns in between, so neighbours are joined however long a column
            // lasts. At 500 ms a column, four empty ones make 2000 ms and are bridged; five break
            // the line.
            const bool Joined = Previous && double(Index - *Previous - 1) * ColumnMs <= GapMs;
            if (Joined) {
                Path.lineTo(X(Index), Low);
            } else {
                Path.moveTo(X(Index), Low);
            }
            // The stroke from low to high shows the spread within a column; with a single value
            // there is none to draw.
            if (High != Low) {
                Path.lineTo(X(Index), High);
            }
            Previous = Index;
        }
        Painter.setPen(QPen(SeriesColours[Series], Thin * 1.5));
        Painter.drawPath(Path);
    }
    Painter.restore();

    // The bands: red where the flag was active in the column, grey where it was not, nothing
    // where no good reading came. Columns finer than the polling hold no sample between two
    // readings; like the lines, the bands bridge those, not a gap. Runs of one colour are one
    // rectangle.
    std::vector<std::optional<std::uint8_t>> Shown(Reduced.size());
    std::optional<std::size_t> LastFilled;
    for (std::size_t Index = 0; Index < Reduced.size(); ++Index) {
        if (Reduced[Index].Count == 0) {
            continue;
        }
        if (LastFilled && double(Index - *LastFilled - 1) * ColumnMs <= GapMs) {
            // The earlier reading's flags hold until the next one: with readings in columns 10 and
            // 13, columns 11 and 12 take over those of 10. Across a longer gap they stay unset.
            for (std::size_t Between = *LastFilled + 1; Between < Index; ++Between) {
                Shown[Between] = Reduced[*LastFilled].Flags;
            }
        }
        Shown[Index] = Reduced[Index].Flags;
        LastFilled = Index;
    }
    qreal BandTop = Plot.bottom() + Line * 0.4;
    Painter.setPen(Qt::NoPen);
    for (int Flag = 0; Flag < chart::FlagCount; ++Flag) {
        // The bands follow the order of modbus::StatusFlags, so Labels.Flags has to be in that
        // order for the names to fit.
        const std::uint8_t Mask = modbus::FlagMask(modbus::StatusFlags[std::size_t(Flag)]);
        Painter.setPen(Qt::black);
        if (Flag < Labels.Flags.size()) {
            Painter.drawText(
                QRectF(Area.left(), BandTop, Left - Area.left() - Line / 4, BandHeight),
                Qt::AlignRight | Qt::AlignVCenter, Labels.Flags[Flag]);
        }
        Painter.setPen(Qt::NoPen);
        std::size_t Index = 0;
        while (Index < Reduced.size()) {
            // 0 stands for no reading, 1 for resting and 2 for active. Masking first means that a
            // change in another flag does not split this one's run.
            const auto StateOf = [&Shown, Mask](std::size_t Column) {
                return !Shown[Column] ? 0 : (*Shown[Column] & Mask) ? 2 : 1;
            };
            const int State = StateOf(Index);
            std::size_t End = Index + 1;
            // End finishes one past the run, so it serves both as the width of the rectangle and
            // as the next start. Columns 3 to 7 of one state give End = 8 and a width of five
            // columns.
            while (End < Reduced.size()) {
                const int NextState = StateOf(End);
                if (NextState != State) {
                    break;
                }
                ++End;
            }
            if (State != 0) {
                Painter.setBrush(State == 2 ? ActiveFlag : RestingFlag);
                Painter.drawRect(QRectF(Plot.left() + Index * ColumnWidth, BandTop,
                                        (End - Index) * ColumnWidth, BandHeight));
            }
            Index = End;
        }
        BandTop += BandHeight + Line * 0.25;
    }
    Painter.restore();
}

}  // namespace report

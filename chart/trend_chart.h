#pragma once

// The trend chart window: phase A, B, C and Max over wall-clock time, the four flags as bands
// below them, a span chooser, and the values under the pointer. It is not modal: the form goes
// on polling while it is open, and it follows every new reading.

#include <QColor>
#include <QWidget>

#include <functional>
#include <vector>

#include "chart/axis_ticks.h"
#include "chart/line_pieces.h"
#include "chart/sample_store.h"

class QCategoryAxis;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineSeries;
class QValueAxis;

namespace chart {

class FlagStrip;

class TrendChart : public QWidget {
    Q_OBJECT

public:
    enum class Span { TenMinutes, OneHour, EightHours, All };

    // Longer than this without a good reading, and the line breaks: four polling periods, the
    // age at which the status line calls the readings stale.
    static constexpr qint64 GapMs = 2000;
    // A device that answers every other request would break a line into thousands of pieces;
    // past this many, shorter gaps are bridged.
    static constexpr int MaxSegments = 100;
    // Each segment is drawn in pieces of this many pixel columns, a line series each: a new
    // reading changes the piece at the right edge, and only that piece is laid out and painted
    // again, not the whole line.
    static constexpr int PieceColumns = 32;

    explicit TrendChart(const SampleStore& Samples, QWidget* Parent = nullptr);
    ~TrendChart() override;

    // Tests put the right edge of the chart at a time of their own.
    void SetClock(std::function<qint64()> NowMs) { Now = std::move(NowMs); }

    void SetSpan(Span Chosen);
    Span CurrentSpan() const { return Shown; }

    // After a new sample: draws what it changed, and nothing when it changed nothing to be seen
    // (a reading within its pixel column's min and max). The time axis moves in round steps of
    // about a twentieth of the span, so that most samples leave the axes as they are.
    void Refresh();
    // Draws all of it again: a new span, size or palette.
    void Redraw();

    // The chart and its bands as the window draws them, shown or not, for "Export chart image…".
    QImage Image();

    // What hovering at a time shows: the time and the values of the nearest sample, when one is
    // within `WithinMs` (a pointer over a gap shows no reading from minutes away).
    QString ValuesAt(qint64 TimeMs, qint64 WithinMs) const;

    // What the last Refresh drew: its time range and one column per pixel of the plot area.
    qint64 FromMs() const { return DrawnFromMs; }
    qint64 ToMs() const { return DrawnToMs; }
    const std::vector<Column>& Columns() const { return Reduced; }
    // The points drawn for one series, every segment in turn, and how many segments: the line
    // breaks where no good reading came for longer than GapMs.
    QList<QPointF> Points(Series Which) const;
    int Segments(Series Which) const;
    // The chart in words, for a screen reader: its span, the last reading, and the highest and
    // lowest readings the span holds, as the last Refresh drew them.
    QString TextAlternative() const;

    QComboBox* SpanChooser() const { return SpanBox; }
    QLabel* Readout() const { return ValueReadout; }
    QChartView* View() const { return ChartView; }

protected:
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    std::pair<qint64, qint64> Range() const;
    int PlotWidth() const;
    void Draw(bool Everything);
    void DrawSeries(std::size_t FirstChanged);
    void SetTimeAxis(qint64 From, qint64 To, int Width);
    void SetValueAxis(int LowestTenths, int HighestTenths);
    void FitNamesBesideBands();
    void ApplyPalette();
    void SettleLayout();
    void ShowValuesAtX(int X, QPoint Global);
    void DescribeDrawing();

    const SampleStore& Store;
    std::function<qint64()> Now;
    Span Shown = Span::TenMinutes;

    QChart* Plot = nullptr;
    QChartView* ChartView = nullptr;
    QLineSeries* NewPiece(int Index);

    // Each series is drawn as pieces, one line series each, kept for the next redraw with what
    // each piece drawn covers, so that a redraw can go on from the first piece that changed.
    std::vector<QLineSeries*> Lines[SeriesCount];
    std::vector<LinePiece> PiecesDrawn[SeriesCount];
    QColor LineColours[SeriesCount];
    QCategoryAxis* TimeAxis = nullptr;
    QValueAxis* ValueAxis = nullptr;
    FlagStrip* Flags = nullptr;
    QComboBox* SpanBox = nullptr;
    QLabel* ValueReadout = nullptr;
    QWidget* Drawing = nullptr;

    std::vector<Column> Reduced;
    qint64 DrawnFromMs = 0;
    qint64 DrawnToMs = 0;
    int DrawnWidth = 0;
    std::size_t DrawnSamples = 0;  // how many of the store's samples Reduced holds
    TimeTicks DrawnTimeTicks;
    ValueTicks DrawnValueTicks;
    int DrawnValueRoom = 0;
};

}  // namespace chart

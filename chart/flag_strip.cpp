/*
 * Keeps the columns and plot position last handed to Show, and paints from them a row of coloured
 * rectangles for each status flag, with its name right-aligned to the left of the plot. Show only
 * stores and asks Qt for a repaint; paintEvent does the drawing later from the stored state. Mouse
 * moves go out as a signal, with x in the strip's own coordinates.
 */
#include "chart/flag_strip.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace chart {
namespace {

constexpr int BandHeight = 12;
constexpr int BandGap = 4;
const QColor Active(255, 0, 0);

}  // namespace

FlagStrip::FlagStrip(QWidget* Parent) : QWidget(Parent), Resting(205, 210, 205) {
    // Without tracking, Qt sends move events only while a button is held, and Hovered would stay
    // silent on a plain hover.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FlagStrip::SetRestingColour(const QColor& Colour) {
    Resting = Colour;
    update();
}

QSize FlagStrip::sizeHint() const {
    return {400, FlagCount * (BandHeight + BandGap) + BandGap};
}

int FlagStrip::NamesWidth() const {
    // Measured once for each font and set of names: the chart asks at every redraw.
    if (MeasuredFor != font() || MeasuredNames != Names) {
        MeasuredFor = font();
        MeasuredNames = Names;
        // Starts again from 0, or names shorter than the last set would keep the old width.
        MeasuredWidth = 0;
        for (const QString& Name : Names) {
            MeasuredWidth = std::max(MeasuredWidth, fontMetrics().horizontalAdvance(Name));
        }
    }
    return MeasuredWidth;
}

void FlagStrip::Show(const std::vector<Column>& Reduced, int PlotLeft, int PlotWidth,
                     std::size_t FirstChanged) {
    // Has to be compared before the members below are overwritten.
    const bool Same = PlotLeft == Left && PlotWidth == Width && Reduced.size() == Columns.size();
    Columns = Reduced;
    Left = PlotLeft;
    Width = PlotWidth;
    if (Same && FirstChanged > 0 && !Columns.empty()) {
        // A pixel to the left as well: a band's rectangle ends where the next begins.
        const int From = Left + int(qint64(FirstChanged) * Width / qint64(Columns.size())) - 1;
        update(QRect(From, 0, width() - From, height()));
    } else {
        update();
    }
}

void FlagStrip::paintEvent(QPaintEvent* Event) {
    QPainter Painter(this);
    // A new reading repaints the bands at the right; the names are laid out only when asked for.
    const bool NamesExposed = Event->rect().left() < Left;
    Painter.setPen(palette().color(QPalette::Text));
    const int Count = int(Columns.size());
    for (int Flag = 0; Flag < FlagCount; ++Flag) {
        const int Top = BandGap + Flag * (BandHeight + BandGap);
        if (NamesExposed && Flag < Names.size()) {
            Painter.drawText(QRect(0, Top - 2, std::max(Left - 6, 0), BandHeight + 4),
                             Qt::AlignRight | Qt::AlignVCenter, Names[Flag]);
        }
        // Goes on to the next flag instead of returning, so that the names are drawn even with no
        // columns.
        if (Count == 0 || Width <= 0) {
            continue;
        }
        // Neighbouring columns of one colour are painted as one rectangle.
        int Start = 0;
        while (Start < Count) {
            const Column& First = Columns[std::size_t(Start)];
            const bool On = First.Flags & modbus::FlagMask(modbus::StatusFlags[std::size_t(Flag)]);
            // An empty column is stepped over alone, since the loop below needs readings in both
            // columns.
            int End = Start + 1;
            while (End < Count && Columns[std::size_t(End)].Count > 0 && First.Count > 0 &&
                   bool(Columns[std::size_t(End)].Flags & modbus::FlagMask(modbus::StatusFlags[std::size_t(Flag)])) == On) {
                ++End;
            }
            if (First.Count > 0) {
                // Both edges come from column numbers, so rounding leaves no seams: 3 columns over
                // 100 pixels meet at 33 and 66.
                const int X0 = Left + int(qint64(Start) * Width / Count);
                const int X1 = Left + int(qint64(End) * Width / Count);
                Painter.fillRect(QRect(X0, Top, std::max(X1 - X0, 1), BandHeight),
                                 On ? Active : Resting);
            }
            Start = End;
        }
    }
}

void FlagStrip::mouseMoveEvent(QMouseEvent* Event) {
    emit Hovered(Event->position().toPoint().x(), Event->globalPosition().toPoint());
}

}  // namespace chart

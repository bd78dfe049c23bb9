#include "chart/flag_strip.h"

#include <QMouseEvent>
#include <QPainter>

namespace chart {
namespace {

constexpr int BandHeight = 12;
constexpr int BandGap = 4;
const QColor Active(255, 0, 0);

}  // namespace

FlagStrip::FlagStrip(QWidget* Parent) : QWidget(Parent), Resting(205, 210, 205) {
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
    int Widest = 0;
    for (const QString& Name : Names) {
        Widest = std::max(Widest, fontMetrics().horizontalAdvance(Name));
    }
    return Widest;
}

void FlagStrip::Show(const std::vector<Column>& Reduced, int PlotLeft, int PlotWidth) {
    Columns = Reduced;
    Left = PlotLeft;
    Width = PlotWidth;
    update();
}

void FlagStrip::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    Painter.setPen(palette().color(QPalette::Text));
    const int Count = int(Columns.size());
    for (int Flag = 0; Flag < FlagCount; ++Flag) {
        const int Top = BandGap + Flag * (BandHeight + BandGap);
        if (Flag < Names.size()) {
            Painter.drawText(QRect(0, Top - 2, std::max(Left - 6, 0), BandHeight + 4),
                             Qt::AlignRight | Qt::AlignVCenter, Names[Flag]);
        }
        if (Count == 0 || Width <= 0) {
            continue;
        }
        // Neighbouring columns of one colour are painted as one rectangle.
        int Start = 0;
        while (Start < Count) {
            const Column& First = Columns[std::size_t(Start)];
            const bool On = First.Flags & (1 << Flag);
            int End = Start + 1;
            while (End < Count && Columns[std::size_t(End)].Count > 0 && First.Count > 0 &&
                   bool(Columns[std::size_t(End)].Flags & (1 << Flag)) == On) {
                ++End;
            }
            if (First.Count > 0) {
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

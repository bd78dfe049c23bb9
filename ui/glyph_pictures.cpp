#include "ui/glyph_pictures.h"

#include <QGlyphRun>
#include <QRegion>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

#include "logview/glyph_cells.h"

namespace ui {
namespace {

// Qt places a glyph in sixty-fourths of a pixel, cut toward zero from where it was asked for
// in the target's pixels; within a pixel that place picks the glyph's image across, and down
// it rounds to a whole pixel. Two places a whole number of pixels apart give the same pixels,
// that far apart.
int Sixtyfourths(qreal Pixels) {
    return static_cast<int>(Pixels * 64);
}

// The pixel a glyph at Fixed sixty-fourths stands on.
int WholePixel(int Fixed) {
    return Fixed >> 6;  // toward minus infinity, as Qt takes the pixel
}

// How far a picture is drawn from its glyph's origin, all round, to find the whole of its ink.
constexpr int Room = 4;

// Whether every pixel of Target in Inside is Expected.
bool AllAre(const QImage& Target, const QRect& Inside, QRgb Expected) {
    for (int Y = Inside.top(); Y <= Inside.bottom(); ++Y) {
        const auto* Line = reinterpret_cast<const QRgb*>(Target.constScanLine(Y));
        if (!std::all_of(Line + Inside.left(), Line + Inside.left() + Inside.width(),
                         [Expected](QRgb Pixel) { return Pixel == Expected; })) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool GlyphPictures::Draw(QPainter& Painter, const QRegion& Painted, QPointF Origin,
                         std::span<const Run> Runs) {
    const QImage* Target = logview::CopyableTarget(Painter);
    const QPen& Pen = Painter.pen();
    const QTransform& Device = Painter.deviceTransform();
    if (Target == nullptr || Painter.device()->devicePixelRatio() != 1.0 ||
        !logview::WholePixels(Device) || Painter.hasClipping() || Painter.opacity() != 1.0 ||
        Painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        Pen.style() == Qt::NoPen || Pen.brush().style() != Qt::SolidPattern) {
        return false;
    }
    const QPoint Shift(qRound(Device.dx()), qRound(Device.dy()));
    const QRegion OnTarget = Painted.translated(Shift) & Target->rect();
    if (OnTarget.isEmpty()) {
        return true;  // nothing drawn would show
    }
    // What the region was painted with first, which the ink must all go onto.
    const QPoint First = OnTarget.begin()->topLeft();
    const QRgb Background = reinterpret_cast<const QRgb*>(Target->constScanLine(First.y()))[First.x()];
    if (qAlpha(Background) != 255) {
        return false;
    }
    struct Placed {
        QImage Ink;  // shared with the picture kept, which a picture made later may move
        QRect At;    // on the target
    };
    QVarLengthArray<Placed, 16> Drawn;
    for (const Run& Each : Runs) {
        if (Each.Face == nullptr || !Each.Face->isValid()) {
            return false;
        }
        Pictures& Set = PicturesFor(
            {*Each.Face, Pen.color(), Background, Target->format(), Painter.renderHints()});
        const auto Count = std::min(Each.Glyphs.size(), Each.Positions.size());
        for (std::size_t At = 0; At < Count; ++At) {
            // As drawGlyphRun places it: the run's origin and the glyph's position added, then
            // mapped to the target.
            const QPointF Place = Device.map(Origin + Each.Positions[At]);
            const int X = Sixtyfourths(Place.x());
            const int Y = Sixtyfourths(Place.y());
            const quint32 Glyph = Each.Glyphs[At];
            const quint64 Key = (quint64(Glyph) << 16) | (quint64(X & 63) << 8) | quint64(Y & 63);
            auto Found = Set.Made.find(Key);
            if (Found == Set.Made.end()) {
                if (Set.Made.size() >= MaxPictures) {
                    Set.Made.clear();
                }
                Found = Set.Made.insert(Key, Make(Set.Drawn, Glyph, X & 63, Y & 63));
            }
            const Picture& Made = *Found;
            if (!Made.Fits) {
                return false;
            }
            if (Made.Ink.isNull()) {
                continue;  // a space
            }
            const QRect Ink(QPoint(WholePixel(X), WholePixel(Y)) + Made.Offset, Made.Ink.size());
            if (!OnTarget.intersects(Ink)) {
                continue;
            }
            // Where two glyphs' ink meets, Qt blends the second onto the first; a picture
            // would cover it.
            if (std::any_of(Drawn.begin(), Drawn.end(),
                            [&](const Placed& Other) { return Other.At.intersects(Ink); })) {
                return false;
            }
            for (const QRect& Part : OnTarget) {
                const QRect Under = Part & Ink;
                if (!Under.isEmpty() && !AllAre(*Target, Under, Background)) {
                    return false;
                }
            }
            Drawn.push_back({Made.Ink, Ink});
        }
    }
    for (const Placed& Each : Drawn) {
        Painter.drawImage(Each.At.topLeft() - Shift, Each.Ink);
    }
    Copied += static_cast<std::size_t>(Drawn.size());
    return true;
}

GlyphPictures::Pictures& GlyphPictures::PicturesFor(const Look& Drawn) {
    if (!Looks.empty() && Looks.back().Drawn == Drawn) {
        return Looks.back();
    }
    auto Found = std::ranges::find_if(Looks, [&](const Pictures& Set) { return Set.Drawn == Drawn; });
    if (Found == Looks.end()) {
        if (Looks.size() == MaxLooks) {
            Looks.erase(Looks.begin());
        }
        Looks.push_back({Drawn, {}});
        return Looks.back();
    }
    // The look drawn last is the one kept longest.
    std::rotate(Found, Found + 1, Looks.end());
    return Looks.back();
}

GlyphPictures::Picture GlyphPictures::Make(const Look& Drawn, quint32 Glyph, int FractionX,
                                           int FractionY) {
    Picture Made;
    // The glyph's outline, with room all round for antialiasing and emboldened stems; ink that
    // reaches the edge of the drawing may go further, and the glyph is then drawn by Qt.
    const QRectF Outline = Drawn.Face.boundingRect(Glyph);
    const int Left = static_cast<int>(std::floor(Outline.left())) - Room;
    const int Top = static_cast<int>(std::floor(Outline.top())) - Room;
    const int Width = static_cast<int>(std::ceil(Outline.right())) + Room - Left + 1;
    const int Height = static_cast<int>(std::ceil(Outline.bottom())) + Room - Top + 1;
    if (Width <= 0 || Height <= 0 || Width > 4096 || Height > 4096) {
        return Made;
    }
    QImage Drawing(Width, Height, Drawn.Format);
    Drawing.fill(Drawn.Background);
    {
        QPainter Painter(&Drawing);
        Painter.setRenderHints(Painter.renderHints(), false);
        Painter.setRenderHints(Drawn.Hints, true);
        Painter.setPen(Drawn.Pen);
        QGlyphRun Run;
        Run.setRawFont(Drawn.Face);
        Run.setGlyphIndexes({Glyph});
        // The glyph's whole-pixel origin at (-Left, -Top) of the drawing, and within that
        // pixel where it stands on the target.
        Run.setPositions({QPointF((-Left * 64 + FractionX) / 64.0, (-Top * 64 + FractionY) / 64.0)});
        Painter.drawGlyphRun(QPointF(0, 0), Run);
    }
    int InkLeft = Width;
    int InkRight = -1;
    int InkTop = Height;
    int InkBottom = -1;
    for (int Y = 0; Y < Height; ++Y) {
        const auto* Line = reinterpret_cast<const QRgb*>(Drawing.constScanLine(Y));
        for (int X = 0; X < Width; ++X) {
            if (Line[X] != Drawn.Background) {
                InkLeft = std::min(InkLeft, X);
                InkRight = std::max(InkRight, X);
                InkTop = std::min(InkTop, Y);
                InkBottom = std::max(InkBottom, Y);
            }
        }
    }
    if (InkRight < 0) {
        Made.Fits = true;
        return Made;
    }
    if (InkLeft == 0 || InkTop == 0 || InkRight == Width - 1 || InkBottom == Height - 1) {
        return Made;
    }
    Made.Fits = true;
    Made.Offset = QPoint(InkLeft + Left, InkTop + Top);
    Made.Ink = Drawing.copy(InkLeft, InkTop, InkRight - InkLeft + 1, InkBottom - InkTop + 1);
    // Opaque, so copied rather than blended: the same bits.
    Made.Ink.reinterpretAsFormat(QImage::Format_RGB32);
    return Made;
}

}  // namespace ui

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

// How far past its outline a glyph is given room, all round, to find the whole of its ink.
constexpr int Margin = 4;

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
    const QRgb Background =
        reinterpret_cast<const QRgb*>(Target->constScanLine(First.y()))[First.x()];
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
        QVarLengthArray<Place, 16> Places;
        QVarLengthArray<Place, 16> Missing;
        for (std::size_t At = 0; At < Count; ++At) {
            // As drawGlyphRun places it: the run's origin and the glyph's position added, then
            // mapped to the target.
            const QPointF Where = Device.map(Origin + Each.Positions[At]);
            const Place Glyph{Each.Glyphs[At], Sixtyfourths(Where.x()), Sixtyfourths(Where.y())};
            Places.push_back(Glyph);
            if (!Set.Made.contains(Glyph.Key()) &&
                std::none_of(Missing.begin(), Missing.end(),
                             [&](const Place& Other) { return Other.Key() == Glyph.Key(); })) {
                Missing.push_back(Glyph);
            }
        }
        if (!Missing.isEmpty()) {
            // A glyph is pictured where it is drawn a second time: after a count gains a digit,
            // the words behind it are drawn once at their new places and then stay as they are.
            if (std::any_of(Missing.begin(), Missing.end(),
                            [&](const Place& Glyph) { return !Set.Seen.contains(Glyph.Key()); })) {
                if (Set.Seen.size() + Missing.size() > MaxPictures) {
                    Set.Seen.clear();
                }
                for (const Place& Glyph : Missing) {
                    Set.Seen.insert(Glyph.Key());
                }
                return false;
            }
            if (Set.Made.size() + Missing.size() > MaxPictures) {
                Set.Made.clear();
                Missing.clear();
                for (const Place& Glyph : Places) {
                    if (std::none_of(Missing.begin(), Missing.end(), [&](const Place& Other) {
                            return Other.Key() == Glyph.Key();
                        })) {
                        Missing.push_back(Glyph);
                    }
                }
            }
            Make(Set, Missing);
        }
        for (const Place& Glyph : Places) {
            const auto Found = Set.Made.constFind(Glyph.Key());
            if (Found == Set.Made.cend()) {
                return false;
            }
            const int X = Glyph.X;
            const int Y = Glyph.Y;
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
    auto Found =
        std::ranges::find_if(Looks, [&](const Pictures& Set) { return Set.Drawn == Drawn; });
    if (Found == Looks.end()) {
        if (Looks.size() == MaxLooks) {
            Looks.erase(Looks.begin());
        }
        Looks.push_back({Drawn, {}, {}});
        return Looks.back();
    }
    // The look drawn last is the one kept longest.
    std::rotate(Found, Found + 1, Looks.end());
    return Looks.back();
}

void GlyphPictures::Make(Pictures& Set, std::span<const Place> Glyphs) {
    // Every glyph drawn in one go, side by side with room all round for antialiasing and
    // emboldened stems, each at its place within a pixel; ink that reaches the edge of its room
    // may go further, and that glyph is then drawn by Qt.
    struct Room {
        int Left;  // of the glyph's whole-pixel origin, from the left of its room
        int From;  // the room's first column in the drawing
        int Width;
    };
    QVarLengthArray<Room, 16> Rooms;
    int Width = 0;
    int Top = 0;
    int Bottom = 0;
    for (const Place& Glyph : Glyphs) {
        const QRectF Outline = Set.Drawn.Face.boundingRect(Glyph.Index);
        const int Left = static_cast<int>(std::floor(Outline.left())) - Margin;
        const int Right = static_cast<int>(std::ceil(Outline.right())) + Margin;
        Rooms.push_back({Left, Width, Right - Left + 1});
        Width += Right - Left + 1;
        Top = std::min(Top, static_cast<int>(std::floor(Outline.top())) - Margin);
        Bottom = std::max(Bottom, static_cast<int>(std::ceil(Outline.bottom())) + Margin);
    }
    const int Height = Bottom - Top + 1;
    if (Width <= 0 || Width > 1 << 14 || Height > 1 << 12) {
        for (const Place& Glyph : Glyphs) {
            Set.Made.insert(Glyph.Key(), {});
        }
        return;
    }
    QImage Drawing(Width, Height, Set.Drawn.Format);
    Drawing.fill(Set.Drawn.Background);
    {
        QList<quint32> Indexes;
        QList<QPointF> Positions;
        for (qsizetype At = 0; At < Rooms.size(); ++At) {
            const Place& Glyph = Glyphs[static_cast<std::size_t>(At)];
            Indexes.push_back(Glyph.Index);
            // The glyph's whole-pixel origin at the room's left plus its Left, and within that
            // pixel where it stands on the target.
            Positions.push_back(
                QPointF(((Rooms[At].From - Rooms[At].Left) * 64 + (Glyph.X & 63)) / 64.0,
                        (-Top * 64 + (Glyph.Y & 63)) / 64.0));
        }
        QPainter Painter(&Drawing);
        Painter.setRenderHints(Painter.renderHints(), false);
        Painter.setRenderHints(Set.Drawn.Hints, true);
        Painter.setPen(Set.Drawn.Pen);
        QGlyphRun Run;
        Run.setRawFont(Set.Drawn.Face);
        Run.setGlyphIndexes(Indexes);
        Run.setPositions(Positions);
        Painter.drawGlyphRun(QPointF(0, 0), Run);
    }
    for (qsizetype At = 0; At < Rooms.size(); ++At) {
        const Room& Kept = Rooms[At];
        int InkLeft = Kept.Width;
        int InkRight = -1;
        int InkTop = Height;
        int InkBottom = -1;
        for (int Y = 0; Y < Height; ++Y) {
            const auto* Line = reinterpret_cast<const QRgb*>(Drawing.constScanLine(Y)) + Kept.From;
            for (int X = 0; X < Kept.Width; ++X) {
                if (Line[X] != Set.Drawn.Background) {
                    InkLeft = std::min(InkLeft, X);
                    InkRight = std::max(InkRight, X);
                    InkTop = std::min(InkTop, Y);
                    InkBottom = std::max(InkBottom, Y);
                }
            }
        }
        Picture Made;
        if (InkRight < 0) {
            Made.Fits = true;  // a space
        } else if (InkLeft > 0 && InkTop > 0 && InkRight < Kept.Width - 1 &&
                   InkBottom < Height - 1) {
            Made.Fits = true;
            Made.Offset = QPoint(InkLeft + Kept.Left, InkTop + Top);
            Made.Ink = Drawing.copy(Kept.From + InkLeft, InkTop, InkRight - InkLeft + 1,
                                    InkBottom - InkTop + 1);
            // Opaque, so copied rather than blended: the same bits.
            Made.Ink.reinterpretAsFormat(QImage::Format_RGB32);
        }
        Set.Made.insert(Glyphs[static_cast<std::size_t>(At)].Key(), Made);
    }
}

}  // namespace ui

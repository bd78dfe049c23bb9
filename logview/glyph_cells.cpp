#include "logview/glyph_cells.h"

#include <QBrush>
#include <QGlyphRun>
#include <QPaintEngine>

#include <algorithm>
#include <cstring>
#include <utility>

namespace logview {

const QImage* CopyableTarget(QPainter& Painter) {
    const QPaintEngine* Engine = Painter.paintEngine();
    if (Engine == nullptr || Engine->type() != QPaintEngine::Raster) {
        return nullptr;
    }
    // A widget paints into its window's backing store, which is an image, and so does a raster
    // pixmap; what paints elsewhere is drawn the ordinary way.
    const QPaintDevice* Device = Engine->paintDevice();
    if (Device == nullptr || Device->devType() != QInternal::Image) {
        return nullptr;
    }
    const auto* Image = static_cast<const QImage*>(Device);
    // The formats of a backing store on an X server of 24 or 32 bits and of Qt's offscreen
    // windows: pixels of 32 bits, whose copies are the blended glyph's pixels bit for bit.
    const QImage::Format Format = Image->format();
    const bool Known = Format == QImage::Format_RGB32 || Format == QImage::Format_ARGB32 ||
                       Format == QImage::Format_ARGB32_Premultiplied;
    return Known && Image->devicePixelRatio() == 1.0 ? Image : nullptr;
}

bool WholePixels(const QTransform& Transform) {
    return Transform.type() <= QTransform::TxTranslate &&
           Transform.dx() == qRound(Transform.dx()) && Transform.dy() == qRound(Transform.dy());
}

bool GlyphCells::Draw(QPainter& Painter, QPoint Origin, const QRawFont& Font, int Ascent,
                      int Height, std::span<const Glyph> Glyphs, const QBrush& Background) {
    const QImage* Target = CopyableTarget(Painter);
    const QPen& Pen = Painter.pen();
    if (Target == nullptr || !Font.isValid() || Height <= 0 ||
        Painter.device()->devicePixelRatio() != 1.0 || !WholePixels(Painter.deviceTransform()) ||
        Painter.hasClipping() || Painter.opacity() != 1.0 ||
        Painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        Pen.style() == Qt::NoPen || Pen.brush().style() != Qt::SolidPattern ||
        Background.style() != Qt::SolidPattern || Background.color().alpha() != 255) {
        return false;
    }
    const Look Drawn{Font,   Pen.color(),      Background.color(),   Ascent,
                     Height, Target->format(), Painter.renderHints()};
    Cells& Set = CellsFor(Drawn);
    // Every picture first: a row is drawn all from pictures or not at all. Cells off the target
    // need none.
    const int DeviceLeft = Origin.x() + qRound(Painter.deviceTransform().dx());
    std::vector<std::pair<const Glyph*, std::size_t>> Pictures;
    Pictures.reserve(Glyphs.size());
    int From = 0;  // the row's first column drawn, from Origin
    int To = 0;
    for (const Glyph& Each : Glyphs) {
        if (!Pictures.empty() && Each.Left < To) {
            return false;  // not side by side: glyphs would blend where pictures cover
        }
        if (DeviceLeft + Each.Left + Each.Advance <= 0 ||
            DeviceLeft + Each.Left >= Target->width()) {
            continue;
        }
        const auto Found = std::ranges::find_if(Set.Made, [&](const Cell& Made) {
            return Made.Index == Each.Index && Made.Advance == Each.Advance;
        });
        const auto At = static_cast<std::size_t>(Found - Set.Made.begin());
        if (Found == Set.Made.end()) {
            Set.Made.push_back(Make(Drawn, Each.Index, Each.Advance));
        }
        if (!Set.Made[At].Fits) {
            return false;
        }
        if (Pictures.empty()) {
            From = Each.Left;
        }
        Pictures.emplace_back(&Each, At);
        To = Each.Left + Each.Advance;
    }
    if (Pictures.empty()) {
        return true;
    }
    // The cells side by side in one picture of the row, drawn with one copy: Qt spends more on
    // each picture it draws than on copying its pixels. Blanks between them are the background
    // the row was filled with.
    const int Width = To - From;
    if (Row.width() < Width || Row.height() != Height) {
        Row = QImage(std::max(Width, Row.width()), Height, PictureFormat);
    }
    uchar* const RowBits = Row.bits();
    const qsizetype RowStride = Row.bytesPerLine();
    const auto RowBytes = static_cast<std::size_t>(Width) * sizeof(QRgb);
    std::fill_n(reinterpret_cast<QRgb*>(RowBits), Width, Set.Filled);
    for (int Y = 1; Y < Height; ++Y) {
        std::memcpy(RowBits + Y * RowStride, RowBits, RowBytes);
    }
    for (const auto& [Each, At] : Pictures) {
        const QImage& Picture = Set.Made[At].Picture;
        const uchar* Bits = Picture.constBits();
        const qsizetype Stride = Picture.bytesPerLine();
        uchar* Into = RowBits + (Each->Left - From) * qsizetype(sizeof(QRgb));
        const auto Bytes = static_cast<std::size_t>(Each->Advance) * sizeof(QRgb);
        for (int Y = 0; Y < Height; ++Y) {
            std::memcpy(Into + Y * RowStride, Bits + Y * Stride, Bytes);
        }
    }
    Painter.drawImage(QPoint(Origin.x() + From, Origin.y() - Ascent), Row,
                      QRect(0, 0, Width, Height));
    return true;
}

GlyphCells::Cells& GlyphCells::CellsFor(const Look& Drawn) {
    auto Found = std::ranges::find_if(Looks, [&](const Cells& Set) { return Set.Drawn == Drawn; });
    if (Found == Looks.end()) {
        if (Looks.size() == MaxLooks) {
            Looks.erase(Looks.begin());
        }
        QImage Filled(1, 1, Drawn.Format);
        QPainter(&Filled).fillRect(Filled.rect(), Drawn.Background);
        Looks.push_back({Drawn, reinterpret_cast<const QRgb*>(Filled.constScanLine(0))[0], {}});
        return Looks.back();
    }
    // The look drawn last is the one kept longest.
    std::rotate(Found, Found + 1, Looks.end());
    return Looks.back();
}

GlyphCells::Cell GlyphCells::Make(const Look& Drawn, quint32 Index, int Advance) {
    Cell Made{Index, Advance, false, {}};
    if (Advance <= 0) {
        return Made;
    }
    // The glyph is drawn with room all round, so that ink past its cell shows; the cell is then
    // cut out of the middle.
    const QRectF Ink = Drawn.Font.boundingRect(Index).translated(0, Drawn.Ascent);
    const int Room = Drawn.Height + 2;
    if (!QRectF(-Room + 1, -Room + 1, Advance + 2 * Room - 2, Drawn.Height + 2 * Room - 2)
             .contains(Ink)) {
        return Made;
    }
    QImage Drawing(Advance + 2 * Room, Drawn.Height + 2 * Room, Drawn.Format);
    {
        QPainter Painter(&Drawing);
        Painter.setRenderHints(Drawn.Hints);
        Painter.fillRect(Drawing.rect(), Drawn.Background);
        const QRgb Filled = reinterpret_cast<const QRgb*>(Drawing.constScanLine(0))[0];
        QGlyphRun Run;
        Run.setRawFont(Drawn.Font);
        Run.setGlyphIndexes({Index});
        Run.setPositions({QPointF(0, 0)});
        Painter.setPen(Drawn.Pen);
        Painter.drawGlyphRun(QPointF(Room, Room + Drawn.Ascent), Run);
        Painter.end();
        const QRect Inside(Room, Room, Advance, Drawn.Height);
        for (int Y = 0; Y < Drawing.height(); ++Y) {
            const auto* Line = reinterpret_cast<const QRgb*>(Drawing.constScanLine(Y));
            for (int X = 0; X < Drawing.width(); ++X) {
                if (Line[X] != Filled && !Inside.contains(X, Y)) {
                    return Made;
                }
            }
        }
    }
    Made.Picture = Drawing.copy(Room, Room, Advance, Drawn.Height);
    Made.Picture.reinterpretAsFormat(PictureFormat);
    Made.Fits = true;
    return Made;
}

std::size_t GlyphCells::CellCount() const {
    std::size_t Count = 0;
    for (const Cells& Set : Looks) {
        Count += Set.Made.size();
    }
    return Count;
}

}  // namespace logview

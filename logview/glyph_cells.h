#pragma once

// Glyphs drawn from pictures of their cells, made once. Qt blends every glyph of a CFF face such
// as Inconsolata through its gamma-corrected path, thousands of instructions a glyph, although
// the same glyph in the same colours at a whole-pixel place gives the same pixels every time.
// Copying those pixels is a small part of that.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <cstddef>
#include <span>
#include <vector>

class QBrush;
class QTransform;

namespace logview {

// Where the painter's pixels go, if that is an image pictures of glyphs can be copied onto
// unchanged: a raster image of 32-bit pixels at a device pixel ratio of 1.
const QImage* CopyableTarget(QPainter& Painter);
// Whether Transform moves by whole pixels and does nothing else.
bool WholePixels(const QTransform& Transform);

class GlyphCells {
public:
    struct Glyph {
        quint32 Index;  // in the raw font
        int Left;       // of its cell, from the origin
        int Advance;    // the width of its cell
    };

    // Draws the glyphs of Font, side by side from left to right, on a row Height pixels tall whose
    // baseline is Ascent pixels below its top, at Origin on that baseline, in the painter's pen,
    // each from the picture of its cell, as drawGlyphRun would draw them on a row filled with
    // Background beforehand. Where the pictures would not give those pixels it draws nothing and
    // answers false: the painter not on a raster image at whole pixels and a device pixel ratio of
    // 1, a clip, a pen or a background other than one colour, or a glyph whose ink leaves its cell.
    bool Draw(QPainter& Painter, QPoint Origin, const QRawFont& Font, int Ascent, int Height,
              std::span<const Glyph> Glyphs, const QBrush& Background);

    // For a font, palette or screen that changed: the pictures would never be asked for again.
    void Clear() {
        Looks.clear();
        Row = QImage();
    }
    std::size_t CellCount() const;

private:
    // What the pixels of a cell depend on besides its glyph and width.
    struct Look {
        QRawFont Font;
        QColor Pen;
        QColor Background;
        int Ascent;
        int Height;
        QImage::Format Format;
        QPainter::RenderHints Hints;
        bool operator==(const Look& Other) const = default;
    };
    struct Cell {
        quint32 Index;
        int Advance;
        bool Fits;  // its ink stays inside it
        QImage Picture;
    };
    struct Cells {
        Look Drawn;
        QRgb Filled;  // the background's pixel
        std::vector<Cell> Made;
    };
    // Opaque: the bits of the target's formats, copied rather than blended.
    static constexpr QImage::Format PictureFormat = QImage::Format_RGB32;
    static Cell Make(const Look& Drawn, quint32 Index, int Advance);
    Cells& CellsFor(const Look& Drawn);

    // A window shows its text in the colours of an active and an inactive window, and of a
    // disabled one; a look that has not been drawn for a while goes.
    static constexpr std::size_t MaxLooks = 4;
    std::vector<Cells> Looks;
    // The row the pictures are put together in, kept for the next; no wider than its target.
    QImage Row;
};

}  // namespace logview

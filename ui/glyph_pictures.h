#pragma once

// A label's glyphs drawn from pictures of their ink, each made once by Qt itself. The form's
// face is a CFF font, which Qt blends through its gamma-corrected path at thousands of
// instructions a glyph; a counter's few digits repainted twice a second made that most of what
// painting a label cost. A glyph at the same place within a pixel, in the same colour on the same
// background, gives the same pixels wherever it is drawn, so those pixels can be copied instead.
//
// Unlike the log, a label does not paint its own background: what it is painted on is whatever
// its parents painted there. So the pictures are used only where the pixels about to be drawn
// on are, every one, the background the picture was made on; they are looked at, not assumed.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRawFont>
#include <QSet>

#include <cstddef>
#include <span>
#include <vector>

class QRegion;

namespace ui {

class GlyphPictures {
public:
    // Glyphs of one face, each at Origin plus its position, as a QGlyphRun drawn at Origin.
    struct Run {
        const QRawFont* Face;
        std::span<const quint32> Glyphs;
        std::span<const QPointF> Positions;
    };

    // Draws Runs as drawGlyphRun would draw them in the painter's pen on what the painter's
    // target shows in Painted, the region being painted (in the painter's coordinates), and
    // answers true; or, where copies could give other pixels, draws nothing and answers false:
    // the painter not on a raster image at whole pixels and a device pixel ratio of 1, a clip,
    // a pen other than one colour, a background under the ink that is not one opaque colour,
    // or glyphs whose ink meets.
    bool Draw(QPainter& Painter, const QRegion& Painted, QPointF Origin, std::span<const Run> Runs);

    // For a font, palette or screen that changed: the pictures would never be asked for again.
    void Clear() { Looks.clear(); }
    // How many glyphs were drawn from pictures, all told.
    std::size_t GlyphsCopied() const { return Copied; }

private:
    // What the pixels of a picture depend on besides its glyph and its place within a pixel.
    struct Look {
        QRawFont Face;
        QColor Pen;
        QRgb Background;
        QImage::Format Format;
        QPainter::RenderHints Hints;
        bool operator==(const Look& Other) const = default;
    };
    struct Picture {
        bool Fits = false;  // its ink was all inside what was drawn to find it
        QPoint Offset;      // of the ink's top left from the glyph's whole-pixel origin
        QImage Ink;         // empty for a glyph that leaves no mark
    };
    struct Pictures {
        Look Drawn;
        QHash<quint64, Picture> Made;  // by glyph and sixty-fourths of a pixel across and down
        QSet<quint64> Seen;            // drawn by Qt once, so far
    };
    // A glyph where it is drawn on the target, in sixty-fourths of a pixel.
    struct Place {
        quint32 Index;
        int X;
        int Y;
        // A picture serves every place at the same fraction of a pixel.
        quint64 Key() const {
            return (quint64(Index) << 16) | (quint64(X & 63) << 8) | quint64(Y & 63);
        }
    };
    // Makes the pictures of Glyphs, all drawn at once.
    static void Make(Pictures& Set, std::span<const Place> Glyphs);
    Pictures& PicturesFor(const Look& Drawn);

    // The active, inactive and disabled colours of a window, and a few places; a look not drawn
    // for a while goes, and a look with every place of every glyph in it starts again.
    static constexpr std::size_t MaxLooks = 4;
    static constexpr qsizetype MaxPictures = 2048;
    std::vector<Pictures> Looks;
    std::size_t Copied = 0;
};

}  // namespace ui

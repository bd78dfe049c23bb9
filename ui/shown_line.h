#pragma once

// One line of plain text as laid out once, kept as what painting it and comparing it with the
// next text need: its glyphs, where each character starts, and its measures. The layout itself
// is let go: kept, it holds the shaping's working data for every item, and drawing through it
// walks all of that at every paint.

#include <QFont>
#include <QGlyphRun>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <vector>

class QPaintDevice;

namespace ui {

struct ShownLine {
    // Consecutive glyphs of one face.
    struct Run {
        QRawFont Face;
        QGlyphRun::GlyphRunFlags Flags;
        int First = 0;  // in the glyph arrays
        int Count = 0;
    };

    QString Text;
    std::vector<Run> Runs;
    // Per glyph, in the order drawn: its index in its face, its origin on the baseline from the
    // line's top left, and how far its ink and its advance reach to the left and the right of the
    // line's left.
    std::vector<quint32> Glyphs;
    std::vector<QPointF> Positions;
    std::vector<qreal> InkLeft;
    std::vector<qreal> InkRight;
    std::vector<int> RunOf;
    // Where each cursor position of the text is, from the line's left: Text.size() + 1 of them.
    std::vector<qreal> Places;
    qreal Width = 0;  // natural, without trailing spaces, as a layout tells it
    qreal Height = 0;
    qreal Ascent = 0;
    qreal Descent = 0;
    // Every character drew as its face's own glyph for it, one each, in the order of the text,
    // left to right: glyph I is character I, and changing the character can change the glyph.
    bool OneGlyphEach = false;
};

// Lays Text out as one line in Font for Device.
ShownLine LayOutLine(const QString& Text, const QFont& Font, QPaintDevice* Device);

}  // namespace ui

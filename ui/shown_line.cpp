#include "ui/shown_line.h"

#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>

namespace ui {
namespace {

// Whether a character could be placed anywhere but after the one before it.
bool MayRunRightToLeft(const QString& Text) {
    for (const QChar Character : Text) {
        if (Character.unicode() < 0x0590) {
            continue;  // Latin, Greek, Cyrillic and the like: left to right, or weak
        }
        switch (Character.direction()) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirAN:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirRLI:
            case QChar::DirFSI:
            case QChar::DirLRE:
            case QChar::DirLRO:
            case QChar::DirLRI:
            case QChar::DirPDF:
            case QChar::DirPDI:
                return true;
            default:
                if (Character.isSurrogate()) {
                    return true;  // two units to one glyph: not one glyph a character
                }
                break;
        }
    }
    return false;
}

// Whether the glyphs are the faces' own for the characters, one each and in order.
bool OneGlyphEach(const ShownLine& Line) {
    const int Size = static_cast<int>(Line.Text.size());
    if (static_cast<int>(Line.Glyphs.size()) != Size || MayRunRightToLeft(Line.Text)) {
        return false;
    }
    std::vector<quint32> Own(Size);
    for (const ShownLine::Run& Run : Line.Runs) {
        int Count = Run.Count;
        if (!Run.Face.glyphIndexesForChars(Line.Text.constData() + Run.First, Run.Count,
                                           Own.data() + Run.First, &Count) ||
            Count != Run.Count) {
            return false;
        }
    }
    return Own == Line.Glyphs;
}

}  // namespace

ShownLine LayOutLine(const QString& Text, const QFont& Font, QPaintDevice* Device) {
    QTextLayout Layout(Text, Font, Device);
    QTextOption Option;
    Option.setWrapMode(QTextOption::NoWrap);
    Option.setTextDirection(Qt::LeftToRight);
    Layout.setTextOption(Option);
    Layout.setCacheEnabled(true);  // the places below are asked for after the line is made
    Layout.beginLayout();
    QTextLine Line = Layout.createLine();
    Line.setLineWidth(1 << 20);
    Line.setPosition({0, 0});
    Layout.endLayout();

    ShownLine Shown;
    Shown.Text = Text;
    Shown.Width = Line.naturalTextWidth();
    Shown.Height = Line.height();
    Shown.Ascent = Line.ascent();
    Shown.Descent = Line.descent();
    for (const QGlyphRun& Run : Line.glyphRuns()) {
        const QList<quint32> Indexes = Run.glyphIndexes();
        const QList<QPointF> Positions = Run.positions();
        if (Indexes.isEmpty()) {
            continue;
        }
        const QRawFont Face = Run.rawFont();
        const int Number = static_cast<int>(Shown.Runs.size());
        Shown.Runs.push_back({Face, Run.flags(), static_cast<int>(Shown.Glyphs.size()),
                              static_cast<int>(Indexes.size())});
        for (qsizetype At = 0; At < Indexes.size(); ++At) {
            const QRectF Ink = Face.boundingRect(Indexes[At]);
            Shown.Glyphs.push_back(Indexes[At]);
            Shown.Positions.push_back(Positions[At]);
            Shown.InkLeft.push_back(Positions[At].x() + Ink.left());
            Shown.InkRight.push_back(Positions[At].x() + Ink.right());
            Shown.RunOf.push_back(Number);
        }
    }
    Shown.OneGlyphEach = OneGlyphEach(Shown);
    const int Size = static_cast<int>(Text.size());
    Shown.Places.resize(Size + 1);
    for (int At = 0; At < Size; ++At) {
        // A character that is its glyph starts where the glyph does; asked of the layout, each
        // place is worked out again from the line's start.
        Shown.Places[At] = Shown.OneGlyphEach ? Shown.Positions[At].x() : Line.cursorToX(At);
    }
    Shown.Places[Size] = Line.cursorToX(Size);
    // A glyph's ink is taken to cover its advance as well: a face that gives no outline box
    // (a bitmap face, some engines) then still has its glyphs drawn where they stand.
    const int Count = static_cast<int>(Shown.Glyphs.size());
    for (int At = 0; At < Count; ++At) {
        const qreal Start = Shown.Positions[At].x();
        const qreal Next = At + 1 < Count ? Shown.Positions[At + 1].x()
                                          : std::max(Shown.Width, Shown.Places[Size]);
        Shown.InkLeft[At] = std::min(Shown.InkLeft[At], Start);
        Shown.InkRight[At] = std::max(Shown.InkRight[At], std::max(Start, Next));
    }
    return Shown;
}

}  // namespace ui

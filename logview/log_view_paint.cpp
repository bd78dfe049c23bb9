#include <QGlyphRun>
#include <QGuiApplication>
#include <QInputMethod>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "logview/log_view.h"

// How the log is drawn: only the rows asked for, byte lines from their digits' glyphs, and a
// scroll that moves what is already drawn.

namespace logview {

void LogView::MeasureFont() {
    Metrics = QFontMetricsF(font());
    const QFontMetrics Whole(font());
    // Rows are pitched at the font's height, without the leading a face may add below it, as a
    // Windows text box pitches its lines: 16 pixels at 12 points and 96 dpi whether the Latin comes
    // from a Song face or from Inconsolata (whose leading would make it 17), so that the form's
    // log shows the six rows it was drawn for.
    LineHeight = std::max(1, Whole.height());
    Ascent = Whole.ascent();
    for (int Digit = 0; Digit < 10; ++Digit) {
        ByteCharAdvance[Digit] = Metrics.horizontalAdvance(QChar(u'0' + Digit));
    }
    ByteCharAdvance[10] = Metrics.horizontalAdvance(QChar(u' '));
    ScrollStep = std::max(1, Whole.averageCharWidth() * 2);
    WholeAdvances = std::ranges::all_of(
        ByteCharAdvance, [](qreal Advance) { return Advance == std::round(Advance); });
    DigitCells.Clear();
    DigitFont = QRawFont::fromFont(QFont(font(), viewport()));
    if (DigitFont.isValid()) {
        const QList<quint32> Glyphs =
            DigitFont.glyphIndexesForString(QStringLiteral("0123456789 "));
        const bool All = Glyphs.size() == 11 && std::ranges::none_of(Glyphs, [](quint32 Glyph) {
                             return Glyph == 0;  // missing: drawn by a fallback font
                         });
        if (All) {
            std::ranges::copy(Glyphs, DigitGlyph);
        } else {
            DigitFont = QRawFont();
        }
    }
    Widest = 0;
    for (std::size_t Line = 0; Line < Store.LineCount(); ++Line) {
        Widest = std::max(Widest, LineWidth(Line));
    }
    UpdateScrollBars();
}

void LogView::changeEvent(QEvent* Event) {
    QAbstractScrollArea::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) {
        MeasureFont();
        viewport()->update();
    } else if (Event->type() == QEvent::PaletteChange) {
        DigitCells.Clear();
        viewport()->update();
    } else if (Event->type() == QEvent::ActivationChange ||
               Event->type() == QEvent::EnabledChange) {
        viewport()->update();
    }
}

void LogView::FillViewportItself() {
    // While the viewport's background is one colour and no style sheet draws it, the rows are
    // painted on it by the log's own painter, not by one Qt makes for the background alone.
    QWidget* View = viewport();
    const QBrush& Behind = View->palette().brush(View->backgroundRole());
    const bool Plain = !View->testAttribute(Qt::WA_StyleSheet) &&
                       Behind.style() == Qt::SolidPattern && Behind.color().alpha() == 255;
    if (View->testAttribute(Qt::WA_OpaquePaintEvent) != Plain ||
        View->autoFillBackground() == Plain) {
        View->setAttribute(Qt::WA_OpaquePaintEvent, Plain);
        View->setAutoFillBackground(!Plain);
        View->update();
    }
}

bool LogView::viewportEvent(QEvent* Event) {
    if (Event->type() == QEvent::StyleChange || Event->type() == QEvent::PaletteChange) {
        FillViewportItself();
    }
    return QAbstractScrollArea::viewportEvent(Event);
}

QPalette::ColorGroup LogView::DrawnColorGroup() const {
    return !isEnabled()       ? QPalette::Disabled
           : isActiveWindow() ? QPalette::Active
                              : QPalette::Inactive;
}

void LogView::paintEvent(QPaintEvent* Event) {
    QPainter Painter(viewport());
    Painter.setFont(font());
    const QPalette::ColorGroup Group = DrawnColorGroup();
    const QPalette& Colors = palette();
    const QColor TextColor = Colors.color(Group, QPalette::Text);
    const qreal X = Margin - horizontalScrollBar()->value();
    const LogPosition From = std::min(Caret, Anchor);
    const LogPosition To = std::max(Caret, Anchor);
    const bool ShowSelection = HasSelection() && Preedit.isEmpty();
    // What the rows are filled with before they are drawn.
    const QBrush& Filled = viewport()->palette().brush(viewport()->backgroundRole());
    const bool FilledHere =
        viewport()->testAttribute(Qt::WA_OpaquePaintEvent) && !viewport()->autoFillBackground();
    if (FilledHere) {
        for (const QRect& Part : Event->region()) {
            Painter.fillRect(Part, Filled);
        }
    }

    // Following the log asks for the blank strip at the top and the new row at the bottom: the
    // rectangle around them is the whole view, the region only those two.
    const QRegion& Asked = Event->region();
    const int Bottom = Asked.boundingRect().bottom();
    for (std::size_t Line = static_cast<std::size_t>(FirstVisibleLine()); Line < Store.LineCount();
         ++Line) {
        const QRect Row = RowRect(Line);
        if (Row.top() > Bottom) {
            break;
        }
        if (!Asked.intersects(Row)) {
            continue;
        }
        int PreeditStart = -1;
        const QString Shown = Preedited(Line, &PreeditStart);
        const QPointF Baseline(X, Row.top() + Ascent);

        QRectF Selected;
        if (ShowSelection && Line >= From.Line && Line <= To.Line) {
            const qreal Left =
                Line == From.Line ? X + TextWidth(Shown.left(qsizetype(From.Column))) : X;
            // A selected line break shows as a blank's width past the line's end.
            const qreal Right = Line == To.Line ? X + TextWidth(Shown.left(qsizetype(To.Column)))
                                                : X + TextWidth(Shown) + ByteCharAdvance[10];
            Selected = QRectF(Left, Row.top(), Right - Left, LineHeight);
        }
        const bool Preediting = PreeditStart >= 0;
        if (Selected.isEmpty()) {
            Painter.setPen(TextColor);
            DrawRow(Painter, Baseline, Line, Shown, Preediting,
                    viewport()->autoFillBackground() || FilledHere ? &Filled : nullptr);
        } else {
            const QRect Highlight = Selected.toAlignedRect();
            Painter.fillRect(Highlight, Colors.color(Group, QPalette::Highlight));
            Painter.save();
            Painter.setClipRegion(QRegion(Row) - Highlight);
            Painter.setPen(TextColor);
            DrawRow(Painter, Baseline, Line, Shown, Preediting, nullptr);
            Painter.setClipRect(Highlight);
            Painter.setPen(Colors.color(Group, QPalette::HighlightedText));
            DrawRow(Painter, Baseline, Line, Shown, Preediting, nullptr);
            Painter.restore();
        }
        if (PreeditStart >= 0) {
            const qreal Left = X + TextWidth(Shown.left(PreeditStart));
            const qreal Right = Left + TextWidth(Preedit);
            const qreal Under = Row.top() + Ascent + 1.5;
            Painter.setPen(TextColor);
            Painter.drawLine(QPointF(Left, Under), QPointF(Right, Under));
        }
        if (Line == Caret.Line && hasFocus() && CaretShown) {
            const qsizetype Column =
                qsizetype(Caret.Column) + (PreeditStart >= 0 ? PreeditCursor : 0);
            const qreal Left = X + TextWidth(Shown.left(Column));
            Painter.fillRect(QRectF(Left, Row.top(), CaretWidth, LineHeight), TextColor);
        }
    }
}

// A byte line is digits and blanks, which need no shaping: their glyphs are set side by side at
// the advances the widths are worked out with. Laying out its text for every paint cost more than
// all the rest of an exchange's painting; on a plain row at whole pixels the digits are copied
// from pictures of them, made once.
void LogView::DrawRow(QPainter& Painter, QPointF Baseline, std::size_t Line, const QString& Shown,
                      bool Preediting, const QBrush* Under) const {
    if (Preediting || !DigitFont.isValid() || !Store.IsByteLine(Line)) {
        Painter.drawText(Baseline, Shown);
        return;
    }
    const qreal Right = viewport()->width() - Baseline.x();
    QList<quint32> Glyphs;
    QList<QPointF> Positions;
    std::vector<GlyphCells::Glyph> Cells;
    const bool FromCells = Under != nullptr && WholeAdvances &&
                           Baseline.x() == std::round(Baseline.x()) &&
                           Baseline.y() == std::round(Baseline.y());
    qreal X = 0;
    for (const QChar Character : Shown) {
        const char16_t Code = Character.unicode();
        const bool Blank = Code == u' ';
        if (!Blank && (Code < u'0' || Code > u'9')) {
            Painter.drawText(Baseline, Shown);  // not the text of bytes after all
            return;
        }
        const int Index = Blank ? 10 : Code - u'0';
        const qreal Advance = ByteCharAdvance[Index];
        if (!Blank && Baseline.x() + X + Advance >= 0) {  // left of the view: not drawn
            if (FromCells) {
                Cells.push_back(
                    {DigitGlyph[Index], static_cast<int>(X), static_cast<int>(Advance)});
            } else {
                Glyphs.append(DigitGlyph[Index]);
                Positions.append(QPointF(X, 0));
            }
        }
        X += Advance;
        if (X > Right) {
            break;
        }
    }
    if (FromCells) {
        if (DigitCells.Draw(Painter, Baseline.toPoint(), DigitFont, Ascent, LineHeight, Cells,
                            *Under)) {
            return;
        }
        for (const GlyphCells::Glyph& Cell : Cells) {
            Glyphs.append(Cell.Index);
            Positions.append(QPointF(Cell.Left, 0));
        }
    }
    QGlyphRun Run;
    Run.setRawFont(DigitFont);
    Run.setGlyphIndexes(Glyphs);
    Run.setPositions(Positions);
    Painter.drawGlyphRun(Baseline, Run);
}

void LogView::scrollContentsBy(int Dx, int Dy) {
    // Following the log scrolls it by a line twice a second. Moving the rows already drawn and
    // painting only the one that comes in is far cheaper than painting them all: Qt's raster
    // engine hands a fill taller than about a hundred pixels to its thread pool, and waking
    // those threads costs more than the painting itself.
    const long long Pixels = static_cast<long long>(Dy) * LineHeight;
    if (std::abs(Pixels) < viewport()->height() && std::abs(Dx) < viewport()->width()) {
        viewport()->scroll(Dx, static_cast<int>(Pixels));
        if (Dy != 0) {
            viewport()->update(QRect(0, 0, viewport()->width(), Margin));  // no row is drawn there
        }
    } else {
        viewport()->update();
    }
    if (hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    }
}

}  // namespace logview

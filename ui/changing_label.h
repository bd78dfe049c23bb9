#pragma once

// A label whose text changes often and mostly in a few characters: a count, a time. Qt's label
// lays its text out again at every paint and paints all of it; twice a second, for the form's
// counters and the status line, that was most of what an exchange cost. This one lays a new
// text out once, when it is set, and asks for a repaint of only the stretch where the new text
// differs from the one on the screen: the characters before and after it stay where they are,
// so their pixels already show what they would be painted as. A change of digits in place, the
// usual one, is not laid out at all (ui/digit_swap.h), and a paint draws only the glyphs that
// reach into what it was asked to paint.

#include <QLabel>

#include <optional>

#include "ui/digit_swap.h"
#include "ui/glyph_pictures.h"
#include "ui/shown_line.h"

namespace ui {

class ChangingLabel : public QLabel {
public:
    using QLabel::QLabel;
    ~ChangingLabel() override;

    // Shows Text, repainting only what differs from the text shown; with ElideRight, a text
    // wider than the label is cut at its end.
    void ShowText(const QString& Text, Qt::TextElideMode Elide = Qt::ElideNone);
    // The width the text shown takes, in pixels, from its layout.
    int TextWidth();

    // For a label that stands on a background of its palette's colour: while that is one colour
    // and no style sheet draws it, the label paints it in itself, as it would show through, and
    // so repaints alone, without what is beneath it.
    void FillBehindWhenPlain();

    // Shows Text on Label, as above when Label is a ChangingLabel.
    static void Show(QLabel* Label, const QString& Text);

    // How many texts this label has shaped to show them; a change of digits in place shapes none.
    int TextsLaidOut() const { return LaidOut; }
    // How many glyphs this label has copied from pictures rather than had Qt draw.
    std::size_t GlyphsCopied() const { return Pictures.GlyphsCopied(); }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    // Whether this label paints its text itself: one line of plain text, left to right, no
    // frame, indent or margin, no style sheet (whose colours Qt's painting applies), and no line
    // under, over or through the text.
    bool PaintsItself();
    ShownLine LayOut(const QString& Text);
    const ShownLine& Shown();
    // Where the line's top left goes in the label for the label's alignment.
    QPointF Origin(const ShownLine& Line) const;
    // Kept and KeptAtEnd: how many characters the two texts share at their start and their end.
    QRect ChangedStretch(const ShownLine& Before, const ShownLine& After, int Kept,
                         int KeptAtEnd) const;

    void RefillBehind();
    void FillBehind(QPainter& Painter, const QRegion& Asked) const;

    std::optional<ShownLine> Line;  // of text(), once laid out
    bool FillsWhenPlain = false;
    DigitSwap Digits;
    GlyphPictures Pictures;
    int LaidOut = 0;
    // Whether text() is one line of plain text, left to right, as found for PlainFor: the
    // question reads the whole text, and the text changes far less often than it is painted.
    QString PlainFor;
    bool PlainFound = false;
    bool MaybeRich = false;
    bool Plain = false;
};

}  // namespace ui

#pragma once

// A count that goes up changes a digit or two in place: "Sent 16" becomes "Sent 17", as wide.
// Where the face draws every digit as wide, and nothing moves a digit or what stands beside it
// (no kerning, no other positioning, no glyph chosen by its neighbours), the new text's glyphs
// are the old ones with the digits' glyphs swapped, exactly as a new layout would give them.
// That is found out once per font by laying out every pair of digits, and every character the
// texts hold beside every digit, and comparing each glyph's place with its own advance; the
// texts themselves are then never shaped for such a change. Any doubt, and the text is laid out.

#include <QFont>
#include <QHash>
#include <QRawFont>

#include <array>

#include "ui/shown_line.h"

class QPaintDevice;

namespace ui {

class DigitSwap {
public:
    // Forgets what was found out: the font changed.
    void Reset();
    // Finds out how the digits and the characters of Line's text stand beside each other in
    // Font, for the characters not asked about before.
    void Learn(const ShownLine& Line, const QFont& Font, QPaintDevice* Device);
    // Makes Line into Text's line when Text differs from Line's text only in digits that can
    // be swapped, and gives how far the ink of the digits changed reached and reaches, from the
    // line's left: nothing else on the line changes its pixels. Otherwise leaves Line alone and
    // returns false.
    bool Swap(ShownLine& Line, const QString& Text, qreal& InkFrom, qreal& InkTo) const;

private:
    bool LearnDigits(const QFont& Font, QPaintDevice* Device);
    // Whether every glyph of Line stands at its own advance from the one before.
    static bool StandsAtOwnAdvances(const ShownLine& Line);
    // Of Characters, each standing beside every digit: those that keep their places, with
    // the face they come from.
    void LearnBeside(const QString& Characters, const QFont& Font, QPaintDevice* Device);
    bool Beside(const ShownLine& Line, int At) const;

    bool Asked = false;  // whether the digits were laid out
    bool Swaps = false;  // whether they can be swapped at all
    QRawFont Face;       // the one face of all the digits
    std::array<quint32, 10> Glyphs{};
    std::array<qreal, 10> InkLeft{};  // from the glyph's origin
    std::array<qreal, 10> InkRight{};
    // Characters laid out beside the digits: the face that drew them where they kept their
    // places, an invalid one where they did not.
    QHash<char16_t, QRawFont> Neighbours;
};

}  // namespace ui

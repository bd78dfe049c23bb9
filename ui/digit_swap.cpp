/*
 * Puts new digits into a line that is already laid out, without shaping the text again. Learn
 * comes first: it lays out the digit pairs once, then probe lines for characters it has not met,
 * and keeps the digits' face, glyphs and ink reach, and a face for each neighbour. Swap only reads
 * this knowledge, and checks each differing place before it changes the line, so a refusal leaves
 * the line whole. After Reset, Swap refuses until Learn has measured again.
 */
#include "ui/digit_swap.h"

#include <algorithm>
#include <vector>

namespace ui {
namespace {

// ASCII digits only, where QChar::isDigit would take other scripts' too: the callers use the
// character minus '0' as an index into arrays of ten.
bool IsDigit(QChar Character) {
    return Character.unicode() >= u'0' && Character.unicode() <= u'9';
}

}  // namespace

// Glyphs, InkLeft and InkRight keep their old values, but with Swaps false nothing reads them
// before LearnDigits has filled them again.
void DigitSwap::Reset() {
    Asked = false;
    Swaps = false;
    Face = QRawFont();
    Neighbours.clear();
}

bool DigitSwap::StandsAtOwnAdvances(const ShownLine& Line) {
    const int Count = static_cast<int>(Line.Glyphs.size());
    if (Count == 0) {
        return true;
    }
    const qreal Baseline = Line.Positions.front().y();
    for (const ShownLine::Run& Run : Line.Runs) {
        std::vector<QPointF> Advances(Run.Count);
        // Separate advances leave kerning out, so a kerned pair shows up below as a difference
        // from the laid out places. That comparison is exact: an advance of 8 with the next glyph
        // 7.5 further on counts as moved.
        if (!Run.Face.advancesForGlyphIndexes(&Line.Glyphs[Run.First], Advances.data(), Run.Count,
                                              QRawFont::SeparateAdvances)) {
            return false;
        }
        for (int At = Run.First; At < Run.First + Run.Count; ++At) {
            const qreal Next = At + 1 < Count ? Line.Positions[At + 1].x() : Line.Places.back();
            if (Line.Positions[At].y() != Baseline || Advances[At - Run.First].y() != 0 ||
                Next - Line.Positions[At].x() != Advances[At - Run.First].x()) {
                return false;
            }
        }
    }
    return true;
}

bool DigitSwap::LearnDigits(const QFont& Font, QPaintDevice* Device) {
    // Every digit after every digit.
    QString Pairs;
    for (char16_t First = u'0'; First <= u'9'; ++First) {
        for (char16_t Second = u'0'; Second <= u'9'; ++Second) {
            Pairs += QChar(First);
            Pairs += QChar(Second);
        }
    }
    const ShownLine Line = LayOutLine(Pairs, Font, Device);
    if (!Line.OneGlyphEach || Line.Runs.empty() || !StandsAtOwnAdvances(Line)) {
        return false;
    }
    Face = Line.Runs.front().Face;
    for (const ShownLine::Run& Run : Line.Runs) {
        if (Run.Face != Face) {
            return false;
        }
    }
    for (int Digit = 0; Digit < 10; ++Digit) {
        // "0" followed by the digit: the pair's second glyph.
        const int At = 2 * Digit + 1;
        // Digit 7 is read at 15: the line starts 0001020304050607, and places 14 and 15 hold 07.
        Glyphs[Digit] = Line.Glyphs[At];
        // Kept from the glyph's origin, so that it fits any place: ink at 41 for a glyph at 40 is
        // kept as 1, and gives 97 for a glyph at 96.
        InkLeft[Digit] = Line.InkLeft[At] - Line.Positions[At].x();
        InkRight[Digit] = Line.InkRight[At] - Line.Positions[At].x();
    }
    // One advance for all: a new digit moves nothing behind it.
    const qreal Advance = Line.Positions[1].x() - Line.Positions[0].x();
    for (int At = 1; At < static_cast<int>(Line.Positions.size()); ++At) {
        if (Line.Positions[At].x() - Line.Positions[At - 1].x() != Advance) {
            return false;
        }
    }
    return true;
}

// Tries all of Characters in one layout and, if anything moved, each of them alone, so that one
// awkward character does not spoil the rest. For "ab" the probe is "a0a1…a9a0b0b1…b9b".
void DigitSwap::LearnBeside(const QString& Characters, const QFont& Font, QPaintDevice* Device) {
    // "c0c1c2…c9c", then the next character after a "0": every pair in the line is a digit and
    // a character, each way round.
    QString Probe;
    for (const QChar Character : Characters) {
        if (!Probe.isEmpty()) {
            Probe += QLatin1Char('0');
        }
        for (char16_t Digit = u'0'; Digit <= u'9'; ++Digit) {
            Probe += Character;
            Probe += QChar(Digit);
        }
        Probe += Character;
    }
    const ShownLine Line = LayOutLine(Probe, Font, Device);
    bool Kept = Line.OneGlyphEach && StandsAtOwnAdvances(Line);
    // A glyph chosen by its neighbours can be as wide as the usual one, so the digits' faces and
    // glyphs are compared as well as the places.
    for (int At = 0; Kept && At < static_cast<int>(Line.Glyphs.size()); ++At) {
        if (IsDigit(Line.Text[At]) && (Line.Runs[Line.RunOf[At]].Face != Face ||
                                       Line.Glyphs[At] != Glyphs[Line.Text[At].unicode() - u'0'])) {
            Kept = false;
        }
    }
    if (Kept) {
        for (int At = 0; At < static_cast<int>(Line.Glyphs.size()); ++At) {
            if (!IsDigit(Line.Text[At])) {
                Neighbours.insert(Line.Text[At].unicode(), Line.Runs[Line.RunOf[At]].Face);
            }
        }
    } else if (Characters.size() > 1) {
        // One at a time, to tell which of them moved.
        for (const QChar Character : Characters) {
            LearnBeside(QString(Character), Font, Device);
        }
    } else if (Characters.size() == 1) {
        // The invalid face records the refusal: Learn finds the character here and does not lay it
        // out again, and Beside turns it down.
        Neighbours.insert(Characters.front().unicode(), QRawFont());
    }
}

void DigitSwap::Learn(const ShownLine& Line, const QFont& Font, QPaintDevice* Device) {
    if (!Asked) {
        // Set before the result is known, so a font whose digits fail is not tried again until
        // Reset.
        Asked = true;
        Swaps = LearnDigits(Font, Device);
    }
    if (!Swaps || !Line.OneGlyphEach) {
        return;
    }
    QString New;
    for (const QChar Character : Line.Text) {
        if (!IsDigit(Character) && !Neighbours.contains(Character.unicode()) &&
            !New.contains(Character)) {
            New += Character;
        }
    }
    if (!New.isEmpty()) {
        LearnBeside(New, Font, Device);
    }
}

// A neighbour of a changed digit keeps its glyph and its place when it is a digit of the same
// face, or a character found to keep them beside digits, drawn from the face it was found in.
bool DigitSwap::Beside(const ShownLine& Line, int At) const {
    if (At < 0 || At >= static_cast<int>(Line.Text.size())) {
        return true;
    }
    const QRawFont& Drawn = Line.Runs[Line.RunOf[At]].Face;
    const QChar Character = Line.Text[At];
    if (IsDigit(Character)) {
        return Drawn == Face;
    }
    const auto Found = Neighbours.constFind(Character.unicode());
    return Found != Neighbours.constEnd() && Found->isValid() && *Found == Drawn;
}

bool DigitSwap::Swap(ShownLine& Line, const QString& Text, qreal& InkFrom, qreal& InkTo) const {
    // A count that gains a digit, as from 9 to 10, changes the length and is refused here.
    if (!Swaps || !Line.OneGlyphEach || Text.size() != Line.Text.size()) {
        return false;
    }
    const int Size = static_cast<int>(Text.size());
    const QChar* Old = Line.Text.constData();
    const QChar* New = Text.constData();
    int First = -1;
    int Last = -1;
    for (int At = 0; At < Size; ++At) {
        if (Old[At] == New[At]) {
            continue;
        }
        if (!IsDigit(Old[At]) || !IsDigit(New[At]) || Line.Runs[Line.RunOf[At]].Face != Face ||
            Line.Glyphs[At] != Glyphs[Old[At].unicode() - u'0'] || !Beside(Line, At - 1) ||
            !Beside(Line, At + 1)) {
            return false;
        }
        if (First < 0) {
            First = At;
        }
        Last = At;
    }
    if (First < 0) {
        return false;
    }
    InkFrom = Line.InkLeft[First];
    InkTo = Line.InkRight[Last];
    for (int At = First; At <= Last; ++At) {
        if (Old[At] != New[At]) {
            const int Digit = New[At].unicode() - u'0';
            // The old ink is taken in before it is overwritten below: a digit inked from 41 to 47,
            // replaced by one inked from 43 to 46, still gives 41 to 47.
            InkFrom =
                std::min({InkFrom, Line.InkLeft[At], Line.Positions[At].x() + InkLeft[Digit]});
            InkTo = std::max({InkTo, Line.InkRight[At], Line.Positions[At].x() + InkRight[Digit]});
            Line.Glyphs[At] = Glyphs[Digit];
            Line.InkLeft[At] = Line.Positions[At].x() + InkLeft[Digit];
            Line.InkRight[At] = Line.Positions[At].x() + InkRight[Digit];
        }
    }
    // Assigned last, because Old points into this text while the loops compare.
    Line.Text = Text;
    return true;
}

}  // namespace ui

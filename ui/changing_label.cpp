#include "ui/changing_label.h"

#include <QEvent>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

// Two positions a glyph can be drawn at that give the same pixels: Qt lays text out in steps of a
// sixty-fourth of a pixel.
bool SamePlace(qreal First, qreal Second) {
    return std::abs(First - Second) < 1.0 / 64;
}

// How far a glyph's pixels may reach past its outline: antialiasing, and the emboldening of the
// stems that FreeType gives some faces.
constexpr qreal InkSpread = 2;

}  // namespace

ChangingLabel::~ChangingLabel() = default;

void ChangingLabel::Show(QLabel* Label, const QString& Text) {
    if (auto* Changing = dynamic_cast<ChangingLabel*>(Label)) {
        Changing->ShowText(Text);
    } else if (Label->text() != Text) {
        Label->setText(Text);
    }
}

bool ChangingLabel::PaintsItself() {
    if (testAttribute(Qt::WA_StyleSheet) || wordWrap() || frameWidth() != 0 || margin() != 0 ||
        indent() > 0 || buddy() != nullptr || layoutDirection() != Qt::LeftToRight ||
        movie() != nullptr || !pixmap().isNull() ||
        (textInteractionFlags() &
         (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable))) {
        return false;
    }
    // Qt draws an underline or a strike-out along whole items, not glyph by glyph.
    const QFont& Font = font();
    if (Font.underline() || Font.overline() || Font.strikeOut()) {
        return false;
    }
    const Qt::TextFormat Format = textFormat();
    if (Format == Qt::RichText || Format == Qt::MarkdownText) {
        return false;
    }
    const QString Text = text();
    if (!PlainFound || Text != PlainFor) {
        PlainFor = Text;
        PlainFound = true;
        MaybeRich = false;
        Plain = true;
        // Plain ASCII without a tag, an entity or a line break is the usual text, and the same
        // answer to every question below.
        const bool Usual = std::all_of(Text.begin(), Text.end(), [](QChar Character) {
            return Character.unicode() < 0x80 && Character != QLatin1Char('<') &&
                   Character != QLatin1Char('&') && Character != QLatin1Char('\n');
        });
        if (!Usual) {
            MaybeRich = Qt::mightBeRichText(Text);
            Plain = !Text.isRightToLeft() && !Text.contains(QLatin1Char('\n')) &&
                    !Text.contains(QChar::LineSeparator);
        }
    }
    return Plain && !(Format == Qt::AutoText && MaybeRich);
}

ShownLine ChangingLabel::LayOut(const QString& Text) {
    ++LaidOut;
    ShownLine Laid = LayOutLine(Text, font(), this);
    Digits.Learn(Laid, font(), this);
    return Laid;
}

const ShownLine& ChangingLabel::Shown() {
    if (!Line || Line->Text != text()) {
        Line = LayOut(text());
    }
    return *Line;
}

QPointF ChangingLabel::Origin(const ShownLine& Laid) const {
    const QRect Room = contentsRect();
    const qreal Width = Laid.Width;
    const qreal Height = Laid.Height;
    const Qt::Alignment Align = alignment();
    qreal X = Room.left();
    if (Align & Qt::AlignRight) {
        X = Room.left() + Room.width() - Width;
    } else if (Align & Qt::AlignHCenter) {
        X = Room.left() + (Room.width() - Width) / 2;
    }
    qreal Y = Room.top() + (Room.height() - Height) / 2;
    if (Align & Qt::AlignTop) {
        Y = Room.top();
    } else if (Align & Qt::AlignBottom) {
        Y = Room.top() + Room.height() - Height;
    }
    return {X, Y};
}

// The characters before and after the change keep their pixels where they keep their place:
// those before it when the text starts where it started, those after it when the change moved
// nothing behind it. One more on each side is repainted all the same: kerning between a kept
// character and a changed one moves nothing, but may change how the pair is drawn.
QRect ChangingLabel::ChangedStretch(const ShownLine& Before, const ShownLine& After, int Kept,
                                    int KeptAtEnd) const {
    const QPointF From = Origin(Before);
    const QPointF To = Origin(After);
    const QRect Room = contentsRect();
    if (!SamePlace(From.y(), To.y()) || !SamePlace(Before.Ascent, After.Ascent) ||
        !SamePlace(Before.Descent, After.Descent)) {
        return Room;  // a face of other heights came in or left
    }
    const int OldEnd = static_cast<int>(Before.Text.size());
    const int NewEnd = static_cast<int>(After.Text.size());
    Kept = SamePlace(From.x(), To.x()) ? std::max(0, Kept - 1) : 0;
    KeptAtEnd = std::max(0, KeptAtEnd - 1);
    const qreal OldRight = From.x() + Before.Places[OldEnd - KeptAtEnd];
    const qreal NewRight = To.x() + After.Places[NewEnd - KeptAtEnd];
    if (!SamePlace(OldRight, NewRight)) {
        KeptAtEnd = 0;
    }
    const qreal Left = Kept == 0
                           ? std::min(From.x(), To.x())
                           : std::min(From.x() + Before.Places[Kept], To.x() + After.Places[Kept]);
    const qreal Right =
        KeptAtEnd == 0 ? std::max(From.x() + Before.Width, To.x() + After.Width) : OldRight;
    // A pixel either side for the edge of a glyph that antialiasing spreads.
    const int Start = static_cast<int>(std::floor(Left)) - 1;
    const int End = static_cast<int>(std::ceil(Right)) + 1;
    return QRect(Start, Room.top(), End - Start, Room.height()) & Room;
}

void ChangingLabel::FillBehindWhenPlain() {
    FillsWhenPlain = true;
    RefillBehind();
}

void ChangingLabel::RefillBehind() {
    if (!FillsWhenPlain) {
        return;
    }
    const QBrush& Behind = palette().brush(backgroundRole());
    const bool Plain = !testAttribute(Qt::WA_StyleSheet) && Behind.style() == Qt::SolidPattern &&
                       Behind.color().alpha() == 255;
    // Filled in by the label's own painter, not by a painter Qt makes for the background alone.
    if (testAttribute(Qt::WA_OpaquePaintEvent) != Plain) {
        setAttribute(Qt::WA_OpaquePaintEvent, Plain);
        update();
    }
}

void ChangingLabel::FillBehind(QPainter& Painter, const QRegion& Asked) const {
    const QBrush& Behind = palette().brush(backgroundRole());
    for (const QRect& Part : Asked) {
        Painter.fillRect(Part, Behind);
    }
}

void ChangingLabel::ShowText(const QString& Text, Qt::TextElideMode Elide) {
    RefillBehind();
    if (!PaintsItself()) {
        const QString Cut = Elide == Qt::ElideNone
                                ? Text
                                : fontMetrics().elidedText(Text, Elide, contentsRect().width());
        if (text() != Cut) {
            setText(Cut);
        }
        return;
    }
    if (Elide == Qt::ElideNone && Text == text()) {
        return;  // the times, often: laid out, the same text would only be compared
    }
    const bool Known = Line && Line->Text == text();
    QRect Changed;
    qreal InkFrom = 0;
    qreal InkTo = 0;
    // Digits swapped keep the width, so that a text that fitted still fits.
    if (Known && (Elide == Qt::ElideNone || Line->Width <= contentsRect().width()) &&
        Digits.Swap(*Line, Text, InkFrom, InkTo)) {
        // Only the digits' own pixels change: their neighbours neither move nor change.
        const qreal Left = Origin(*Line).x();
        const int Start = static_cast<int>(std::floor(Left + InkFrom - InkSpread));
        const int End = static_cast<int>(std::ceil(Left + InkTo + InkSpread));
        const QRect Room = contentsRect();
        Changed = QRect(Start, Room.top(), End - Start, Room.height()) & Room;
    } else {
        ShownLine Next = LayOut(Text);
        if (Elide != Qt::ElideNone && Next.Width > contentsRect().width()) {
            Next = LayOut(fontMetrics().elidedText(Text, Elide, contentsRect().width()));
        }
        if (Next.Text == text()) {
            Line = std::move(Next);
            return;
        }
        if (Known) {
            const QString& OldText = Line->Text;
            const QString& NewText = Next.Text;
            const int OldEnd = static_cast<int>(OldText.size());
            const int NewEnd = static_cast<int>(NewText.size());
            const int Shorter = std::min(OldEnd, NewEnd);
            int Kept = 0;
            while (Kept < Shorter && OldText[Kept] == NewText[Kept]) {
                ++Kept;
            }
            int KeptAtEnd = 0;
            while (KeptAtEnd < Shorter - Kept &&
                   OldText[OldEnd - 1 - KeptAtEnd] == NewText[NewEnd - 1 - KeptAtEnd]) {
                ++KeptAtEnd;
            }
            Changed = ChangedStretch(*Line, Next, Kept, KeptAtEnd);
        } else {
            Changed = rect();
        }
        Line = std::move(Next);
    }
    // Qt's label asks for a repaint of all of itself for its new text; it need not.
    const bool Held = testAttribute(Qt::WA_UpdatesDisabled);
    if (!Held) {
        setAttribute(Qt::WA_UpdatesDisabled, true);
    }
    setText(Line->Text);
    if (!Held) {
        setAttribute(Qt::WA_UpdatesDisabled, false);
    }
    if (!Changed.isEmpty()) {
        update(Changed);
    }
}

int ChangingLabel::TextWidth() {
    if (!PaintsItself()) {
        return fontMetrics().horizontalAdvance(text());
    }
    return static_cast<int>(std::ceil(Shown().Width));
}

void ChangingLabel::paintEvent(QPaintEvent* Event) {
    const bool Opaque = FillsWhenPlain && testAttribute(Qt::WA_OpaquePaintEvent);
    if (!PaintsItself()) {
        if (Opaque) {
            QPainter Painter(this);
            FillBehind(Painter, Event->region());
        }
        QLabel::paintEvent(Event);
        return;
    }
    const ShownLine& Laid = Shown();
    const QPointF At = Origin(Laid);
    // The glyphs whose ink reaches into the stretch asked for; those beyond it would be drawn
    // only to be clipped.
    const QRect Asked = Event->rect();
    const qreal From = Asked.left() - At.x() - InkSpread;
    const qreal To = Asked.left() + Asked.width() - At.x() + InkSpread;
    QPainter Painter(this);
    if (Opaque) {
        FillBehind(Painter, Event->region());
    }
    Painter.setPen(palette().color(foregroundRole()));
    QVarLengthArray<GlyphPictures::Run, 4> Parts;
    QVarLengthArray<QGlyphRun::GlyphRunFlags, 4> Flags;
    for (const ShownLine::Run& Run : Laid.Runs) {
        int First = Run.First;
        const int End = Run.First + Run.Count;
        while (First < End && (Laid.InkRight[First] < From || Laid.InkLeft[First] > To)) {
            ++First;
        }
        int Last = End - 1;
        while (Last > First && (Laid.InkRight[Last] < From || Laid.InkLeft[Last] > To)) {
            --Last;
        }
        if (First == End) {
            continue;
        }
        const auto Count = static_cast<std::size_t>(Last - First + 1);
        Parts.push_back({&Run.Face, std::span(&Laid.Glyphs[First], Count),
                         std::span(&Laid.Positions[First], Count)});
        Flags.push_back(Run.Flags);
    }
    if (Pictures.Draw(Painter, Event->region(), At, Parts)) {
        return;
    }
    for (std::size_t Each = 0; Each < static_cast<std::size_t>(Parts.size()); ++Each) {
        const GlyphPictures::Run& Part = Parts[Each];
        QGlyphRun Glyphs;
        Glyphs.setRawFont(*Part.Face);
        Glyphs.setFlags(Flags[Each]);
        Glyphs.setRawData(Part.Glyphs.data(), Part.Positions.data(),
                          static_cast<int>(Part.Glyphs.size()));
        Painter.drawGlyphRun(At, Glyphs);
    }
}

void ChangingLabel::changeEvent(QEvent* Event) {
    switch (Event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::LanguageChange:
        case QEvent::LayoutDirectionChange:
            Line.reset();
            Digits.Reset();
            Pictures.Clear();
            RefillBehind();
            break;
        case QEvent::PaletteChange:
            RefillBehind();
            break;
        default:
            break;
    }
    QLabel::changeEvent(Event);
}

}  // namespace ui

#include "ui/changing_label.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

// Two positions a glyph can be drawn at that give the same pixels: Qt lays text out in steps of a
// sixty-fourth of a pixel.
bool SamePlace(qreal First, qreal Second) {
    return std::abs(First - Second) < 1.0 / 64;
}

}  // namespace

ChangingLabel::~ChangingLabel() = default;

void ChangingLabel::Show(QLabel* Label, const QString& Text) {
    if (auto* Changing = dynamic_cast<ChangingLabel*>(Label)) {
        Changing->ShowText(Text);
    } else if (Label->text() != Text) {
        Label->setText(Text);
    }
}

bool ChangingLabel::PaintsItself() const {
    if (testAttribute(Qt::WA_StyleSheet) || wordWrap() || frameWidth() != 0 || margin() != 0 ||
        indent() > 0 || buddy() != nullptr || layoutDirection() != Qt::LeftToRight ||
        movie() != nullptr || !pixmap().isNull() ||
        (textInteractionFlags() &
         (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable))) {
        return false;
    }
    const QString Text = text();
    if (textFormat() == Qt::RichText || textFormat() == Qt::MarkdownText ||
        (textFormat() == Qt::AutoText && Qt::mightBeRichText(Text))) {
        return false;
    }
    return !Text.isRightToLeft() && !Text.contains(QLatin1Char('\n')) &&
           !Text.contains(QChar::LineSeparator);
}

std::unique_ptr<QTextLayout> ChangingLabel::LayOut(const QString& Text) const {
    auto Laid = std::make_unique<QTextLayout>(Text, font(), const_cast<ChangingLabel*>(this));
    QTextOption Option;
    Option.setWrapMode(QTextOption::NoWrap);
    Option.setTextDirection(Qt::LeftToRight);
    Laid->setTextOption(Option);
    // Kept with the layout, its glyphs are drawn without shaping the text again.
    Laid->setCacheEnabled(true);
    Laid->beginLayout();
    QTextLine Line = Laid->createLine();
    Line.setLineWidth(1 << 20);
    Line.setPosition({0, 0});
    Laid->endLayout();
    return Laid;
}

const QTextLayout& ChangingLabel::Shown() {
    if (!Layout || Layout->text() != text()) {
        Layout = LayOut(text());
    }
    return *Layout;
}

QPointF ChangingLabel::Origin(const QTextLayout& Laid) const {
    const QRect Room = contentsRect();
    const QTextLine Line = Laid.lineAt(0);
    const qreal Width = Line.naturalTextWidth();
    const qreal Height = Line.height();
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
// character and a changed one moves nothing, but may change how the pair is drawn. The places
// are asked for at the two ends of the change only: a text's places are all worked out again
// at every question.
QRect ChangingLabel::ChangedStretch(const QTextLayout& Before, const QTextLayout& After) const {
    const QPointF From = Origin(Before);
    const QPointF To = Origin(After);
    const QTextLine Old = Before.lineAt(0);
    const QTextLine New = After.lineAt(0);
    const QRect Room = contentsRect();
    if (!SamePlace(From.y(), To.y()) || !SamePlace(Old.ascent(), New.ascent()) ||
        !SamePlace(Old.descent(), New.descent())) {
        return Room;  // a face of other heights came in or left
    }
    const QString OldText = Before.text();
    const QString NewText = After.text();
    const int OldEnd = static_cast<int>(OldText.size());
    const int NewEnd = static_cast<int>(NewText.size());
    const int Shorter = std::min(OldEnd, NewEnd);
    int Kept = 0;
    while (Kept < Shorter && OldText[Kept] == NewText[Kept]) {
        ++Kept;
    }
    if (Kept == OldEnd && Kept == NewEnd) {
        return {};
    }
    int KeptAtEnd = 0;
    while (KeptAtEnd < Shorter - Kept &&
           OldText[OldEnd - 1 - KeptAtEnd] == NewText[NewEnd - 1 - KeptAtEnd]) {
        ++KeptAtEnd;
    }
    Kept = SamePlace(From.x(), To.x()) ? std::max(0, Kept - 1) : 0;
    KeptAtEnd = std::max(0, KeptAtEnd - 1);
    const qreal OldRight = From.x() + Old.cursorToX(OldEnd - KeptAtEnd);
    const qreal NewRight = To.x() + New.cursorToX(NewEnd - KeptAtEnd);
    if (!SamePlace(OldRight, NewRight)) {
        KeptAtEnd = 0;
    }
    const qreal Left = Kept == 0
                           ? std::min(From.x(), To.x())
                           : std::min(From.x() + Old.cursorToX(Kept), To.x() + New.cursorToX(Kept));
    const qreal Right = KeptAtEnd == 0 ? std::max(From.x() + Old.naturalTextWidth(),
                                                  To.x() + New.naturalTextWidth())
                                       : OldRight;
    // A pixel either side for the edge of a glyph that antialiasing spreads.
    const int Start = static_cast<int>(std::floor(Left)) - 1;
    const int End = static_cast<int>(std::ceil(Right)) + 1;
    return QRect(Start, Room.top(), End - Start, Room.height()) & Room;
}

void ChangingLabel::ShowText(const QString& Text, Qt::TextElideMode Elide) {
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
    std::unique_ptr<QTextLayout> Next = LayOut(Text);
    if (Elide != Qt::ElideNone && Next->lineAt(0).naturalTextWidth() > contentsRect().width()) {
        Next = LayOut(fontMetrics().elidedText(Text, Elide, contentsRect().width()));
    }
    if (Next->text() == text()) {
        Layout = std::move(Next);
        return;
    }
    const bool Known = Layout && Layout->text() == text();
    const QRect Changed = Known ? ChangedStretch(*Layout, *Next) : rect();
    // Qt's label asks for a repaint of all of itself for its new text; it need not.
    const bool Held = testAttribute(Qt::WA_UpdatesDisabled);
    if (!Held) {
        setAttribute(Qt::WA_UpdatesDisabled, true);
    }
    setText(Next->text());
    if (!Held) {
        setAttribute(Qt::WA_UpdatesDisabled, false);
    }
    Layout = std::move(Next);
    if (!Changed.isEmpty()) {
        update(Changed);
    }
}

int ChangingLabel::TextWidth() {
    if (!PaintsItself()) {
        return fontMetrics().horizontalAdvance(text());
    }
    return static_cast<int>(std::ceil(Shown().lineAt(0).naturalTextWidth()));
}

void ChangingLabel::paintEvent(QPaintEvent* Event) {
    if (!PaintsItself()) {
        QLabel::paintEvent(Event);
        return;
    }
    const QTextLayout& Laid = Shown();
    QPainter Painter(this);
    Painter.setPen(palette().color(foregroundRole()));
    Laid.draw(&Painter, Origin(Laid));
}

void ChangingLabel::changeEvent(QEvent* Event) {
    switch (Event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::LanguageChange:
        case QEvent::LayoutDirectionChange:
            Layout.reset();
            break;
        default:
            break;
    }
    QLabel::changeEvent(Event);
}

}  // namespace ui

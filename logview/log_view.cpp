#include "logview/log_view.h"

#include <QAccessible>
#include <QClipboard>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleHints>
#include <QStyleOptionSlider>
#include <QtMath>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "logview/log_view_accessible.h"

namespace logview {
namespace {

// Around the text, as Qt's text boxes keep it.
constexpr int Margin = 4;
constexpr int CaretWidth = 1;

// Polling adds a line twice a second and each line changes the scroll bar's range. In a long log
// the slider no longer moves by a pixel, yet the style would repaint the whole bar, which costs
// more than the log's own rows. This bar repaints only when what it shows changes.
class LogScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

    // A new line moves the range and then the value; the bar is looked at once, after both.
    template <typename Changes>
    void Together(Changes&& Make) {
        ++Batching;
        Make();
        if (--Batching == 0 && Pending) {
            Pending = false;
            if (!Drawn || *Drawn != Look()) {
                update();
            }
        }
    }

protected:
    void sliderChange(SliderChange Change) override {
        if (Change != SliderOrientationChange && Batching > 0) {
            Pending = true;
            return;
        }
        if (Change != SliderOrientationChange && Drawn && *Drawn == Look()) {
            return;
        }
        QScrollBar::sliderChange(Change);
    }
    void paintEvent(QPaintEvent* Event) override {
        QScrollBar::paintEvent(Event);
        Drawn = Look();
    }

private:
    struct Appearance {
        QRect Slider;
        bool AtMinimum;
        bool AtMaximum;
        // Past half a million lines Qt works the slider's place out in floating point, and at the
        // end of the log it lands a pixel short or not from one line to the next: no change that
        // is worth a repaint, and a repaint of the whole bar two times a second for days.
        bool operator==(const Appearance& Other) const {
            if (AtMinimum != Other.AtMinimum || AtMaximum != Other.AtMaximum ||
                Slider.size() != Other.Slider.size()) {
                return false;
            }
            const QPoint Moved = Slider.topLeft() - Other.Slider.topLeft();
            return Moved.isNull() || (AtMaximum && Moved.manhattanLength() <= 1);
        }
    };
    Appearance Look() const {
        QStyleOptionSlider Option;
        initStyleOption(&Option);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &Option, QStyle::SC_ScrollBarSlider,
                                        this),
                value() == minimum(), value() == maximum()};
    }
    std::optional<Appearance> Drawn;
    int Batching = 0;
    bool Pending = false;
};

LogScrollBar* Bar(QScrollBar* Any) {
    return static_cast<LogScrollBar*>(Any);
}

QString ToQString(const std::u16string& Text) {
    return QString::fromStdU16String(Text);
}

QString Normalised(QString Text) {
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text.replace(u'\r', u'\n');
    return Text;
}

bool IsBlank(char16_t Character) {
    return Character == u' ' || Character == u'\t';
}

}  // namespace

LogView::LogView(QWidget* Parent) : QAbstractScrollArea(Parent), Metrics(font()) {
    InstallLogViewAccessibility();
    setVerticalScrollBar(new LogScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new LogScrollBar(Qt::Horizontal, this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    MeasureFont();
}

LogView::~LogView() = default;

void LogView::MeasureFont() {
    Metrics = QFontMetricsF(font());
    const QFontMetrics Whole(font());
    LineHeight = std::max(1, Whole.lineSpacing());
    Ascent = Whole.ascent();
    for (int Digit = 0; Digit < 10; ++Digit) {
        ByteCharAdvance[Digit] = Metrics.horizontalAdvance(QChar(u'0' + Digit));
    }
    ByteCharAdvance[10] = Metrics.horizontalAdvance(QChar(u' '));
    ScrollStep = std::max(1, Whole.averageCharWidth() * 2);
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

qreal LogView::TextWidth(const QString& Text) const {
    return Metrics.horizontalAdvance(Text);
}

qreal LogView::LineWidth(std::size_t Line) const {
    const std::u16string Text = Store.LineText(Line);
    if (!Store.IsByteLine(Line)) {
        return TextWidth(ToQString(Text));
    }
    qreal Width = 0;
    for (const char16_t Character : Text) {
        Width += ByteCharAdvance[Character == u' ' ? 10 : Character - u'0'];
    }
    return Width;
}

int LogView::FirstVisibleLine() const {
    return verticalScrollBar()->value();
}

int LogView::VisibleRows() const {
    return std::max(1, (viewport()->height() - 2 * Margin) / LineHeight);
}

QRect LogView::RowRect(std::size_t Line) const {
    const long long Row = static_cast<long long>(Line) - FirstVisibleLine();
    const long long Top = Margin + Row * LineHeight;
    const int Clamped = static_cast<int>(std::clamp<long long>(Top, -LineHeight, 1 << 24));
    return QRect(0, Clamped, viewport()->width(), LineHeight);
}

void LogView::UpdateScrollBars() {
    QScrollBar* Vertical = verticalScrollBar();
    QScrollBar* Horizontal = horizontalScrollBar();
    const int Top = Vertical->value();
    const int Left = Horizontal->value();
    {
        // A range change makes the scroll area lay out and repaint both bars and their frames,
        // for every line; with both bars always shown there is nothing for it to lay out.
        const QSignalBlocker QuietVertical(Vertical);
        const QSignalBlocker QuietHorizontal(Horizontal);
        const int Rows = VisibleRows();
        const long long Lines = static_cast<long long>(Store.LineCount());
        Vertical->setRange(0, static_cast<int>(std::clamp<long long>(Lines - Rows, 0, INT_MAX)));
        Vertical->setPageStep(Rows);
        Vertical->setSingleStep(1);

        const int Width = viewport()->width();
        Horizontal->setRange(0, std::max(0, qCeil(Widest) + 2 * Margin + CaretWidth - Width));
        Horizontal->setPageStep(std::max(1, Width));
        Horizontal->setSingleStep(ScrollStep);
    }
    // A shorter log pulls the view back, unannounced while the bars were quiet.
    if (Vertical->value() != Top || Horizontal->value() != Left) {
        viewport()->update();
    }
}

void LogView::UpdateRows(std::size_t First, std::size_t Last) {
    const int Top = FirstVisibleLine();
    const std::size_t Bottom = static_cast<std::size_t>(Top) + VisibleRows() + 1;
    if (First > Last || Last < static_cast<std::size_t>(Top) || First > Bottom) {
        return;
    }
    First = std::max(First, static_cast<std::size_t>(Top));
    Last = std::min(Last, Bottom);
    viewport()->update(RowRect(First).united(RowRect(Last)));
}

bool LogView::AtBottom() const {
    const QScrollBar* Vertical = verticalScrollBar();
    return Vertical->value() == Vertical->maximum();
}

template <typename Change>
void LogView::Append(Change&& Make) {
    const bool Following = AtBottom();
    const LogPosition Before = Store.End();
    const std::size_t Characters = Store.CharacterCount();
    Make();
    AfterAppend(Following, Before, Characters);
}

void LogView::AppendBytes(std::span<const std::uint8_t> Bytes) {
    if (!Bytes.empty()) {
        Append([&] { Store.AppendBytes(Bytes); });
    }
}

void LogView::AppendBytes(const QByteArray& Bytes) {
    AppendBytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(Bytes.data()),
                                              static_cast<std::size_t>(Bytes.size())));
}

void LogView::AppendText(const QString& Text) {
    if (!Text.isEmpty()) {
        Append([&] { Store.AppendText(Text.toStdU16String()); });
    }
}

void LogView::StartLine() {
    Append([this] { Store.StartLine(); });
}

void LogView::AfterAppend(bool WasFollowing, LogPosition OldEnd, std::size_t OldCharacters) {
    // A new line leaves the one before it as it was: only rows that changed are painted.
    const std::size_t FirstChangedLine =
        Store.LineLength(OldEnd.Line) != OldEnd.Column ? OldEnd.Line : OldEnd.Line + 1;
    for (std::size_t Line = FirstChangedLine; Line < Store.LineCount(); ++Line) {
        Widest = std::max(Widest, LineWidth(Line));
    }
    QScrollBar* Vertical = verticalScrollBar();
    Bar(Vertical)->Together([&] {
        Bar(horizontalScrollBar())->Together([&] { UpdateScrollBars(); });
        if (WasFollowing) {
            Vertical->setValue(Vertical->maximum());
        }
    });
    UpdateRows(FirstChangedLine, Store.LineCount() - 1);
    if (QAccessible::isActive()) {
        // Only what was added, at an offset already counted: no walk through the log.
        QAccessibleTextInsertEvent Inserted(this, static_cast<int>(OldCharacters),
                                            ToQString(Store.Text(OldEnd, Store.End())));
        QAccessible::updateAccessibility(&Inserted);
    }
}

void LogView::clear() {
    const QString Removed = QAccessible::isActive() ? toPlainText() : QString();
    Store.Clear();
    Caret = Anchor = {};
    WantedX = -1;
    Widest = 0;
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextRemoveEvent Event(this, 0, Removed);
        QAccessible::updateAccessibility(&Event);
    }
}

QString LogView::toPlainText() const {
    return ToQString(Store.WholeText());
}

QString LogView::selectedText() const {
    return ToQString(Store.Text(Anchor, Caret));
}

void LogView::selectAll() {
    Anchor = {};
    Caret = Store.End();
    WantedX = -1;
    viewport()->update();
    NotifyCaretMoved();
}

void LogView::copy() const {
    if (HasSelection()) {
        QGuiApplication::clipboard()->setText(selectedText());
    }
}

void LogView::SetCaretPosition(LogPosition Position, bool KeepAnchor) {
    Caret = Store.Clamped(Position);
    if (!KeepAnchor) {
        Anchor = Caret;
    }
    WantedX = -1;
    RestartBlinking();
    EnsureCaretVisible();
    viewport()->update();
    NotifyCaretMoved();
}

void LogView::InsertAtCaret(const QString& Text) {
    const LogPosition From = std::min(Caret, Anchor);
    const QString Removed = QAccessible::isActive() ? selectedText() : QString();
    const int Offset = QAccessible::isActive() ? static_cast<int>(Store.OffsetOf(From)) : 0;
    const QString Inserted = Normalised(Text);
    Caret = Anchor = Store.Replace(From, std::max(Caret, Anchor), Inserted.toStdU16String());
    for (std::size_t Line = From.Line; Line <= Caret.Line; ++Line) {
        Widest = std::max(Widest, LineWidth(Line));
    }
    WantedX = -1;
    UpdateScrollBars();
    RestartBlinking();
    EnsureCaretVisible();
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent Event(this, Offset, Removed, Inserted);
        QAccessible::updateAccessibility(&Event);
    }
    NotifyCaretMoved();
}

void LogView::NotifyCaretMoved() const {
    if (hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    }
    if (!QAccessible::isActive()) {
        return;
    }
    auto* Self = const_cast<LogView*>(this);
    if (HasSelection()) {
        QAccessibleTextSelectionEvent Selection(
            Self, static_cast<int>(Store.OffsetOf(std::min(Caret, Anchor))),
            static_cast<int>(Store.OffsetOf(std::max(Caret, Anchor))));
        QAccessible::updateAccessibility(&Selection);
    }
    QAccessibleTextCursorEvent Moved(Self, static_cast<int>(Store.OffsetOf(Caret)));
    QAccessible::updateAccessibility(&Moved);
}

QString LogView::Preedited(std::size_t Line, int* PreeditStart) const {
    QString Text = ToQString(Store.LineText(Line));
    *PreeditStart = -1;
    if (!Preedit.isEmpty() && Line == Caret.Line) {
        *PreeditStart = static_cast<int>(Caret.Column);
        Text.insert(*PreeditStart, Preedit);
    }
    return Text;
}

QRect LogView::CharacterRect(LogPosition Position) const {
    Position = Store.Clamped(Position);
    const QString Text = ToQString(Store.LineText(Position.Line));
    const qreal Left = Margin - horizontalScrollBar()->value() +
                       TextWidth(Text.left(static_cast<qsizetype>(Position.Column)));
    const qreal Width = Position.Column < static_cast<std::size_t>(Text.size())
                            ? Metrics.horizontalAdvance(Text.at(Position.Column))
                            : ByteCharAdvance[10];
    const QRect Row = RowRect(Position.Line);
    return QRectF(Left, Row.top(), std::max<qreal>(Width, CaretWidth), LineHeight).toAlignedRect();
}

LogPosition LogView::PositionAt(QPoint ViewportPoint) const {
    const long long Row = (static_cast<long long>(ViewportPoint.y()) - Margin) / LineHeight -
                          (ViewportPoint.y() < Margin ? 1 : 0);
    const long long Line = std::clamp<long long>(FirstVisibleLine() + Row, 0,
                                                 static_cast<long long>(Store.LineCount()) - 1);
    const QString Text = ToQString(Store.LineText(static_cast<std::size_t>(Line)));
    const qreal X = ViewportPoint.x() - Margin + horizontalScrollBar()->value();
    // The first column whose left edge is past X, then whichever edge is nearer.
    qsizetype Low = 0;
    qsizetype High = Text.size();
    while (Low < High) {
        const qsizetype Middle = (Low + High) / 2;
        if (TextWidth(Text.left(Middle)) < X) {
            Low = Middle + 1;
        } else {
            High = Middle;
        }
    }
    if (Low > 0 && X - TextWidth(Text.left(Low - 1)) < TextWidth(Text.left(Low)) - X) {
        --Low;
    }
    return {static_cast<std::size_t>(Line), static_cast<std::size_t>(Low)};
}

void LogView::EnsureCaretVisible() {
    QScrollBar* Vertical = verticalScrollBar();
    const long long Line = static_cast<long long>(Caret.Line);
    if (Line < Vertical->value()) {
        Vertical->setValue(static_cast<int>(Line));
    } else if (Line >= Vertical->value() + VisibleRows()) {
        Vertical->setValue(static_cast<int>(Line - VisibleRows() + 1));
    }
    QScrollBar* Horizontal = horizontalScrollBar();
    const QString Text = ToQString(Store.LineText(Caret.Line));
    const int X = qRound(TextWidth(Text.left(static_cast<qsizetype>(Caret.Column))));
    const int Room = viewport()->width() - 2 * Margin - CaretWidth;
    if (X < Horizontal->value()) {
        Horizontal->setValue(X);
    } else if (X > Horizontal->value() + Room) {
        Horizontal->setValue(X - Room);
    }
}

void LogView::RestartBlinking() {
    CaretShown = true;
    const int Flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && Flash >= 2) {
        Blink.start(Flash / 2, this);
    } else {
        Blink.stop();
    }
}

bool LogView::event(QEvent* Event) {
    if (Event->type() == QEvent::ShortcutOverride) {
        // Keys the log acts on are its own while it has the focus, not the window's shortcuts.
        auto* Key = static_cast<QKeyEvent*>(Event);
        const bool Typing = !Key->text().isEmpty() && Key->text().at(0).isPrint() &&
                            !(Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (Typing || Key == QKeySequence::Copy || Key == QKeySequence::Cut ||
            Key == QKeySequence::Paste || Key == QKeySequence::SelectAll ||
            Key->key() == Qt::Key_Backspace || Key->key() == Qt::Key_Delete ||
            Key->key() == Qt::Key_Home || Key->key() == Qt::Key_End) {
            Event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(Event);
}

void LogView::paintEvent(QPaintEvent* Event) {
    QPainter Painter(viewport());
    Painter.setFont(font());
    const QPalette::ColorGroup Group = !isEnabled()       ? QPalette::Disabled
                                       : isActiveWindow() ? QPalette::Active
                                                          : QPalette::Inactive;
    const QPalette& Colors = palette();
    const QColor TextColor = Colors.color(Group, QPalette::Text);
    const qreal X = Margin - horizontalScrollBar()->value();
    const LogPosition From = std::min(Caret, Anchor);
    const LogPosition To = std::max(Caret, Anchor);
    const bool ShowSelection = HasSelection() && Preedit.isEmpty();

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
            DrawRow(Painter, Baseline, Line, Shown, Preediting);
        } else {
            const QRect Highlight = Selected.toAlignedRect();
            Painter.fillRect(Highlight, Colors.color(Group, QPalette::Highlight));
            Painter.save();
            Painter.setClipRegion(QRegion(Row) - Highlight);
            Painter.setPen(TextColor);
            DrawRow(Painter, Baseline, Line, Shown, Preediting);
            Painter.setClipRect(Highlight);
            Painter.setPen(Colors.color(Group, QPalette::HighlightedText));
            DrawRow(Painter, Baseline, Line, Shown, Preediting);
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
// all the rest of an exchange's painting.
void LogView::DrawRow(QPainter& Painter, QPointF Baseline, std::size_t Line, const QString& Shown,
                      bool Preediting) const {
    if (Preediting || !DigitFont.isValid() || !Store.IsByteLine(Line)) {
        Painter.drawText(Baseline, Shown);
        return;
    }
    const qreal Right = viewport()->width() - Baseline.x();
    QList<quint32> Glyphs;
    QList<QPointF> Positions;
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
            Glyphs.append(DigitGlyph[Index]);
            Positions.append(QPointF(X, 0));
        }
        X += Advance;
        if (X > Right) {
            break;
        }
    }
    QGlyphRun Run;
    Run.setRawFont(DigitFont);
    Run.setGlyphIndexes(Glyphs);
    Run.setPositions(Positions);
    Painter.drawGlyphRun(Baseline, Run);
}

void LogView::resizeEvent(QResizeEvent* Event) {
    QAbstractScrollArea::resizeEvent(Event);
    QScrollBar* Vertical = verticalScrollBar();
    const bool Following = AtBottom();
    UpdateScrollBars();
    if (Following) {
        Vertical->setValue(Vertical->maximum());
    }
}

void LogView::changeEvent(QEvent* Event) {
    QAbstractScrollArea::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) {
        MeasureFont();
        viewport()->update();
    } else if (Event->type() == QEvent::PaletteChange ||
               Event->type() == QEvent::ActivationChange ||
               Event->type() == QEvent::EnabledChange) {
        viewport()->update();
    }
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

LogPosition LogView::WordStart(LogPosition Position) const {
    const std::u16string Text = Store.LineText(Position.Line);
    std::size_t Column = std::min(Position.Column, Text.size());
    while (Column > 0 && IsBlank(Text[Column - 1])) {
        --Column;
    }
    while (Column > 0 && !IsBlank(Text[Column - 1])) {
        --Column;
    }
    return {Position.Line, Column};
}

LogPosition LogView::WordEnd(LogPosition Position) const {
    const std::u16string Text = Store.LineText(Position.Line);
    std::size_t Column = std::min(Position.Column, Text.size());
    while (Column < Text.size() && !IsBlank(Text[Column])) {
        ++Column;
    }
    while (Column < Text.size() && IsBlank(Text[Column])) {
        ++Column;
    }
    return {Position.Line, Column};
}

bool LogView::MoveCaretForKey(QKeyEvent* Event) {
    enum class Move {
        NextChar,
        PreviousChar,
        NextWord,
        PreviousWord,
        NextLine,
        PreviousLine,
        NextPage,
        PreviousPage,
        StartOfLine,
        EndOfLine,
        StartOfLog,
        EndOfLog
    };
    struct KeyMove {
        QKeySequence::StandardKey Plain;
        QKeySequence::StandardKey Extending;
        Move What;
    };
    static constexpr KeyMove Moves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Move::NextChar},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Move::PreviousChar},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Move::NextWord},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Move::PreviousWord},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Move::NextLine},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Move::PreviousLine},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Move::NextPage},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Move::PreviousPage},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Move::StartOfLine},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Move::EndOfLine},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument,
         Move::StartOfLog},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Move::EndOfLog},
    };
    const KeyMove* Found = nullptr;
    bool Extend = false;
    for (const KeyMove& Each : Moves) {
        if (Event->matches(Each.Plain) || Event->matches(Each.Extending)) {
            Found = &Each;
            Extend = Event->matches(Each.Extending);
            break;
        }
    }
    if (!Found) {
        return false;
    }

    LogPosition To = Caret;
    const std::size_t LastLine = Store.LineCount() - 1;
    qreal KeepX = WantedX;
    const auto LineMove = [&](long long By) {
        if (KeepX < 0) {
            KeepX = TextWidth(
                ToQString(Store.LineText(Caret.Line)).left(static_cast<qsizetype>(Caret.Column)));
        }
        const long long Target = std::clamp<long long>(static_cast<long long>(Caret.Line) + By, 0,
                                                       static_cast<long long>(LastLine));
        const std::size_t Line = static_cast<std::size_t>(Target);
        // The target row may be off the screen: measure the line rather than hit-test it.
        const QString Text = ToQString(Store.LineText(Line));
        qsizetype Column = 0;
        while (Column < Text.size() && TextWidth(Text.left(Column + 1)) <= KeepX + 0.5) {
            ++Column;
        }
        return LogPosition{Line, static_cast<std::size_t>(Column)};
    };
    switch (Found->What) {
        case Move::NextChar:
            if (!Extend && HasSelection()) {
                To = std::max(Caret, Anchor);
            } else if (Caret.Column < Store.LineLength(Caret.Line)) {
                ++To.Column;
            } else if (Caret.Line < LastLine) {
                To = {Caret.Line + 1, 0};
            }
            break;
        case Move::PreviousChar:
            if (!Extend && HasSelection()) {
                To = std::min(Caret, Anchor);
            } else if (Caret.Column > 0) {
                --To.Column;
            } else if (Caret.Line > 0) {
                To = {Caret.Line - 1, Store.LineLength(Caret.Line - 1)};
            }
            break;
        case Move::NextWord:
            To = Caret.Column < Store.LineLength(Caret.Line) ? WordEnd(Caret)
                 : Caret.Line < LastLine                     ? LogPosition{Caret.Line + 1, 0}
                                                             : Caret;
            break;
        case Move::PreviousWord:
            To = Caret.Column > 0 ? WordStart(Caret)
                 : Caret.Line > 0 ? LogPosition{Caret.Line - 1, Store.LineLength(Caret.Line - 1)}
                                  : Caret;
            break;
        case Move::NextLine:
            To = LineMove(1);
            break;
        case Move::PreviousLine:
            To = LineMove(-1);
            break;
        case Move::NextPage:
            To = LineMove(VisibleRows());
            break;
        case Move::PreviousPage:
            To = LineMove(-VisibleRows());
            break;
        case Move::StartOfLine:
            To.Column = 0;
            break;
        case Move::EndOfLine:
            To.Column = Store.LineLength(Caret.Line);
            break;
        case Move::StartOfLog:
            To = {};
            break;
        case Move::EndOfLog:
            To = Store.End();
            break;
    }
    const bool Vertical = Found->What == Move::NextLine || Found->What == Move::PreviousLine ||
                          Found->What == Move::NextPage || Found->What == Move::PreviousPage;
    SetCaretPosition(To, Extend);
    if (Vertical) {
        WantedX = KeepX;
    }
    return true;
}

void LogView::keyPressEvent(QKeyEvent* Event) {
    if (Event == QKeySequence::SelectAll) {
        selectAll();
    } else if (Event == QKeySequence::Copy) {
        copy();
    } else if (Event == QKeySequence::Cut) {
        copy();
        InsertAtCaret(QString());
    } else if (Event == QKeySequence::Paste) {
        InsertAtCaret(QGuiApplication::clipboard()->text());
    } else if (MoveCaretForKey(Event)) {
    } else if (Event->key() == Qt::Key_Backspace || Event->key() == Qt::Key_Delete) {
        if (!HasSelection()) {
            const bool Back = Event->key() == Qt::Key_Backspace;
            if (Back && Caret.Column > 0) {
                --Anchor.Column;
            } else if (Back && Caret.Line > 0) {
                Anchor = {Caret.Line - 1, Store.LineLength(Caret.Line - 1)};
            } else if (!Back && Caret.Column < Store.LineLength(Caret.Line)) {
                ++Anchor.Column;
            } else if (!Back && Caret.Line + 1 < Store.LineCount()) {
                Anchor = {Caret.Line + 1, 0};
            }
        }
        if (HasSelection()) {
            InsertAtCaret(QString());
        }
    } else if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        InsertAtCaret(QStringLiteral("\n"));
    } else if (!Event->text().isEmpty() && Event->text().at(0).isPrint() &&
               !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        InsertAtCaret(Event->text());
    } else {
        QAbstractScrollArea::keyPressEvent(Event);
        return;
    }
    Event->accept();
}

void LogView::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(Event);
        return;
    }
    SetCaretPosition(PositionAt(Event->position().toPoint()),
                     Event->modifiers() & Qt::ShiftModifier);
    Selecting = true;
}

void LogView::mouseMoveEvent(QMouseEvent* Event) {
    if (!Selecting || !(Event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(Event);
        return;
    }
    QPoint At = Event->position().toPoint();
    // Dragging past the top or the bottom scrolls a line at a time.
    QScrollBar* Vertical = verticalScrollBar();
    if (At.y() < 0) {
        Vertical->setValue(Vertical->value() - 1);
    } else if (At.y() > viewport()->height()) {
        Vertical->setValue(Vertical->value() + 1);
    }
    At.setY(std::clamp(At.y(), 0, viewport()->height() - 1));
    SetCaretPosition(PositionAt(At), true);
}

void LogView::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton && Selecting) {
        Selecting = false;
        Event->accept();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(Event);
}

void LogView::mouseDoubleClickEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(Event);
        return;
    }
    const LogPosition At = PositionAt(Event->position().toPoint());
    Anchor = WordStart(At);
    Caret = WordEnd(At);
    WantedX = -1;
    viewport()->update();
    NotifyCaretMoved();
}

QMenu* LogView::CreateContextMenu() {
    auto* Menu = new QMenu(this);
    QAction* Copy = Menu->addAction(tr("&Copy"), this, [this] { copy(); });
    Copy->setShortcut(QKeySequence::Copy);
    Copy->setEnabled(HasSelection());
    Menu->addSeparator();
    QAction* All = Menu->addAction(tr("Select &All"), this, &LogView::selectAll);
    All->setShortcut(QKeySequence::SelectAll);
    All->setEnabled(Store.CharacterCount() > 0);
    return Menu;
}

void LogView::contextMenuEvent(QContextMenuEvent* Event) {
    const std::unique_ptr<QMenu> Menu(CreateContextMenu());
    Menu->exec(Event->globalPos());
}

void LogView::focusInEvent(QFocusEvent* Event) {
    QAbstractScrollArea::focusInEvent(Event);
    RestartBlinking();
    UpdateRows(Caret.Line, Caret.Line);
}

void LogView::focusOutEvent(QFocusEvent* Event) {
    QAbstractScrollArea::focusOutEvent(Event);
    Blink.stop();
    UpdateRows(Caret.Line, Caret.Line);
}

void LogView::timerEvent(QTimerEvent* Event) {
    if (Event->timerId() != Blink.timerId()) {
        QAbstractScrollArea::timerEvent(Event);
        return;
    }
    CaretShown = !CaretShown;
    UpdateRows(Caret.Line, Caret.Line);
}

void LogView::inputMethodEvent(QInputMethodEvent* Event) {
    if (!Event->commitString().isEmpty() || Event->replacementLength() > 0) {
        if (Event->replacementLength() > 0 && !HasSelection()) {
            const long long Length = static_cast<long long>(Store.LineLength(Caret.Line));
            const long long Start = std::clamp<long long>(
                static_cast<long long>(Caret.Column) + Event->replacementStart(), 0, Length);
            Anchor = {Caret.Line, static_cast<std::size_t>(Start)};
            Caret.Column = static_cast<std::size_t>(
                std::min<long long>(Start + Event->replacementLength(), Length));
        }
        InsertAtCaret(Event->commitString());
    }
    Preedit = Event->preeditString();
    PreeditCursor = static_cast<int>(Preedit.size());
    for (const QInputMethodEvent::Attribute& Each : Event->attributes()) {
        if (Each.type == QInputMethodEvent::Cursor) {
            PreeditCursor = std::clamp(Each.start, 0, static_cast<int>(Preedit.size()));
        }
    }
    UpdateRows(Caret.Line, Caret.Line);
    Event->accept();
}

QVariant LogView::inputMethodQuery(Qt::InputMethodQuery Query) const {
    const QString Line = ToQString(Store.LineText(Caret.Line));
    switch (Query) {
        case Qt::ImEnabled:
            return true;
        case Qt::ImHints:
            return QVariant::fromValue(Qt::ImhMultiLine);
        case Qt::ImCursorRectangle: {
            QRect Rect = CharacterRect(Caret);
            Rect.setWidth(CaretWidth);
            return Rect.translated(viewport()->pos());
        }
        case Qt::ImFont:
            return font();
        case Qt::ImCursorPosition:
            return static_cast<int>(Caret.Column);
        case Qt::ImAnchorPosition:
            return static_cast<int>(Anchor.Line == Caret.Line ? Anchor.Column : Caret.Column);
        case Qt::ImSurroundingText:
            return Line;
        case Qt::ImCurrentSelection:
            return selectedText();
        case Qt::ImAbsolutePosition:
            return static_cast<int>(Store.OffsetOf(Caret));
        case Qt::ImTextBeforeCursor:
            return Line.left(static_cast<qsizetype>(Caret.Column));
        case Qt::ImTextAfterCursor:
            return Line.mid(static_cast<qsizetype>(Caret.Column));
        default:
            return QAbstractScrollArea::inputMethodQuery(Query);
    }
}

}  // namespace logview

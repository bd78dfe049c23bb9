#include "logview/log_view.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionSlider>
#include <QtMath>

#include <algorithm>

#include "logview/log_view_accessible.h"

// The view itself: what the program and the operator change in the log, the caret and the
// selection, the scroll bars and where each character is. Its keys, mouse and input method are in
// log_view_input.cpp, its painting in log_view_paint.cpp, what accessibility clients are told in
// log_view_accessible.cpp, and the lines themselves in log_lines.cpp.

namespace logview {
namespace {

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
            const Appearance Now = Look();
            if (!Drawn || Drawn->AtMinimum != Now.AtMinimum || Drawn->AtMaximum != Now.AtMaximum) {
                update();  // the arrows too
            } else if (*Drawn != Now) {
                // What the slider left and where it lands, with the line the style draws round it
                // a pixel outside; the groove keeps its pixels elsewhere. The whole bar is a fill
                // as tall as the log, which Qt's raster engine shares out among its pool of
                // threads, waking every one of them.
                update(Drawn->Slider.united(Now.Slider)
                           .adjusted(-SliderEdge, -SliderEdge, SliderEdge, SliderEdge));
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
    static constexpr int SliderEdge = 2;
    std::optional<Appearance> Drawn;
    int Batching = 0;
    bool Pending = false;
};

LogScrollBar* Bar(QScrollBar* Any) {
    return static_cast<LogScrollBar*>(Any);
}

QString Normalised(QString Text) {
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text.replace(u'\r', u'\n');
    return Text;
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
    FillViewportItself();
    MeasureFont();
}

LogView::~LogView() = default;

qreal LogView::TextWidth(const QString& Text) const {
    return Metrics.horizontalAdvance(Text);
}

qreal LogView::LineWidth(std::size_t Line) const {
    if (!Store.IsByteLine(Line)) {
        return TextWidth(ToQString(Store.LineText(Line)));
    }
    // Character by character, in the text's order, as the text itself would be summed.
    qreal Width = 0;
    Store.ForEachByte(Line, [this, &Width](std::uint8_t Byte) {
        for (const char16_t Character : ByteText(Byte)) {
            Width += ByteCharAdvance[Character == u' ' ? 10 : Character - u'0'];
        }
    });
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
    const int Top = verticalScrollBar()->value();
    LogPosition Before = Store.End();
    std::size_t Characters = Store.CharacterCount();
    Make();
    const std::size_t Gone = DropOldestOverLimits(Before, Characters);
    AfterAppend(Following, Before, Characters);
    if (Gone > 0) {
        // The rows in view stay in view, unless the view was following the end.
        if (!Following) {
            verticalScrollBar()->setValue(static_cast<int>(std::max<long long>(
                0, static_cast<long long>(Top) - static_cast<long long>(Gone))));
        }
        viewport()->update();
        emit OldestDropped(Dropped);
    }
}

std::size_t LogView::DropOldestOverLimits(LogPosition& OldEnd, std::size_t& OldCharacters) {
    const std::size_t Oldest = Store.OldestOverLimits();
    if (Oldest == 0) {
        return 0;
    }
    const QString Removed =
        QAccessible::isActive() ? ToQString(Store.Text({}, {Oldest, 0})) : QString();
    const std::size_t Before = Store.CharacterCount();
    Store.DropOldest(Oldest);
    const std::size_t Gone = Before - Store.CharacterCount();
    const auto Moved = [Oldest](LogPosition& Position) {
        Position = Position.Line >= Oldest ? LogPosition{Position.Line - Oldest, Position.Column}
                                           : LogPosition{};
    };
    Moved(Caret);
    Moved(Anchor);
    Moved(OldEnd);
    OldCharacters = OldCharacters > Gone ? OldCharacters - Gone : 0;
    Dropped += Oldest;
    AnnounceRemoved(0, Removed);
    return Oldest;
}

void LogView::SetLimits(LogLimits Limits) {
    Store.SetLimits(Limits);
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
    // A new line alone is empty and shows nothing its row did not show before; where the view
    // follows the end, the scroll has exposed that row already.
    const std::size_t LastLine = Store.LineCount() - 1;
    if (FirstChangedLine != LastLine || Store.LineLength(LastLine) != 0) {
        UpdateRows(FirstChangedLine, LastLine);
    }
    AnnounceAppended(OldCharacters, OldEnd);
}

void LogView::clear() {
    const QString Removed = QAccessible::isActive() ? toPlainText() : QString();
    Store.Clear();
    Dropped = 0;
    Caret = Anchor = {};
    WantedX = -1;
    Widest = 0;
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    AnnounceRemoved(0, Removed);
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
    AnnounceUpdated(Offset, Removed, Inserted);
    NotifyCaretMoved();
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

void LogView::resizeEvent(QResizeEvent* Event) {
    QAbstractScrollArea::resizeEvent(Event);
    QScrollBar* Vertical = verticalScrollBar();
    const bool Following = AtBottom();
    UpdateScrollBars();
    if (Following) {
        Vertical->setValue(Vertical->maximum());
    }
}

}  // namespace logview

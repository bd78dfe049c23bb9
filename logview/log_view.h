#pragma once

// The receive log: a text box that holds a month of polling. Qt's text editors keep a laid-out
// block for every line, hundreds of bytes each; this view keeps its lines in LogLines and lays
// out only the few rows on screen, when they are painted. To the operator it is the multi-line
// text box it always was: no wrap, both scroll bars, a caret, selection by mouse and keyboard,
// copy, typing and pasting, and it follows the end only while the operator is at the bottom.

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QFontMetricsF>
#include <QRawFont>
#include <QString>

#include <cstdint>
#include <span>

#include "logview/glyph_cells.h"
#include "logview/log_lines.h"

class QMenu;
class QPainter;

namespace logview {

class LogView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit LogView(QWidget* Parent = nullptr);
    ~LogView() override;

    // What the program adds, always at the end of the log.
    void AppendBytes(std::span<const std::uint8_t> Bytes);
    void AppendBytes(const QByteArray& Bytes);
    void AppendText(const QString& Text);
    void StartLine();

    void clear();
    QString toPlainText() const;
    // Lines, counted as a text document counts its blocks: an empty log has one.
    int blockCount() const { return static_cast<int>(Store.LineCount()); }

    const LogLines& Lines() const { return Store; }
    // Past its limits the log lets its oldest lines go (LogLines::OldestOverLimits); below them
    // it keeps every line.
    void SetLimits(LogLimits Limits);
    // Lines let go since the log was made or last emptied.
    std::size_t DroppedLines() const { return Dropped; }
    LogPosition CaretPosition() const { return Caret; }
    LogPosition AnchorPosition() const { return Anchor; }
    bool HasSelection() const { return Caret != Anchor; }
    void SetCaretPosition(LogPosition Position, bool KeepAnchor = false);
    QString selectedText() const;
    void selectAll();
    void copy() const;
    // Replaces the selection (or inserts at the caret), as typing and pasting do.
    void InsertAtCaret(const QString& Text);

    // Where a character is drawn, and which character is drawn at a point, in the viewport.
    QRect CharacterRect(LogPosition Position) const;
    LogPosition PositionAt(QPoint ViewportPoint) const;
    // The context menu's actions, built afresh each time it opens.
    QMenu* CreateContextMenu();
    // The colours the text is drawn in now: disabled, or as the window is active or not.
    QPalette::ColorGroup DrawnColorGroup() const;
    // The pictures byte rows are drawn from.
    const GlyphCells& Cells() const { return DigitCells; }

signals:
    // The oldest lines went for the first time since the log was made or emptied, and each time
    // after: `Total` lines in all.
    void OldestDropped(qulonglong Total);

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    bool viewportEvent(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void scrollContentsBy(int Dx, int Dy) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void timerEvent(QTimerEvent* Event) override;
    void inputMethodEvent(QInputMethodEvent* Event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;

private:
    // Around the text, as Qt's text boxes keep it.
    static constexpr int Margin = 4;
    static constexpr int CaretWidth = 1;
    static QString ToQString(const std::u16string& Text) { return QString::fromStdU16String(Text); }

    // The view (log_view.cpp).
    int FirstVisibleLine() const;
    int VisibleRows() const;
    QRect RowRect(std::size_t Line) const;
    qreal TextWidth(const QString& Text) const;
    qreal LineWidth(std::size_t Line) const;
    void UpdateScrollBars();
    bool AtBottom() const;
    // The program's own additions: Make changes the store; the view is kept, or follows the end
    // if it was there.
    template <typename Change>
    void Append(Change&& Make);
    void AfterAppend(bool WasFollowing, LogPosition OldEnd, std::size_t OldCharacters);
    // Lets the oldest lines go when the log is past its limits; what points into the log moves
    // with its lines. The number of lines that went.
    std::size_t DropOldestOverLimits(LogPosition& OldEnd, std::size_t& OldCharacters);
    void EnsureCaretVisible();
    void UpdateRows(std::size_t First, std::size_t Last);

    // Painting (log_view_paint.cpp).
    void MeasureFont();
    void FillViewportItself();
    // Under: what the row was filled with, where nothing else was drawn on it; null otherwise.
    void DrawRow(QPainter& Painter, QPointF Baseline, std::size_t Line, const QString& Shown,
                 bool Preediting, const QBrush* Under) const;

    // Keys, mouse and input method (log_view_input.cpp).
    void RestartBlinking();
    bool MoveCaretForKey(QKeyEvent* Event);
    LogPosition WordStart(LogPosition Position) const;
    LogPosition WordEnd(LogPosition Position) const;
    QString Preedited(std::size_t Line, int* PreeditStart) const;

    // What accessibility clients and the input method are told (log_view_accessible.cpp).
    void AnnounceAppended(std::size_t OldCharacters, LogPosition OldEnd);
    void AnnounceRemoved(int Offset, const QString& Removed);
    void AnnounceUpdated(int Offset, const QString& Removed, const QString& Inserted);
    void NotifyCaretMoved() const;

    LogLines Store;
    std::size_t Dropped = 0;
    LogPosition Caret;
    LogPosition Anchor;
    // Up and down keep the caret near the column it started in.
    qreal WantedX = -1;
    qreal Widest = 0;
    int LineHeight = 1;
    int Ascent = 1;
    QBasicTimer Blink;
    bool CaretShown = true;
    bool Selecting = false;
    QString Preedit;
    int PreeditCursor = 0;
    QFontMetricsF Metrics;
    // What a digit or a blank advances, for the width of a byte line without laying it out.
    qreal ByteCharAdvance[11] = {};
    int ScrollStep = 1;
    // The glyphs of the digits and the blank, for drawing a byte line without shaping its text;
    // empty when the font lacks one of them.
    QRawFont DigitFont;
    quint32 DigitGlyph[11] = {};
    // Whether the digits and the blank advance by whole pixels, as their pictures must.
    bool WholeAdvances = false;
    mutable GlyphCells DigitCells;
};

}  // namespace logview

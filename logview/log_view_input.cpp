/*
 * Turns Qt's key, mouse, focus, timer and input method events into changes of Caret and Anchor,
 * and edits into calls of InsertAtCaret. Deleting works in two steps: Caret and Anchor are set
 * around what must go, then an insertion replaces that range, with an empty string if nothing
 * comes in its place. A key reaches event() first as a shortcut override, then keyPressEvent,
 * which tries commands, caret moves, deletion and typing in that order. Text still being composed
 * stays in Preedit, outside the stored lines, and Preedited joins the two for drawing. Handlers
 * that change only the caret's look repaint just its row.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>
#include <memory>

#include "logview/log_view.h"

// The operator's hands on the log: keys, mouse, the context menu, an input method, and the caret
// that blinks while the log has the focus.

namespace logview {
namespace {

// Words here are runs of anything but these two characters, so punctuation counts as part of a
// word.
bool IsBlank(char16_t Character) {
    return Character == u' ' || Character == u'\t';
}

}  // namespace

// Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press instead of firing
// a matching shortcut.
bool LogView::event(QEvent* Event) {
    if (Event->type() == QEvent::ShortcutOverride) {
        // Keys the log acts on are its own while it has the focus, not the window's shortcuts.
        auto* Key = static_cast<QKeyEvent*>(Event);
        // The same test as the typing branch of keyPressEvent: a key claimed here as typing has to
        // be one that is inserted there, so the two conditions must change together.
        const bool Typing = !Key->text().isEmpty() && Key->text().at(0).isPrint() &&
                            !(Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (Typing || Key == QKeySequence::Copy || Key == QKeySequence::Cut ||
            Key == QKeySequence::Paste || Key == QKeySequence::SelectAll ||
            Key->key() == Qt::Key_Backspace || Key->key() == Qt::Key_Delete ||
            Key->key() == Qt::Key_Home || Key->key() == Qt::Key_End) {
            Event->accept();
            return true;
        }
    } else if (Event->type() == QEvent::ScreenChangeInternal) {
        DigitCells.Clear();  // drawn for the pixels of the screen before
    }
    return QAbstractScrollArea::event(Event);
}

// The first branch that fits wins. MoveCaretForKey is both test and action, which is why its
// branch is empty. A key nothing here handles goes to the base class, and the early return leaves
// the base class's decision on accepting it untouched.
void LogView::keyPressEvent(QKeyEvent* Event) {
    if (Event == QKeySequence::SelectAll) {
        selectAll();
    } else if (Event == QKeySequence::Copy) {
        copy();
    } else if (Event == QKeySequence::Cut) {
        // The copy has to come first: inserting an empty string replaces the selection with
        // nothing.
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
        // Still false for Backspace at the very start of the log and Delete at its very end, where
        // Anchor did not move; the key is then accepted without an edit.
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

// Returns false, with nothing changed, when the key is no caret movement, so that keyPressEvent
// can try its later branches. Otherwise the target is worked out in To and applied once through
// SetCaretPosition.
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
    // Qt maps each standard key to the platform's own bindings. Each row pairs the plain movement
    // with the one that extends the selection, so both share the code for the target.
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
    // Moves by whole lines while staying near KeepX, the horizontal place where the run of
    // vertical moves began; a negative value means none is remembered, and it is then measured
    // from the caret.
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
        // Takes the last column whose left edge is not past KeepX, with half a pixel allowed for
        // fractional widths. With characters 8 pixels wide and KeepX at 40, column 5 fits (40) and
        // column 6 does not (48); a line of three characters stops at 3, but KeepX stays 40 for
        // the next line.
        while (Column < Text.size() && TextWidth(Text.left(Column + 1)) <= KeepX + 0.5) {
            ++Column;
        }
        return LogPosition{Line, static_cast<std::size_t>(Column)};
    };
    switch (Found->What) {
        case Move::NextChar:
            // Without extending, a selection collapses to its end in the direction of the key, and
            // the caret does not step any further.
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
            // At the end of a line the move only crosses the line break, and at the end of the log
            // the caret stays put.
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
        // Stored after SetCaretPosition, so that the next vertical move starts from this same
        // place and not from the column a short line forced on the caret.
        WantedX = KeepX;
    }
    return true;
}

// Goes back over blanks first and then over the word before them: in "01 03  00", column 7 gives
// column 3. It stays on the line, stopping at column 0.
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

// Goes forward over the word and then the blanks after it, so it ends where the next word starts:
// in "01 03  00", column 3 gives column 7.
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

// Shift keeps Anchor where it was, so the click extends the selection. Other buttons leave caret
// and selection alone, which lets the context menu copy what is selected.
void LogView::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(Event);
        return;
    }
    SetCaretPosition(PositionAt(Event->position().toPoint()),
                     Event->modifiers() & Qt::ShiftModifier);
    Selecting = true;
}

// Acts only on a drag begun by a left press in the log, which Selecting records.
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
    // Done after the scroll, so that the hit test finds the row that has just come into view: a y
    // of -5 becomes 0, the top of the viewport.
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
    // Both ends are set directly, not through SetCaretPosition, so the remembered column, the
    // repaint and the notification are dealt with here. The whole viewport is repainted because
    // the earlier selection may have been on other rows.
    Anchor = WordStart(At);
    Caret = WordEnd(At);
    WantedX = -1;
    viewport()->update();
    NotifyCaretMoved();
}

// The actions are enabled or disabled once, from the state at this moment, so a menu kept for
// later would go stale. The view is its parent, but the caller may delete it sooner, as
// contextMenuEvent does.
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
    // exec returns only when the menu has closed, so the pointer may delete it on leaving.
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
    // paintEvent draws the caret only while the log has the focus, so this repaint removes it.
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

// Shows the caret at once and starts a full interval. The flash time covers one on and off cycle,
// so 1000 ms toggles it every 500. Below 2, half of it would be no usable interval: the timer
// stops and the caret stays steadily visible.
void LogView::RestartBlinking() {
    CaretShown = true;
    const int Flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && Flash >= 2) {
        Blink.start(Flash / 2, this);
    } else {
        Blink.stop();
    }
}

// The commit is applied before the new composition is stored, since one event can carry both:
// finished text for the log and the start of the next piece.
void LogView::inputMethodEvent(QInputMethodEvent* Event) {
    if (!Event->commitString().isEmpty() || Event->replacementLength() > 0) {
        // The range to replace is given relative to the caret and becomes a selection for
        // InsertAtCaret. With the caret at column 8, a start of -3 and a length of 3 select
        // columns 5 to 8. Both ends are clamped to the caret's line, and an existing selection
        // takes precedence over the range.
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
    // The cursor sits at the end of the composition unless an attribute places it; the clamp keeps
    // it inside, as paintEvent adds it to the caret's column.
    PreeditCursor = static_cast<int>(Preedit.size());
    for (const QInputMethodEvent::Attribute& Each : Event->attributes()) {
        if (Each.type == QInputMethodEvent::Cursor) {
            PreeditCursor = std::clamp(Each.start, 0, static_cast<int>(Preedit.size()));
        }
    }
    // Needed for an empty composition too, to take the previous one off the row.
    UpdateRows(Caret.Line, Caret.Line);
    Event->accept();
}

// The input method is shown the caret's line as its surrounding text, not the whole log, so cursor
// and anchor are given as columns in that line.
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
            // CharacterRect answers in viewport coordinates; the query wants those of the widget.
            return Rect.translated(viewport()->pos());
        }
        case Qt::ImFont:
            return font();
        case Qt::ImCursorPosition:
            return static_cast<int>(Caret.Column);
        case Qt::ImAnchorPosition:
            // A column on another line would point at the wrong text here, so such an anchor is
            // reported at the caret.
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

// Returns the line as drawn. PreeditStart receives the column where the composition begins, or -1
// if this line has none; after that column, positions no longer match the stored line.
QString LogView::Preedited(std::size_t Line, int* PreeditStart) const {
    // Written straight into the string that is drawn: a row is painted at every append.
    QString Text(static_cast<qsizetype>(Store.LineLength(Line)), Qt::Uninitialized);
    // The string starts uninitialized, so it is cut to the number of characters actually copied.
    Text.truncate(static_cast<qsizetype>(Store.CopyLineText(
        Line, reinterpret_cast<char16_t*>(Text.data()), static_cast<std::size_t>(Text.size()))));
    *PreeditStart = -1;
    if (!Preedit.isEmpty() && Line == Caret.Line) {
        *PreeditStart = static_cast<int>(Caret.Column);
        // With the caret at column 4 and two characters being composed, these take columns 4 and 5
        // and the rest of the stored line goes on from 6.
        Text.insert(*PreeditStart, Preedit);
    }
    return Text;
}

}  // namespace logview

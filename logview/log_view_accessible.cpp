/*
 * Gives accessibility clients the log's text, caret and selection, and tells them and the input
 * method when these change. Clients pull through LogViewAccessible, which keeps no state of its
 * own: each call turns an integer offset into a line and column through the view's LogLines, or
 * back again. The LogView members push the other way, sending events for changes already made to
 * the store or the caret. The factory links the two, building the interface when Qt asks for one
 * for a LogView.
 */
#include "logview/log_view_accessible.h"

#include <QAccessibleWidget>
#include <QFont>
#include <QGuiApplication>
#include <QInputMethod>
#include <QScrollBar>

#include <algorithm>

#include "logview/log_view.h"

namespace logview {
namespace {

// The text attributes of IAccessible2, named and in the order Qt's text widgets give them.
QString FormatAttributes(const QFont& Font, const QPalette& Colors, QPalette::ColorGroup Group) {
    QString Text;
    const auto Add = [&Text](const char* Name, const QString& Value) {
        Text += QLatin1String(Name) + u':' + Value + u';';
    };
    const auto Rgb = [&](QPalette::ColorRole Role) {
        const QColor Color = Colors.color(Group, Role);
        return QStringLiteral("rgb(%1,%2,%3)")
            .arg(Color.red())
            .arg(Color.green())
            .arg(Color.blue());
    };
    // The first of the font's families is named, or family() when the list is empty.
    QString Family = Font.families().value(0, Font.family());
    // The backslash has to come first: later in the list it would double the escapes put in for
    // the others. A family named A,B comes out as A\,B.
    for (const QChar Special : {u'\\', u':', u',', u'=', u';', u'"'}) {
        Family.replace(Special, QStringLiteral("\\") + Special);
    }
    if (!Family.isEmpty()) {
        Add("font-family", u'"' + Family + u'"');
    }
    // pointSize() is -1 for a font sized in pixels; the size is then left out.
    if (Font.pointSize() > 0) {
        Add("font-size", QStringLiteral("%1pt").arg(Font.pointSize()));
    }
    // Every weight above Normal counts as bold, Medium and DemiBold included.
    Add("font-weight", QLatin1String(Font.weight() > QFont::Normal ? "bold" : "normal"));
    Add("font-style", QLatin1String(Font.style() == QFont::StyleItalic    ? "italic"
                                    : Font.style() == QFont::StyleOblique ? "oblique"
                                                                          : "normal"));
    if (Font.underline()) {
        Add("text-underline-style", QStringLiteral("solid"));
        Add("text-underline-type", QStringLiteral("single"));
    }
    Add("text-position", QStringLiteral("baseline"));
    Add("background-color", Rgb(QPalette::Base));
    Add("color", Rgb(QPalette::Text));
    Add("text-align", QStringLiteral("left"));
    return Text;
}

// Offsets count characters through the whole log, a line break as one, as clients expect of a
// multi-line text box.
class LogViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LogViewAccessible(LogView* View)
        : QAccessibleWidget(View, QAccessible::EditableText) {}

    // The cast matters: the text interface is the second base, so its address differs from the
    // object's own, and a plain this returned as void* would point at the wrong base.
    void* interface_cast(QAccessible::InterfaceType Type) override {
        if (Type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(Type);
    }

    QAccessible::State state() const override {
        QAccessible::State State = QAccessibleWidget::state();
        State.multiLine = true;
        State.editable = true;
        State.selectableText = true;
        return State;
    }

    // Builds the whole log as one string on each request, so the cost grows with the log; the
    // overload that takes offsets reads just the range asked for.
    QString text(QAccessible::Text Kind) const override {
        if (Kind == QAccessible::Value) {
            return View()->toPlainText();
        }
        return QAccessibleWidget::text(Kind);
    }

    // The caret may stand before the anchor, so the two are sorted. Without a selection, or for an
    // index other than 0, both offsets stay 0.
    void selection(int SelectionIndex, int* StartOffset, int* EndOffset) const override {
        *StartOffset = *EndOffset = 0;
        if (SelectionIndex == 0 && View()->HasSelection()) {
            *StartOffset = Offset(std::min(View()->CaretPosition(), View()->AnchorPosition()));
            *EndOffset = Offset(std::max(View()->CaretPosition(), View()->AnchorPosition()));
        }
    }
    int selectionCount() const override { return View()->HasSelection() ? 1 : 0; }
    // The view has a single selection, so adding one replaces it.
    void addSelection(int StartOffset, int EndOffset) override {
        setSelection(0, StartOffset, EndOffset);
    }
    void removeSelection(int SelectionIndex) override {
        if (SelectionIndex == 0) {
            // Setting the caret where it already stands, without keeping the anchor, drops the
            // selection.
            View()->SetCaretPosition(View()->CaretPosition());
        }
    }
    void setSelection(int SelectionIndex, int StartOffset, int EndOffset) override {
        if (SelectionIndex == 0) {
            // The first call brings caret and anchor to the start, the second moves the caret
            // alone. An end before the start is allowed and leaves the caret ahead of the anchor.
            View()->SetCaretPosition(Position(StartOffset));
            View()->SetCaretPosition(Position(EndOffset), true);
        }
    }

    int cursorPosition() const override { return Offset(View()->CaretPosition()); }
    void setCursorPosition(int Where) override { View()->SetCaretPosition(Position(Where)); }

    QString text(int StartOffset, int EndOffset) const override {
        return QString::fromStdU16String(
            View()->Lines().Text(Position(StartOffset), Position(EndOffset)));
    }
    int characterCount() const override {
        return static_cast<int>(View()->Lines().CharacterCount());
    }

    QRect characterRect(int Where) const override {
        // CharacterRect answers in the viewport's coordinates, so the viewport does the mapping;
        // the widget's own origin may differ by its frame.
        const QRect Rect = View()->CharacterRect(Position(Where));
        return QRect(View()->viewport()->mapToGlobal(Rect.topLeft()), Rect.size());
    }
    int offsetAtPoint(const QPoint& Point) const override {
        const QPoint Local = View()->viewport()->mapFromGlobal(Point);
        if (!View()->viewport()->rect().contains(Local)) {
            return -1;
        }
        return Offset(View()->PositionAt(Local));
    }
    // Works by moving the caret, the end first and the start last, so the caret finishes at
    // StartIndex and a selection is given up.
    void scrollToSubstring(int StartIndex, int EndIndex) override {
        View()->SetCaretPosition(Position(EndIndex));
        View()->SetCaretPosition(Position(StartIndex));
    }
    // As Qt's own text widgets give them (QAccessibleTextWidget), in IAccessible2's text
    // attributes: the whole log has one format, so the range is the line that holds the offset,
    // or the line break after it. The colours, which Qt gives only when a text's format sets
    // them, are the palette's that the log is drawn in.
    QString attributes(int Where, int* StartOffset, int* EndOffset) const override {
        const int Count = characterCount();
        if (Where == -2) {  // IAccessible2: the caret
            Where = cursorPosition();
        }
        // Comes after the caret case, so a caret at the log's end is also answered with the last
        // character. In an empty log this gives -1, which the next test turns away.
        if (Where == -1 || Where == Count) {  // the end: the last character's
            Where = Count - 1;
        }
        if (Where < 0 || Where > Count) {
            *StartOffset = *EndOffset = -1;
            return QString();
        }
        // With the lines "ab" and "cd", offset 1 gives the range 0 to 2, and offset 2, the line
        // break, gives 2 to 3.
        const LogPosition At = Position(Where);
        const int LineStart = Offset({At.Line, 0});
        const int LineEnd = LineStart + static_cast<int>(View()->Lines().LineLength(At.Line));
        *StartOffset = Where < LineEnd ? LineStart : LineEnd;
        *EndOffset = Where < LineEnd ? LineEnd : LineEnd + 1;

        return FormatAttributes(View()->font(), View()->palette(), View()->DrawnColorGroup());
    }

private:
    LogView* View() const { return static_cast<LogView*>(widget()); }
    int Offset(LogPosition Where) const {
        return static_cast<int>(View()->Lines().OffsetOf(Where));
    }
    // A negative offset becomes 0 before the cast, which would otherwise turn it into a huge
    // unsigned number.
    LogPosition Position(int Where) const {
        return View()->Lines().PositionAt(static_cast<std::size_t>(std::max(0, Where)));
    }
};

// The class name is what makes the downcast valid. For other objects the null result lets Qt go on
// looking for an interface elsewhere.
QAccessibleInterface* LogViewFactory(const QString& ClassName, QObject* Object) {
    if (ClassName == QLatin1String(LogView::staticMetaObject.className()) && Object &&
        Object->isWidgetType()) {
        return new LogViewAccessible(static_cast<LogView*>(Object));
    }
    return nullptr;
}

}  // namespace

void InstallLogViewAccessibility() {
    // The static's initialiser runs once, so later calls install nothing more.
    static const bool Installed = [] {
        QAccessible::installFactory(LogViewFactory);
        return true;
    }();
    Q_UNUSED(Installed);
}

// Each change is told as what it did at an offset already counted, with no walk through the log,
// and only while a client listens.
void LogView::AnnounceAppended(std::size_t OldCharacters, LogPosition OldEnd) {
    if (QAccessible::isActive()) {
        // The count before the addition is also the offset where the new text begins: a log of 100
        // characters announces its insertion at 100.
        QAccessibleTextInsertEvent Inserted(this, static_cast<int>(OldCharacters),
                                            ToQString(Store.Text(OldEnd, Store.End())));
        QAccessible::updateAccessibility(&Inserted);
    }
}

// Removed has to be read from the store before the removal, since it can't be fetched afterwards.
void LogView::AnnounceRemoved(int Offset, const QString& Removed) {
    if (QAccessible::isActive()) {
        QAccessibleTextRemoveEvent Event(this, Offset, Removed);
        QAccessible::updateAccessibility(&Event);
    }
}

// Tells a replacement as one event, both texts starting at the same offset.
void LogView::AnnounceUpdated(int Offset, const QString& Removed, const QString& Inserted) {
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent Event(this, Offset, Removed, Inserted);
        QAccessible::updateAccessibility(&Event);
    }
}

void LogView::NotifyCaretMoved() const {
    // Done ahead of the accessibility test, because an input method needs the new caret whether or
    // not a client listens.
    if (hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    }
    if (!QAccessible::isActive()) {
        return;
    }
    // The events take a non-const object, though nothing in the view is changed here.
    auto* Self = const_cast<LogView*>(this);
    if (HasSelection()) {
        QAccessibleTextSelectionEvent Selection(
            Self, static_cast<int>(Store.OffsetOf(std::min(Caret, Anchor))),
            static_cast<int>(Store.OffsetOf(std::max(Caret, Anchor))));
        QAccessible::updateAccessibility(&Selection);
    }
    // Sent after a selection event too: that one carries sorted offsets, and this one tells at
    // which end the caret is.
    QAccessibleTextCursorEvent Moved(Self, static_cast<int>(Store.OffsetOf(Caret)));
    QAccessible::updateAccessibility(&Moved);
}

}  // namespace logview

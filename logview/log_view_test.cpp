// The receive log as an operator uses it: keys, mouse, clipboard, menu and input method against
// the real view, and the same text read back through the accessibility interface.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <memory>

#include "logview/log_view.h"
#include "tests/support/event_counter.h"
#include "ui/fonts.h"

using logview::LogPosition;
using logview::LogView;
using support::EventCounter;

namespace {

// The regions an object was asked to paint while the spy lived.
class RegionSpy : public QObject {
public:
    explicit RegionSpy(QObject* Watched) : Watched(Watched) { Watched->installEventFilter(this); }
    ~RegionSpy() override { Watched->removeEventFilter(this); }
    QRegion Painted;

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override {
        if (Object == Watched && Event->type() == QEvent::Paint) {
            Painted += static_cast<QPaintEvent*>(Event)->region();
        }
        return false;
    }

private:
    QObject* Watched;
};

// Gives one reply of 15 bytes with zeros and values above 127 in it. As text it is "1 3 10 0 85 0
// 234 0 235 0 236 0 236 72 68 ", which behaviours_data() spells out again as Reply, so the two
// must change together.
QByteArray TypicalReply() {
    const char Bytes[] = {1,         3, 10,        0, 85,        0,  char(234), 0,
                          char(235), 0, char(236), 0, char(236), 72, 68};
    // The size has to be passed: read as a C string, the array would end at its first zero, after
    // three bytes. QByteArray copies the bytes, so the local array may go.
    return QByteArray(Bytes, sizeof Bytes);
}

// The pixel in the middle of the left edge of a character, where a click puts the caret before it.
QPoint Before(const LogView& View, LogPosition Position) {
    // The rectangle is in the viewport's coordinates. One pixel in from the left edge is still
    // inside this character, not on the border with the one before it.
    const QRect Rect = View.CharacterRect(Position);
    return QPoint(Rect.left() + 1, Rect.center().y());
}

// The log's text of bytes, as the operator reads it.
QString LogText(const QByteArray& Bytes) {
    QString Text;
    // Plain char may be signed, so each byte goes through uint8_t; without that, 200 would read as
    // -56. A blank follows each value, the last one too: bytes 1 and 3 give "1 3 ".
    for (char Byte : Bytes) {
        Text += QString::number(static_cast<std::uint8_t>(Byte)) + ' ';
    }
    return Text;
}

QString ToText(const std::u16string& Text) {
    return QString::fromStdU16String(Text);
}

// Reads "line.character", both counted from zero: "1.3" is the place before the fourth character
// of the second line. The dot must be there, since the second part is read unchecked.
LogPosition ParsePosition(const QString& Text) {
    const QStringList Parts = Text.split('.');
    return {Parts[0].toULongLong(), Parts[1].toULongLong()};
}

}  // namespace

class LogViewTest : public QObject {
    Q_OBJECT

private:
    // Made in init() and destroyed in cleanup(), so it is null outside a case and no log text
    // passes from one case to the next.
    std::unique_ptr<LogView> View;

    // One step of a case. The program's own additions: "bytes:1,3,10" (or "bytes:200*400", 400
    // bytes of 200), "line", "reply*N" (N new lines each with a reply), "clear". The operator's:
    // a key sequence ("Shift+Down", "Ctrl+C"), "type:text", "drag:L.C-L.C", "menu:Copy",
    // "clip:text" (the clipboard's contents), "scroll:N" or "scroll:max", "preedit:text" and
    // "commit:text" from an input method.
    void Run(const QString& Step) {
        // Takes all that follows the first colon, so the text of a step may hold colons itself. A
        // step without a colon gives an empty argument.
        const QString Argument = Step.section(':', 1);
        if (Step.startsWith("bytes:")) {
            QByteArray Bytes;
            if (Argument.contains('*')) {
                // For "200*400", fill() gets the byte 200 and the size 400, and resizes the empty
                // array to that size.
                Bytes.fill(char(Argument.section('*', 0, 0).toInt()),
                           Argument.section('*', 1).toInt());
            } else {
                for (const QString& Value : Argument.split(',')) {
                    // Values from 128 to 255 may turn negative as char but keep their bits. A
                    // value that is not a number counts as 0.
                    Bytes.append(char(Value.toInt()));
                }
            }
            View->AppendBytes(Bytes);
        } else if (Step == "line") {
            View->StartLine();
        } else if (Step.startsWith("reply*")) {
            // Each reply starts a line first, so N replies in an empty log leave N + 1 lines, the
            // first of them empty. That is why the expected texts for these steps begin with a
            // line break.
            for (int Count = Step.section('*', 1).toInt(); Count > 0; --Count) {
                View->StartLine();
                View->AppendBytes(TypicalReply());
            }
        } else if (Step == "clear") {
            View->clear();
        } else if (Step.startsWith("type:")) {
            // QTest types ASCII only; other characters come as a keyboard layout sends them.
            for (const QChar Character : Argument) {
                if (Character.unicode() < 0x80) {
                    QTest::keyClick(View.get(), Character.toLatin1());
                } else {
                    // The character travels as the event's text, with no key code of its own. The
                    // loop goes by UTF-16 units, so a character outside the basic plane would
                    // arrive as two events.
                    QTest::sendKeyEvent(QTest::Click, View.get(), Qt::Key_unknown, Character,
                                        Qt::NoModifier);
                }
            }
        } else if (Step.startsWith("drag:")) {
            QWidget* Viewport = View->viewport();
            // Both ends are worked out before the button goes down, from the layout the operator
            // would see. "0.2-1.3" on "1 3 10 " and "0 85 " runs from before the 3 to before the 5
            // and selects "3 10 \n0 8".
            const QPoint From = Before(*View, ParsePosition(Argument.section('-', 0, 0)));
            const QPoint To = Before(*View, ParsePosition(Argument.section('-', 1)));
            QTest::mousePress(Viewport, Qt::LeftButton, {}, From);
            QTest::mouseMove(Viewport, To);
            QTest::mouseRelease(Viewport, Qt::LeftButton, {}, To);
        } else if (Step.startsWith("menu:")) {
            // The caller owns the menu. It is never shown; its action is triggered directly, while
            // the menu is still alive.
            const std::unique_ptr<QMenu> Menu(View->CreateContextMenu());
            for (QAction* Action : Menu->actions()) {
                // Labels are compared without their mnemonic marks, so a script can name an entry
                // as it reads on the screen.
                if (Action->text().remove('&') == Argument) {
                    // A failed check here leaves only Run(), not the test that called it;
                    // behaviours() therefore looks at currentTestFailed() after each step.
                    QVERIFY(Action->isEnabled());
                    Action->trigger();
                    return;
                }
            }
            QFAIL(qPrintable("no menu entry " + Argument));
        } else if (Step.startsWith("clip:")) {
            // A script writes a line break as a backslash and an n, which become one real line
            // break here: "4\\n2" in the source puts two lines on the clipboard.
            QGuiApplication::clipboard()->setText(QString(Argument).replace("\\n", "\n"));
        } else if (Step.startsWith("scroll:")) {
            QScrollBar* Bar = View->verticalScrollBar();
            Bar->setValue(Argument == "max" ? Bar->maximum() : Argument.toInt());
        } else if (Step.startsWith("preedit:") || Step.startsWith("commit:")) {
            // A commit carries an empty preedit string, so the same event takes away the text
            // being composed and delivers the final text.
            QInputMethodEvent Event(Step.startsWith("preedit:") ? Argument : QString(), {});
            if (Step.startsWith("commit:")) {
                Event.setCommitString(Argument);
            }
            QApplication::sendEvent(View.get(), &Event);
        } else {
            // What no earlier branch has claimed must be a single key press. A sequence of
            // several, or none, fails here before Keys[0] is used.
            const QKeySequence Keys = QKeySequence::fromString(Step);
            QVERIFY2(Keys.count() == 1, qPrintable("not a step: " + Step));
            QTest::keyClick(View.get(), Keys[0].key(), Keys[0].keyboardModifiers());
        }
    }

    // Gives one letter for each line, top to bottom: "tbb" is a first line held as text and two
    // still held as bytes. This tells apart lines whose text alone would look the same.
    QString LineKinds() const {
        QString Kinds;
        for (std::size_t Line = 0; Line < View->Lines().LineCount(); ++Line) {
            Kinds += View->Lines().IsByteLine(Line) ? 'b' : 't';
        }
        return Kinds;
    }

private slots:
    void initTestCase() {
        // A blinking caret would repaint on its own; nothing here depends on it.
        QGuiApplication::styleHints()->setCursorFlashTime(0);
    }

    // QTest calls this before each test and each data row. The order matters: the window must be
    // exposed before its geometry and painting count, and active before the focus set on the view
    // takes effect for the keys.
    void init() {
        View = std::make_unique<LogView>();
        View->setFont(ui::WindowFont());
        View->resize(459, 117);  // Text1's size at 96 dpi
        View->show();
        QVERIFY(QTest::qWaitForWindowExposed(View.get()));
        View->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(View.get()));
        View->setFocus();
        // An earlier case's copy must not pass for this one's.
        QGuiApplication::clipboard()->clear();
    }

    // Runs after a failed case as well, so its window does not stay open and keep the focus from
    // the next one.
    void cleanup() { View.reset(); }

    // Each row gives its values in the order of the columns, and behaviours() fetches them by the
    // same names. Where a script only has the program add lines, the caret stays at the start of
    // the log.
    void behaviours_data() {
        QTest::addColumn<QString>("script");     // steps, " | " between them
        QTest::addColumn<QString>("text");       // the whole text afterwards
        QTest::addColumn<QString>("selected");   // the selection afterwards
        QTest::addColumn<QString>("clipboard");  // "-": not looked at
        QTest::addColumn<QString>("kinds");      // each line: b kept as bytes, t as text
        QTest::addColumn<QString>("view");       // "-", "bottom", "top", "line:N", "right", "left"

        // Each line keeps the blank after its last value, so the three hold 7, 5 and 2 characters,
        // 16 with the two line breaks.
        const QString Three = "1 3 10 \n0 85 \n7 ";
        const QString ThreeLines = "bytes:1,3,10 | line | bytes:0,85 | line | bytes:7";
        const QString Reply = "1 3 10 0 85 0 234 0 235 0 236 0 236 72 68 ";
        // 400 values of four characters make one line of 1600, far wider than the view.
        const QString Long = QString("200 ").repeated(400);

        // The selection starts at 0.2 and its moving end goes to 1.2, then 2.2, which is already
        // the end of the last line, so Shift+End adds nothing.
        QTest::newRow("selection across lines with Shift and arrows")
            << ThreeLines + " | Ctrl+Home | Right | Right | Shift+Down | Shift+Down | Shift+End"
            << Three << "3 10 \n0 85 \n7 "
            << "-"
            << "bbb"
            << "-";
        QTest::newRow("selection across lines with the mouse")
            << ThreeLines + " | drag:0.2-1.3" << Three << "3 10 \n0 8"
            << "-"
            << "bbb"
            << "-";
        QTest::newRow("Shift+Left takes back what Shift+Right took")
            << ThreeLines + " | Ctrl+Home | Shift+Right | Shift+Right | Shift+Right | Shift+Left"
            << Three << "1 "
            << "-"
            << "bbb"
            << "-";
        QTest::newRow("Ctrl+A selects the whole log")
            << ThreeLines + " | Ctrl+A" << Three << Three << "-"
            << "bbb"
            << "-";
        QTest::newRow("Ctrl+C copies a byte line as its decimal text")
            << ThreeLines + " | Ctrl+Home | Shift+End | Ctrl+C" << Three << "1 3 10 "
            << "1 3 10 "
            << "bbb"
            << "-";
        // The empty line made by "line" turns into text once typed into, while the byte line above
        // it keeps its kind.
        QTest::newRow("Ctrl+C copies a typed line")
            << "bytes:1 | line | Ctrl+End | type:Ardelvane 日志 | Home | Shift+End | Ctrl+C"
            << "1 \nArdelvane 日志"
            << "Ardelvane 日志"
            << "Ardelvane 日志"
            << "bt"
            << "-";
        QTest::newRow("the context menu copies and selects all")
            << ThreeLines + " | menu:Select All | menu:Copy" << Three << Three << Three << "bbb"
            << "-";
        // Only the edited line changes its kind; its neighbours stay bytes.
        QTest::newRow("typing into a byte line turns it into text")
            << ThreeLines + " | Ctrl+Home | Right | Right | type:x"
            << "1 x3 10 \n0 85 \n7 "
            << ""
            << "-"
            << "tbb"
            << "-";
        // "ab" lands before the bytes because adding them left the caret at the start. The later 5
        // joins the typed line as "5 ", with no blank put between it and the c.
        QTest::newRow("the program appends to a typed line after its text")
            << "bytes:1,3 | type:ab | Ctrl+End | type:c | bytes:5"
            << "ab1 3 c5 "
            << ""
            << "-"
            << "t"
            << "-";
        // The two deletions take "1 " and leave "3 10 ". The paste then splits the line at the
        // caret: "4" stands alone and "2" runs into "3 10 ".
        QTest::newRow("Delete, and a paste of two lines")
            << "bytes:1,3,10 | Ctrl+Home | Del | Del | clip:4\\n2 | Ctrl+V"
            << "4\n23 10 "
            << ""
            << "-"
            << "tt"
            << "-";
        // The three presses take the blank, the 2 and the line break. The line left reads just as
        // a byte line of 1 would, yet it counts as text because it was edited.
        QTest::newRow("Backspace at the start of a line joins it to the one before")
            << "bytes:1 | line | bytes:2 | Ctrl+End | Backspace | Backspace | Backspace"
            << "1 "
            << ""
            << "-"
            << "t"
            << "-";
        // The drag leaves "1 " and the blank after the 7, and x goes between them. Return then
        // moves that blank to the new line, so y comes before it.
        QTest::newRow("typing over a selection across lines, then Enter")
            << ThreeLines + " | drag:0.2-2.1 | type:x | Return | type:y"
            << "1 x\ny "
            << ""
            << "-"
            << "tt"
            << "-";
        // Kind b shows that composing does not even turn the line into text.
        QTest::newRow("an input method's preedit is shown, not stored, until committed")
            << "bytes:1 | End | preedit:ni"
            << "1 "
            << ""
            << "-"
            << "b"
            << "-";
        QTest::newRow("an input method's commit is typed text")
            << "bytes:1 | End | preedit:ni | commit:你"
            << "1 你"
            << ""
            << "-"
            << "t"
            << "-";
        // An empty log still has one line, and that line is of the byte kind.
        QTest::newRow("clearing empties the log, its selection and its scrolling")
            << "reply*50 | bytes:200*400 | End | Ctrl+A | clear"
            << ""
            << ""
            << "-"
            << "b"
            << "top";
        QTest::newRow("at the bottom the log follows new lines")
            << "reply*300"
            << "\n" + (Reply + "\n").repeated(299) + Reply << ""
            << "-"
            << "-"
            << "bottom";
        // The bar counts lines, so its value must still be 10 after five more have come.
        QTest::newRow("scrolled up, it stays put while lines come")
            << "reply*300 | scroll:10 | reply*5"
            << "\n" + (Reply + "\n").repeated(304) + Reply << ""
            << "-"
            << "-"
            << "line:10";
        QTest::newRow("back at the bottom, it follows again")
            << "reply*300 | scroll:10 | scroll:max | reply*5"
            << "\n" + (Reply + "\n").repeated(304) + Reply << ""
            << "-"
            << "-"
            << "bottom";
        QTest::newRow("a long line scrolls sideways to the caret at its end")
            << "bytes:200*400 | End" << Long << ""
            << "-"
            << "b"
            << "right";
        // The line is still too wide, so the bar keeps its range and only its value returns to 0.
        QTest::newRow("and back to its start") << "bytes:200*400 | End | Home" << Long << ""
                                               << "-"
                                               << "b"
                                               << "left";
    }

    void behaviours() {
        QFETCH(QString, script);
        QFETCH(QString, text);
        QFETCH(QString, selected);
        QFETCH(QString, clipboard);
        QFETCH(QString, kinds);
        QFETCH(QString, view);

        // The separator cannot be part of a step's text, and blanks at either end of a step are
        // lost.
        for (const QString& Step : script.split(" | ")) {
            Run(Step.trimmed());
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        QCOMPARE(View->toPlainText(), text);
        QCOMPARE(View->selectedText(), selected);
        if (clipboard != "-") {
            QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        }
        if (kinds != "-") {
            QCOMPARE(LineKinds(), kinds);
        }
        const QScrollBar* Vertical = View->verticalScrollBar();
        const QScrollBar* Horizontal = View->horizontalScrollBar();
        if (view == "bottom") {
            // Without a range to scroll, value and maximum would both be 0 and the next comparison
            // would prove nothing.
            QVERIFY(Vertical->maximum() > 0);
            QCOMPARE(Vertical->value(), Vertical->maximum());
            // The last line is on the screen.
            QVERIFY(View->viewport()->rect().contains(
                View->CharacterRect(View->Lines().End()).bottomLeft()));
        } else if (view == "top") {
            QCOMPARE(Vertical->value(), 0);
            QCOMPARE(Horizontal->value(), 0);
            // No range sideways means that the width of the long line is forgotten too, not merely
            // scrolled away from.
            QCOMPARE(Horizontal->maximum(), 0);
        } else if (view.startsWith("line:")) {
            QCOMPARE(Vertical->value(), view.section(':', 1).toInt());
        } else if (view == "right" || view == "left") {
            QVERIFY(Horizontal->maximum() > 0);
            // One comparison serves both cases: "right" needs a value above 0, "left" needs 0.
            QCOMPARE(Horizontal->value() > 0, view == "right");
            const QRect Caret = View->CharacterRect(View->CaretPosition());
            QVERIFY(Caret.left() >= 0 && Caret.left() < View->viewport()->width());
        }
        // Lines are one more than line breaks, so an empty log counts one.
        QCOMPARE(View->blockCount(), int(text.count('\n')) + 1);
        // Line breaks count as characters, and characters are UTF-16 units as in QString: "1 \n"
        // is 3.
        QCOMPARE(View->Lines().CharacterCount(), std::size_t(text.size()));
    }

    // A byte line is drawn from its digits' glyphs, a typed line by laying out its text; the same
    // text must look the same either way, scrolled sideways and selected too.
    void aByteLineLooksAsItsText_data() {
        QTest::addColumn<QString>("bytes");   // the steps that fill the log
        QTest::addColumn<int>("sideways");    // pixels scrolled to the right
        QTest::addColumn<QString>("select");  // "L.C-L.C", or empty
        QTest::newRow("a reply") << "reply*3" << 0 << "";
        QTest::newRow("a reply, selected in part") << "reply*3" << 0 << "1.4-2.9";
        QTest::newRow("a long line scrolled by part of a glyph") << "bytes:123*300" << 37 << "";
    }

    void aByteLineLooksAsItsText() {
        QFETCH(QString, bytes);
        QFETCH(int, sideways);
        QFETCH(QString, select);
        Run(bytes);
        const QString Text = View->toPlainText();
        // If a line were already text, the test would compare text with text and say nothing of
        // the drawing from bytes.
        QVERIFY(!LineKinds().contains('t'));

        LogView Typed;
        Typed.setFont(View->font());
        Typed.resize(View->size());
        Typed.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Typed));
        Typed.InsertAtCaret(Text);
        QCOMPARE(Typed.toPlainText(), Text);
        // The two logs were filled in different ways, so their carets and scroll positions may
        // differ. Both are brought to the same state, the bars last, since moving the caret can
        // scroll the view.
        for (LogView* Each : {View.get(), &Typed}) {
            Each->SetCaretPosition(Each->Lines().End());
            if (!select.isEmpty()) {
                Each->SetCaretPosition(ParsePosition(select.section('-', 0, 0)));
                // The second argument extends the selection from the caret set just before;
                // without it the caret would only move.
                Each->SetCaretPosition(ParsePosition(select.section('-', 1)), true);
            }
            Each->horizontalScrollBar()->setValue(sideways);
            Each->verticalScrollBar()->setValue(0);
        }
        const QImage Drawn = View->viewport()->grab().toImage();
        const QImage Expected = Typed.viewport()->grab().toImage();
        // The top left pixel stands for the background. Two views that drew nothing would also be
        // equal, so a picture of one colour is ruled out first.
        QImage Blank(Drawn.size(), Drawn.format());
        Blank.fill(Drawn.pixel(0, 0));
        QVERIFY(Drawn != Blank);  // something was drawn
        QCOMPARE(Drawn, Expected);
    }

    // Days of polling: past half a million lines Qt works out the slider's place in floating
    // point, a pixel up or down from one line to the next at the end of the log. Following the
    // end must still leave the bar alone.
    void aLogOfDaysDoesNotRepaintItsBarForEveryLine() {
        // Added in one call, the breaks make 600,001 lines, without the cost of adding them one by
        // one.
        View->AppendText(QString(600'000, u'\n'));
        QScrollBar* Vertical = View->verticalScrollBar();
        Vertical->setValue(Vertical->maximum());
        // Whether the slider wavers depends on the length of its track: a range of them.
        for (int Height = 100; Height <= 140; Height += 2) {
            View->resize(View->width(), Height);
            // The resize causes paints of its own. They are worked off before the counters exist,
            // so that only paints due to new lines are counted.
            QCoreApplication::processEvents();
            EventCounter BarPaints(Vertical, QEvent::Paint);
            EventCounter RowPaints(View->viewport(), QEvent::Paint);
            for (int Line = 0; Line < 20; ++Line) {
                Run("reply*1");
                // Events are handled after each line, because Qt merges pending updates: twenty
                // lines at once could come to the screen in a single paint.
                QCoreApplication::processEvents();
            }
            // Makes sure the log is in the range where the slider can waver; in a shorter one, no
            // paints of the bar would prove little.
            QVERIFY(Vertical->maximum() > 524'288);
            QCOMPARE(Vertical->value(), Vertical->maximum());
            QCOMPARE(RowPaints.Count, 20);  // the rows did come to the screen
            QCOMPARE(BarPaints.Count, 0);
        }
    }

    // A new line moves the slider a little: what it left and where it lands are painted, not the
    // whole bar (a fill as tall as the log, shared out among Qt's painting threads), and the bar
    // on the screen is the bar painted afresh.
    void aNewLineRepaintsTheSliderNotTheBar() {
        QScrollBar* Vertical = View->verticalScrollBar();
        Run("reply*10");
        QCoreApplication::processEvents();
        QRegion Painted;
        int Moves = 0;
        for (int Line = 0; Line < 60; ++Line) {
            RegionSpy Spy(Vertical);
            Run("reply*1");
            QCoreApplication::processEvents();
            QCOMPARE(Vertical->value(), Vertical->maximum());
            if (!Spy.Painted.isEmpty()) {
                ++Moves;
                QVERIFY2(Spy.Painted.boundingRect().height() < Vertical->height() / 2,
                         qPrintable(QStringLiteral("line %1 painted %2 of %3 pixels")
                                        .arg(Line)
                                        .arg(Spy.Painted.boundingRect().height())
                                        .arg(Vertical->height())));
            }
        }
        QVERIFY(Moves > 0);  // the slider did move
        const QImage Screen = View->screen()->grabWindow(View->winId()).toImage();
        const qreal Ratio = Screen.devicePixelRatio();
        const QRect At(Vertical->mapTo(View.get(), QPoint(0, 0)), Vertical->size());
        const QImage Shown = Screen.copy(QRect(At.topLeft() * Ratio, At.size() * Ratio))
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage Fresh = Vertical->grab().toImage().convertToFormat(QImage::Format_RGB32);

        QCOMPARE(Shown, Fresh);
    }

    // What polling adds comes to the screen through the rows it asks to be painted and the
    // scroll that follows the end: the view on the screen is the view painted afresh, in a log
    // shorter than the view and in one that follows its end, with the caret at the end and with
    // a selection through the last line's end.
    void pollingLeavesTheScreenAsAFreshPaint_data() {
        QTest::addColumn<QStringList>("Before");
        QTest::newRow("a short log") << QStringList{"reply*1"};
        QTest::newRow("a short log, caret at the end") << QStringList{"reply*1", "Ctrl+End"};
        QTest::newRow("a short log, selected to its end")
            << QStringList{"reply*2", "Ctrl+Home", "Shift+Ctrl+End"};
        QTest::newRow("a log that follows its end") << QStringList{"reply*20", "scroll:max"};
        QTest::newRow("a log scrolled up") << QStringList{"reply*20", "scroll:3"};
    }
    void pollingLeavesTheScreenAsAFreshPaint() {
        QFETCH(QStringList, Before);
        for (const QString& Step : Before) {
            Run(Step);
        }
        QCoreApplication::processEvents();
        QWidget* Viewport = View->viewport();
        for (const char* Step : {"line", "bytes:1,3,10,0,0,0,0", "line", "bytes:1,3"}) {
            Run(Step);
            QCoreApplication::processEvents();
            const QImage Screen = View->screen()->grabWindow(View->winId()).toImage();
            const qreal Ratio = Screen.devicePixelRatio();
            const QRect At(Viewport->mapTo(View.get(), QPoint(0, 0)), Viewport->size());
            const QImage Shown = Screen.copy(QRect(At.topLeft() * Ratio, At.size() * Ratio))
                                     .convertToFormat(QImage::Format_RGB32);
            const QImage Fresh = Viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QVERIFY2(Shown == Fresh, qPrintable(QStringLiteral("after %1").arg(Step)));
        }
    }

    // On a background of one colour the log fills it in itself, and the pixels must be those of
    // Qt's fill, whatever gives the colour.
    void theLogFillsItsBackgroundAsQtWould_data() {
        QTest::addColumn<QString>("Sheet");
        QTest::addColumn<bool>("ItsOwn");
        QTest::newRow("the palette") << QString() << true;
        QTest::newRow("a style sheet's colour")
            << QStringLiteral("QAbstractScrollArea { background: #203040; color: #f0f0f0; }")
            << true;
        QTest::newRow("a style sheet's gradient")
            << QStringLiteral(
                   "QAbstractScrollArea { background: qlineargradient(x1:0, y1:0, "
                   "x2:1, y2:0, stop:0 #203040, stop:1 #f0f0f0); }")
            << false;
    }

    void theLogFillsItsBackgroundAsQtWould() {
        QFETCH(QString, Sheet);
        QFETCH(bool, ItsOwn);
        View->setStyleSheet(Sheet);
        for (const char* Step : {"reply*8", "Ctrl+Home", "Shift+Down"}) {
            Run(Step);
        }
        QCoreApplication::processEvents();
        QWidget* Viewport = View->viewport();
        QCOMPARE(Viewport->testAttribute(Qt::WA_OpaquePaintEvent), ItsOwn);
        const QImage Shown = Viewport->grab().toImage();
        Viewport->setAttribute(Qt::WA_OpaquePaintEvent, false);
        Viewport->setAutoFillBackground(true);
        QCOMPARE(Viewport->grab().toImage(), Shown);
    }

    // Watches the bar after each addition, where the scripted cases look only at the end, and also
    // covers a line started with no bytes after it.
    void logFollowsOnlyAtTheBottom() {
        LogView* Log = View.get();
        for (int Line = 0; Line < 300; ++Line) {
            Log->StartLine();
            Log->AppendBytes(TypicalReply());
        }
        QScrollBar* Bar = Log->verticalScrollBar();
        // Nothing has scrolled yet: an empty log counts as being at its bottom, so it follows from
        // the first line on.
        QCOMPARE(Bar->value(), Bar->maximum());
        QVERIFY(Bar->maximum() > 0);

        Bar->setValue(10);  // the operator scrolls up to read
        Log->StartLine();
        Log->AppendBytes(QByteArray("\x01\x02\x03"));
        QCOMPARE(Bar->value(), 10);

        Bar->setValue(Bar->maximum());
        // Taken at the bottom, so the next checks show that one new line adds one step to the
        // range and the view takes that step.
        const int Before = Bar->maximum();
        Log->StartLine();
        QCOMPARE(Bar->maximum(), Before + 1);
        QCOMPARE(Bar->value(), Bar->maximum());
        QVERIFY(Log->toPlainText().endsWith("1 2 3 \n"));
    }

    void floodedLinesAreBrokenBetweenValues() {
        LogView* Log = View.get();
        QByteArray Flood;
        // The values run from 0 to 250 over and over and take two, three or four characters with
        // their blank, so the line limit falls at different places within a value. The whole flood
        // comes to 71,200 characters.
        for (int Index = 0; Index < 20000; ++Index) {
            Flood.append(static_cast<char>(Index % 251));
        }
        // Once in one piece, once in pieces that straddle the line limit.
        Log->AppendBytes(Flood);
        Log->StartLine();
        // Makes 21 pieces, the last with the 60 bytes left over; mid() stops at the end of the
        // array.
        for (qsizetype Start = 0; Start < Flood.size(); Start += 997) {
            Log->AppendBytes(Flood.mid(Start, 997));
        }
        Log->StartLine();
        // With no blank to break after, this text must still be kept within the limit.
        Log->AppendText(QString(10000, 'x'));  // no blank anywhere

        const QStringList Lines = Log->toPlainText().split('\n');
        for (const QString& Line : Lines) {
            QVERIFY(Line.size() <= logview::MaxLogLineLength);
        }
        // Guards against the checks passing on too few lines: the two floods alone need at least
        // this many at full length.
        QVERIFY(Lines.size() > 2 * LogText(Flood).size() / logview::MaxLogLineLength);
        // Joined with nothing between, the lines must give back the input exactly, so a break
        // neither drops nor adds a character.
        QCOMPARE(Lines.join(QString()), LogText(Flood) + LogText(Flood) + QString(10000, 'x'));
        // Breaks fall between values: every broken line of bytes ends with a blank.
        for (const QString& Line : Lines) {
            // Empty lines have no end to look at, and the run of x has no blanks, so both are let
            // through.
            QVERIFY(Line.isEmpty() || Line.endsWith(' ') || Line.startsWith('x'));
        }
    }

    // Past its limits the log lets its oldest lines go, in lines and in bytes alike, keeps the
    // newest exactly as read, and moves the caret, the selection and the view with their lines;
    // below them it keeps every line. The view says each drop, with the lines gone in all.
    void aLogPastItsLimitsDropsItsOldestLines_data() {
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<int>("replies");
        QTest::addColumn<bool>("drops");
        QTest::newRow("below the limits") << 400 << 15 * 400 << 399 << false;
        QTest::newRow("past the lines") << 200 << (1 << 30) << 0 << true;
        QTest::newRow("past the bytes") << 100000 << 15 * 100 << 0 << true;
    }

    void aLogPastItsLimitsDropsItsOldestLines() {
        QFETCH(int, maxLines);
        QFETCH(int, maxBytes);
        QFETCH(int, replies);
        QFETCH(bool, drops);
        LogView* Log = View.get();
        Log->SetLimits({std::size_t(maxLines), std::size_t(maxBytes)});
        QList<qulonglong> Said;
        connect(Log, &LogView::OldestDropped, this, [&Said](qulonglong Total) { Said << Total; });
        const int Count = drops ? 3 * std::min(maxLines, maxBytes / 15) : replies;
        QStringList Written{QString()};
        for (int Line = 0; Line < Count; ++Line) {
            QByteArray Reply = TypicalReply();
            Reply[3] = static_cast<char>(Line % 256);  // each line its own
            Reply[4] = static_cast<char>(Line / 256);
            Log->StartLine();
            Log->AppendBytes(Reply);
            Written << LogText(Reply);
            if (Line == Count - 10) {
                Log->SetCaretPosition({Log->Lines().LineCount() - 1, 3});
                Log->SetCaretPosition({Log->Lines().LineCount() - 1, 8}, true);
            }
        }
        const logview::LogLines& Lines = Log->Lines();
        QVERIFY(Lines.LineCount() <= std::size_t(maxLines));
        QVERIFY(Lines.StoredBytes() <= std::size_t(maxBytes));
        QCOMPARE(Log->toPlainText(), Written.mid(Written.size() - Log->blockCount()).join('\n'));
        QCOMPARE(Lines.CharacterCount(), std::size_t(Log->toPlainText().size()));
        QCOMPARE(Log->DroppedLines() + Lines.LineCount(), std::size_t(Written.size()));
        QCOMPARE(Said.empty(), !drops);
        if (!drops) {
            return;
        }
        QCOMPARE(Said.back(), qulonglong(Log->DroppedLines()));
        QVERIFY(std::is_sorted(Said.begin(), Said.end()));
        QVERIFY2(Said.size() < Count / 10, "lines go in batches, not one an append");
        // The selection still holds the text it was made on.
        const QString Chosen = Log->selectedText();
        QCOMPARE(Chosen, Written[Count - 10 + 1].mid(3, 5));
        // A view scrolled up to read keeps its rows as lines go below them.
        QScrollBar* Bar = Log->verticalScrollBar();
        Bar->setValue(Bar->maximum() - 20);
        const QString Shown = ToText(Lines.LineText(std::size_t(Bar->value())));
        const qulonglong DroppedBefore = Said.back();
        for (int Line = 0; Line < maxLines + maxBytes / 15; ++Line) {
            Log->StartLine();
            Log->AppendBytes(QByteArray("\x07"));
            if (Log->DroppedLines() != DroppedBefore) {
                break;
            }
        }
        QVERIFY(Log->DroppedLines() > DroppedBefore);
        QCOMPARE(ToText(Lines.LineText(std::size_t(Bar->value()))), Shown);
    }

    // Text1's size at 96 dpi shows six rows of the log, as it was drawn: the sixth row's digits
    // stand whole above the bottom edge, whatever leading the face adds.
    void theFormsLogShowsSixRows() {
        if (View->logicalDpiY() != 96) {
            QSKIP("the pixel figures are for 96 dpi");
        }
        Run("reply*6");
        View->verticalScrollBar()->setValue(0);
        const QFontMetrics Metrics(View->font());
        // Digits stand on the baseline with nothing below it, so they are whole as long as the
        // baseline is not below the viewport, even if the rest of the row is cut off.
        const int SixthBaseline = View->CharacterRect({5, 0}).top() + Metrics.ascent();
        QVERIFY2(SixthBaseline <= View->viewport()->height(),
                 qPrintable(QStringLiteral("baseline %1 in a view %2 high, line spacing %3")
                                .arg(SixthBaseline)
                                .arg(View->viewport()->height())
                                .arg(Metrics.lineSpacing())));
    }

    void accessibleText() {
        View->AppendBytes(TypicalReply());
        View->StartLine();
        // Adding bytes and lines does not move the caret, so it must be brought to the new line
        // before typing.
        View->SetCaretPosition(View->Lines().End());
        QTest::keyClicks(View.get(), "ok");
        View->SetCaretPosition({0, 2});
        // Extends from 0.2 to 1.1, a selection across the line break, with the caret at its far
        // end.
        View->SetCaretPosition({1, 1}, true);

        // Qt keeps the interface and hands out a pointer to it, so the test must not delete it.
        QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(View.get());
        QVERIFY(Accessible);
        QCOMPARE(Accessible->role(), QAccessible::EditableText);
        QVERIFY(Accessible->state().multiLine);
        QVERIFY(Accessible->state().editable);
        QAccessibleTextInterface* Text = Accessible->textInterface();
        QVERIFY(Text);
        const QString Whole = View->toPlainText();
        QCOMPARE(Whole, QString("1 3 10 0 85 0 234 0 235 0 236 0 236 72 68 \nok"));
        QCOMPARE(Text->characterCount(), Whole.size());
        QCOMPARE(Text->text(0, Text->characterCount()), Whole);
        QCOMPARE(Accessible->text(QAccessible::Value), Whole);
        // Clients count through the whole text, a line break as one. The reply takes 42 characters
        // and the break is at 42, so position 1.1 is offset 44.
        QCOMPARE(Text->cursorPosition(), int(Whole.indexOf('\n')) + 2);
        QCOMPARE(Text->selectionCount(), 1);
        int Start = -1;
        int End = -1;
        Text->selection(0, &Start, &End);
        QCOMPARE(Whole.mid(Start, End - Start), View->selectedText());
        QCOMPARE(View->selectedText(), QString("3 10 0 85 0 234 0 235 0 236 0 236 72 68 \no"));

        // A client moves the caret and selects: the view follows.
        Text->setCursorPosition(4);
        QCOMPARE(View->CaretPosition(), (LogPosition{0, 4}));
        // Setting the caret alone also drops the selection made before.
        QCOMPARE(Text->selectionCount(), 0);
        // The end is exclusive: 2 to 6 takes characters 2 to 5, "3 10".
        Text->setSelection(0, 2, 6);
        QCOMPARE(View->selectedText(), QString("3 10"));
        QCOMPARE(Text->text(2, 6), QString("3 10"));
        const QRect Character = Text->characterRect(2);
        // The rectangle and the point use the same coordinates, so a point just inside the
        // character's left edge must lead back to its offset.
        QCOMPARE(Text->offsetAtPoint(Character.topLeft() + QPoint(1, Character.height() / 2)), 2);
    }
    void accessibleTextAttributes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");
        const QString Log = "1 3 10 \n\nok";
        // The text has 11 characters. 7 and 8 are line breaks, the second on an empty line; 10 is
        // the last character, 11 the end and 12 past it. For the last three, as for the rest, Qt's
        // own widget decides what is right.
        for (const int Offset : {0, 3, 7, 8, 9, 10, 11, 12, -1, -2}) {
            QTest::addRow("offset %d", Offset) << Log << Offset;
        }
        QTest::newRow("an empty log") << QString() << 0;
        QTest::newRow("the end of a log that ends with a new line") << "1 \n" << 3;
    }

    // Font, size, weight, style, alignment and each range as Qt's own text widget gives them for
    // the same text and font; the colours, which Qt's gives only for a text format of their own,
    // as the log is drawn.
    void accessibleTextAttributes() {
        QFETCH(QString, text);
        QFETCH(int, offset);
        View->InsertAtCaret(text);
        View->SetCaretPosition({0, 2});
        QPlainTextEdit Plain;
        Plain.setFont(View->font());
        Plain.setPlainText(text);
        QTextCursor Caret = Plain.textCursor();
        // QTextCursor refuses a position past the end of the text, so the empty log gets 0 here.
        Caret.setPosition(2 <= text.size() ? 2 : 0);
        Plain.setTextCursor(Caret);

        QAccessibleTextInterface* Ours =
            QAccessible::queryAccessibleInterface(View.get())->textInterface();
        QAccessibleTextInterface* Theirs =
            QAccessible::queryAccessibleInterface(&Plain)->textInterface();
        QVERIFY(Ours && Theirs);
        // -5 is none of the offsets asked for, so a range that only one side fills in shows up as
        // a difference.
        int Start = -5, End = -5, TheirStart = -5, TheirEnd = -5;
        const QString Attributes = Ours->attributes(offset, &Start, &End);
        const QString Expected = Theirs->attributes(offset, &TheirStart, &TheirEnd);
        QCOMPARE(Start, TheirStart);
        QCOMPARE(End, TheirEnd);

        // The attributes come as "name:value;" pairs; skipping empty parts drops what follows the
        // last semicolon.
        QStringList Pairs = Attributes.split(';', Qt::SkipEmptyParts);
        QStringList Colours;
        for (const QString& Name :
             {QStringLiteral("background-color:"), QStringLiteral("color:")}) {
            // Matching from the start of the pair keeps "color:" from finding "background-color:".
            // The colours are collected in this fixed order, whatever order the view gives them
            // in.
            const auto Found = std::find_if(Pairs.begin(), Pairs.end(), [&](const QString& Pair) {
                return Pair.startsWith(Name);
            });
            if (Found != Pairs.end()) {
                // Copied before the erase, which makes the iterator invalid.
                Colours << *Found;
                Pairs.erase(Found);
            }
        }
        // Puts back the semicolon that split() took from the end. With nothing left the result
        // stays empty, not a lone semicolon.
        QCOMPARE(Pairs.isEmpty() ? QString() : Pairs.join(';') + ';', Expected);
        if (Expected.isEmpty()) {
            // Where Qt's widget gives no attributes at all, the log must not report colours on
            // their own either.
            QVERIFY(Colours.isEmpty());
            return;
        }
        // Agreement with Qt is not enough, as both could be wrong alike, so the font is also held
        // to fixed values.
        QVERIFY(Expected.contains(
            QStringLiteral("font-family:\"%1\";font-size:12pt;font-weight:normal;")
                .arg(QString::fromUtf16(ui::WindowFontFamily))));
        const auto Rgb = [](const QColor& Color) {
            return QStringLiteral("rgb(%1,%2,%3)")
                .arg(Color.red())
                .arg(Color.green())
                .arg(Color.blue());
        };
        const QPalette& Colors = View->palette();
        // The active group's colours are expected, background first as collected above.
        QCOMPARE(
            Colours,
            (QStringList{"background-color:" + Rgb(Colors.color(QPalette::Active, QPalette::Base)),
                         "color:" + Rgb(Colors.color(QPalette::Active, QPalette::Text))}));
    }

    // A dark theme, a bold font: the attributes follow what the log is drawn with.
    void accessibleTextAttributesFollowTheLook() {
        View->AppendBytes(TypicalReply());
        QPalette Dark = View->palette();
        Dark.setColor(QPalette::Base, QColor(30, 30, 30));
        Dark.setColor(QPalette::Text, QColor(230, 230, 230));
        View->setPalette(Dark);
        QFont Bold = View->font();
        Bold.setBold(true);
        Bold.setPointSize(15);
        View->setFont(Bold);
        int Start = -1;
        int End = -1;
        const QString Attributes = QAccessible::queryAccessibleInterface(View.get())
                                       ->textInterface()
                                       ->attributes(4, &Start, &End);
        // The log has one look throughout, so the range found from offset 4 covers the whole text.
        QCOMPARE(Start, 0);
        QCOMPARE(End, int(View->toPlainText().size()));
        // The semicolon before "color:" keeps the text colour from being found inside
        // "background-color:".
        for (const char* Expected :
             {"font-size:15pt;", "font-weight:bold;", "background-color:rgb(30,30,30);",
              ";color:rgb(230,230,230);"}) {
            QVERIFY2(Attributes.contains(QLatin1String(Expected)), qPrintable(Attributes));
        }
    }
};

// The application must exist before any widget, and the font substitutes before init() sets the
// window font. Test is declared after App and so is destroyed before it. The exit code is the one
// from qExec(), which is 0 only if nothing failed.
int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
    ui::RegisterFontSubstitutes();
    LogViewTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "log_view_test.moc"

// The form as it opens: its captions, its idle state, its focus and tab order, and its layout in
// twips.

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "logview/log_view.h"
#include "serial/serial_port.h"
#include "ui/fonts.h"
#include "ui/form_fixture.h"

using form_test::FormTest;

// Checks the window before anything has been sent: its texts, its default choices, the path Tab
// takes and the place of its controls. The captions run as a table, one row a control, with
// startsAsDrawn_data supplying the rows and startsAsDrawn looking each control up by object name.
// The other tests reach the controls through Form. Some of them type in the log, select an option
// or move the focus, so they too count on the fixture for a window in its opening state.
class FormStartTest : public FormTest {
    Q_OBJECT

private slots:
    // The control's name serves as the row's name too, so a failure says which control is wrong.
    // It must match the object name exactly, or the lookup finds nothing and the row fails.
    void startsAsDrawn_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        const QList<std::pair<const char*, const char*>> Captions = {{"Frame1", "ComSelect"},
                                                                     {"Option1", "Com1"},
                                                                     {"Option2", "Com2"},
                                                                     {"Frame2", "bpsSelect"},
                                                                     {"Option3", "4800"},
                                                                     {"Option4", "9600"},
                                                                     {"Check1", "发送前清空接收区"},
                                                                     {"Label1", "Address"},
                                                                     {"Text2", "1"},
                                                                     {"Label2", "0"},
                                                                     {"Label3", "0"},
                                                                     {"Label5", "接收数据："},
                                                                     {"Text1", ""},
                                                                     {"Label8", "A相"},
                                                                     {"TextA", ""},
                                                                     {"Label9", "B相"},
                                                                     {"TextB", ""},
                                                                     {"Label10", "C相"},
                                                                     {"TextC", ""},
                                                                     {"Label11", "Max"},
                                                                     {"TextMax", ""},
                                                                     {"Label12", "跳闸"},
                                                                     {"TextTZ", ""},
                                                                     {"Label13", "故障"},
                                                                     {"TextGZ", ""},
                                                                     {"Label14", "超温"},
                                                                     {"TextCW", ""},
                                                                     {"Label15", "风机"},
                                                                     {"TextFJ", ""},
                                                                     {"Command3", "命令发送"},
                                                                     {"Command2", "定时器启动"},
                                                                     {"Command1", "程序结束"}};
        for (const auto& [Control, Text] : Captions) {
            // The table holds UTF-8 bytes, so the Chinese captions need fromUtf8 to become the
            // text the control returns.
            QTest::newRow(Control) << QString(Control) << QString::fromUtf8(Text);
        }
    }

    void startsAsDrawn() {
        QFETCH(QString, control);
        QFETCH(QString, text);
        // The search goes down through all levels, so controls inside a frame are found as well as
        // those directly on the window.
        QObject* Control = Window->findChild<QObject*>(control);
        QVERIFY(Control);
        QString Shown;
        // A group box keeps its caption as a title and the log has its own plain text; neither is
        // reached through a "text" property, so each has its own branch.
        if (auto* Box = qobject_cast<QGroupBox*>(Control)) {
            Shown = Box->title();
        } else if (auto* Edit = qobject_cast<logview::LogView*>(Control)) {
            Shown = Edit->toPlainText();
        } else {
            // Labels, line edits and buttons share this property. A class without it would yield
            // an empty string here, so a new kind of control may need a branch of its own.
            Shown = Control->property("text").toString();
        }
        QCOMPARE(Shown, text);
    }

    void startsIdle() {
        QCOMPARE(Window->windowTitle(), QString("Ardelvane"));
        QVERIFY(!Window->windowIcon().isNull());
        QVERIFY(Form.Option1->isChecked() && !Form.Option2->isChecked());
        QVERIFY(Form.Option3->isChecked() && !Form.Option4->isChecked());
        QVERIFY(!Form.Check1->isChecked());
        // The interval is already set while the timer stands still: 500 ms is what it will use
        // once started.
        QVERIFY(!Form.Timer1->isActive());
        QCOMPARE(Form.Timer1->interval(), 500);
        // Showing the form leaves the port closed and raises no message.
        QVERIFY(!Form.MSComm1->PortOpen());
        QVERIFY(Messages.isEmpty());
        // The log does not wrap: a line wider than the box stays one line and scrolls sideways.
        Form.Text1->AppendText(QString(200, '8'));
        // Counts paragraphs, which wrapping would not change; it is the sideways scroll range on
        // the next line that tells a wrapped log from an unwrapped one.
        QCOMPARE(Form.Text1->blockCount(), 1);
        QVERIFY(Form.Text1->horizontalScrollBar()->maximum() > 0);
        Form.Text1->clear();
        // alignment() returns the vertical flags too, so they are masked off before comparing.
        QCOMPARE(Form.Label8->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

        // Every caption's characters exist in the font the window resolves "宋体" to.
        const QFontMetrics Metrics(Form.Command3->font());
        for (QChar Character :
             QStringLiteral("命令发送定时器启动程序结束跳闸故障超温风机接收数据")) {
            // Stops at the first character the font lacks and names it in the message.
            QVERIFY2(Metrics.inFont(Character), qPrintable(QString("no glyph for ") + Character));
        }
    }

    void focusAndTabOrder() {
        Window->activateWindow();
        // No widget has the application's focus until the window is active, so the focus checks
        // must wait for this.
        QVERIFY(QTest::qWaitForWindowActive(Window.get()));
        QCOMPARE(QApplication::focusWidget(), Form.Text1);
        Click(Form.Option4);  // Tab reaches the selected option of each frame
        // The click may have taken the focus, and the walk has to begin at the log.
        Form.Text1->setFocus();
        // Of the two options in a frame Tab visits the checked one: Option1 by default, Option4
        // after the click above. The log stands at both ends of the list, so the walk must also
        // close into a ring.
        const QList<QWidget*> Order = {
            Form.Text1,   Form.Command3, Form.Command1, Form.TextA,  Form.TextB,  Form.TextC,
            Form.TextMax, Form.TextTZ,   Form.TextGZ,   Form.TextCW, Form.TextFJ, Form.Command2,
            Form.Option1, Form.Option4,  Form.Text2,    Form.Check1, Form.Text1};
        // Starts at 1 because entry 0 already has the focus: 17 entries take 16 presses. Each
        // press goes to the widget reached by the one before, so the first wrong stop ends the
        // test.
        for (qsizetype Index = 1; Index < Order.size(); ++Index) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), Order[Index]);
        }
        QCOMPARE(Form.Text1->toPlainText(), QString());  // Tab moved on, typed nothing
    }

    // At 96 dpi a pixel is 1440 / 96 = 15 twips. QRect::right() is left + width - 1, so the
    // label's edge at (2925 + 480) / 15 = 227 is compared as 226.
    void layoutFollowsTheTwips() {
        if (Window->logicalDpiX() != 96) {
            QSKIP("the pixel figures below are for 96 dpi");
        }
        // 15 twips a pixel: Text1 at 360, 1500 twips, 6885 x 1755.
        QCOMPARE(Form.Text1->geometry(), QRect(24, 100, 459, 117));
        QCOMPARE(Form.Command1->geometry(), QRect(392, 304, 97, 31));
        // geometry() is measured from the parent widget, not from the window or the screen.
        QCOMPARE(Form.Option4->geometry(), QRect(8, 40, 79, 16));
        QCOMPARE(Window->size(), QSize(511, 342));
        // A right-aligned label keeps its right edge however wide its text comes out.
        QCOMPARE(Form.Label12->geometry().right(), (2925 + 480) / 15 - 1);
    }
};

int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
    // Needed before the window resolves its fonts, since the glyph check above depends on what the
    // font name resolves to.
    ui::RegisterFontSubstitutes();
    FormStartTest Test;
    // Records where this source file lies, as QTEST_MAIN would, for Qt Test's search for data
    // files.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&Test, argc, argv);
}

#include "form_start_test.moc"

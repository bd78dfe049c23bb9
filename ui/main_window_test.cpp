/*
 * Drives a real main window from outside, as an operator and a device would, and checks what it
 * shows, sends and reports. Each test gets a fresh window whose two ports lead to
 * pseudo-terminals; the test clicks or types, reads the request from the master end, and then
 * writes reply bytes there itself or lets a Modbus slave answer. Message boxes and the end of the
 * program go to callbacks that record them, so no real dialog has to be dismissed. Since replies,
 * ticks and theme changes arrive through the event loop, tests wait for a counter or a state
 * before they compare the rest.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleHints>
#include <QTest>
#include <QTimer>

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "link/poller.h"
#include "logview/log_view.h"
#include "modbus/reply_check.h"
#include "modbus/status_messages.h"
#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "tests/support/device_side.h"
#include "tests/support/event_counter.h"
#include "tests/support/modbus_slave.h"
#include "ui/fonts.h"
#include "ui/frame_coalescer.h"
#include "ui/main_window.h"

using testing_support::EventCounter;
using testing_support::ModbusSlave;
using testing_support::ReadFromProgram;
using testing_support::ToBytes;
using ui::MainWindow;

namespace {

// The expected texts must match the window's messages character for character. This one and the
// next are raised when the address text changes.
const QString NotANumber = QStringLiteral("输入的不是数据请检查");
const QString OutOfRange = QStringLiteral("输入数据不在范围（1~255）内请检查");
// Raised by the send step, by button or by tick, when the address cannot be used; the change
// messages above are separate.
const QString BadAddress = QStringLiteral("the Address is not a number in(1~255)");
// Raised when the send step cannot open the port.
const QString HardwareFault = QStringLiteral("发现硬件故障，请检查对应的串口存在！");

// The frame is built by the protocol core itself, so comparing with it proves little about the
// core. For that, typicalRequest() and com2At9600ToAddress255() also pin the frames for 1 and 255
// to literal bytes.
QByteArray Request(std::uint8_t Address) {
    modbus::CRCRegister Register;
    const modbus::RequestFrame Frame = modbus::BuildStatusRequest(Address, Register);
    return QByteArray(reinterpret_cast<const char*>(Frame.data()), Frame.size());
}

// A status reply as a device sends it, CRC included.
QByteArray Reply(std::uint8_t Status, std::uint16_t A = 234, std::uint16_t B = 235,
                 std::uint16_t C = 236, std::uint16_t Max = 236) {
    // Address 1, function 3, then a byte count of 10 for five registers; the status is the low
    // byte of the first one. With four more words and the CRC the reply is 3 + 10 + 2 = 15 bytes
    // long.
    std::vector<std::uint8_t> Bytes = {1, 3, 10, 0, Status};
    for (std::uint16_t Word : {A, B, C, Max}) {
        // Registers travel high byte first: 999 goes out as 3, 231.
        Bytes.push_back(Word >> 8);
        Bytes.push_back(Word & 0xFF);
    }
    return ToBytes(modbus::WithCRC(Bytes));
}

// Mirrors how the window logs received bytes: each as a decimal number followed by a blank, the
// last one included.
QString LogText(const QByteArray& Bytes) {
    QString Text;
    for (char Byte : Bytes) {
        // Without the cast a signed char would turn bytes above 127 negative, and 234 would read
        // as -22.
        Text += QString::number(static_cast<std::uint8_t>(Byte)) + ' ';
    }
    return Text;
}

// Tells what the palette says, which need not be what is painted under a style sheet;
// flagsShowInAnyTheme() therefore counts pixels as well.
QColor TextColor(const QLineEdit* Box) {
    return Box->palette().color(QPalette::Text);
}

// The pixels of a widget, drawn as it is on screen, that pass Test.
template <typename PixelTest>
int CountPixels(QWidget* Widget, PixelTest Test) {
    const QImage Image = Widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int Count = 0;
    for (int Y = 0; Y < Image.height(); ++Y) {
        for (int X = 0; X < Image.width(); ++X) {
            Count += Test(Image.pixelColor(X, Y)) ? 1 : 0;
        }
    }
    return Count;
}

// Thin strokes are mostly blended with the background, so red is told by its hue: a pixel at
// least 40 % covered by pure red over white or over a dark grey passes.
int RedPixels(QWidget* Widget) {
    return CountPixels(Widget, [](const QColor& Pixel) {
        // Pure red covering 40 % of a white pixel gives about (255, 153, 153), a difference of
        // 102, which passes. Greys have equal channels, a difference of 0, so plain text in black
        // or light grey does not count.
        return Pixel.red() >= 128 && Pixel.red() - std::max(Pixel.green(), Pixel.blue()) >= 96;
    });
}

// A box's background: its most common colour.
QColor BackgroundOf(QWidget* Widget) {
    // RGB32 has no varying alpha, so equal colours give equal keys in the histogram below.
    const QImage Image = Widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> Seen;
    for (int Y = 0; Y < Image.height(); ++Y) {
        for (int X = 0; X < Image.width(); ++X) {
            ++Seen[Image.pixel(X, Y)];
        }
    }
    // Works because text strokes cover less of a box than its ground does. The widget must have at
    // least one pixel, or there is no entry to dereference; between equally common colours the
    // hash order decides.
    return QColor(std::max_element(Seen.keyValueBegin(), Seen.keyValueEnd(),
                                   [](const auto& Left, const auto& Right) {
                                       return Left.second < Right.second;
                                   })
                      ->first);
}

// Pixels nearer to Colour than to the box's background.
int PixelsNearer(QWidget* Widget, const QColor& Colour) {
    // Counts strokes that are blended with the background too, as long as they lean towards
    // Colour. With text 230 on ground 30, a grey of 131 is 297 from the text and 303 from the
    // ground and counts; 130 is 300 from both and does not, because the comparison is strict.
    const QColor Background = BackgroundOf(Widget);
    const auto Distance = [](const QColor& One, const QColor& Other) {
        return std::abs(One.red() - Other.red()) + std::abs(One.green() - Other.green()) +
               std::abs(One.blue() - Other.blue());
    };
    return CountPixels(Widget, [&](const QColor& Pixel) {
        return Distance(Pixel, Colour) < Distance(Pixel, Background);
    });
}

// These two colours reappear in hex in DarkStyleSheet (230 is e6, 30 is 1e). Keep them in step,
// since the theme test expects LightText from the palette and from the style sheet alike.
const QColor LightText(230, 230, 230);
const QColor DarkBase(30, 30, 30);

QPalette DarkPalette() {
    QPalette Dark;
    // Window and buttons get a grey lighter than the text boxes' base, so a flag box drawn on the
    // window's ground instead of the readings' ground can be told apart.
    for (QPalette::ColorRole Role : {QPalette::Window, QPalette::Button}) {
        Dark.setColor(Role, QColor(45, 45, 45));
    }
    for (QPalette::ColorRole Role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        Dark.setColor(Role, LightText);
    }
    Dark.setColor(QPalette::Base, DarkBase);
    return Dark;
}

// Gives text boxes their own ground through the more specific QLineEdit rule, matching what
// DarkPalette() does with the Base role.
const QString DarkStyleSheet = QStringLiteral(
    "QWidget { color: #e6e6e6; background-color: #2d2d2d; }"
    " QLineEdit { background-color: #1e1e1e; }");

}  // namespace

// Run by QTest::qExec(): each private slot is a test, called between init() and cleanup(), and a
// slot ending in _data supplies the rows for the test it is named after. A new test belongs under
// the private slots; helpers stay out of there, or they would be run as tests.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // The master ends belong to the test, which plays the device; the window opens the other ends
    // by path as its ports 1 and 2.
    std::unique_ptr<serial::PseudoTerminal> Cable1;
    std::unique_ptr<serial::PseudoTerminal> Cable2;
    std::unique_ptr<MainWindow> Window;
    // Texts of the message boxes in the order they were raised. The default presenter set in
    // init() appends to it, and so do the presenters that some tests install in its place.
    QStringList Messages;
    // Set by the callback that replaces the real end of the program, so that the exit button can
    // be pressed without ending the test run.
    bool Ended = false;

    void Click(QAbstractButton* Button) { QTest::mouseClick(Button, Qt::LeftButton); }

    // Sets the address text as an operator would leave it, forgetting the messages it raised.
    void SetAddress(const QString& Text) {
        // Setting the text runs the window's check of the address, which may report a message at
        // once; clearing afterwards leaves the list empty for what the test does next.
        Window->Text2->setText(Text);
        Messages.clear();
    }

    // Takes the 8 request bytes off the line, so a later read starts with the next request. No
    // reply is sent. A failed comparison returns from this helper alone: the calling test is
    // marked as failed but carries on.
    void SendAndExpectRequest(int Fd, std::uint8_t Address) {
        Click(Window->Command3);
        QCOMPARE(ReadFromProgram(Fd, 8), Request(Address));
    }

private slots:
    void init() {
        Cable1 = std::make_unique<serial::PseudoTerminal>();
        Cable2 = std::make_unique<serial::PseudoTerminal>();
        Window = std::make_unique<MainWindow>();
        // The paths have to be in place before the first send step, because that is when the
        // window opens its port; until then the port stays closed.
        Window->MSComm1->Ports().Map(1, Cable1->DevicePath());
        Window->MSComm1->Ports().Map(2, Cable2->DevicePath());
        Messages.clear();
        Ended = false;
        // Records and returns at once, where a real box would wait for the operator. The title is
        // checked here for each message, so single tests need to compare the text alone.
        Window->SetMessagePresenter([this](QWidget*, const QString& Title, const QString& Text) {
            QCOMPARE(Title, QString("Ardelvane"));
            Messages << Text;
        });
        Window->SetProgramEnd([this] { Ended = true; });
        Window->show();
        // Focus, painting and pixel tests depend on a window that is really on screen, so no test
        // starts before it is.
        QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    }

    void cleanup() {
        // The window goes first while its cables still exist; closing a master end under an open
        // port would make the window see a vanished device. Its callbacks also point back into
        // this object.
        Window.reset();
        Cable1.reset();
        Cable2.reset();
        // Undoes the locale that germanOperator() sets. Done here, it also happens when that test
        // stops early on a failed comparison.
        QLocale::setDefault(QLocale::system());
    }

    void startsAsDrawn_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        // Pairs of object name and starting text. The names are those the window gives its
        // children, since the test looks each control up by name.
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
        // Each control becomes a row named after itself, so a failure names the control. The
        // captions are UTF-8 bytes and must be decoded as such.
        for (const auto& [Control, Text] : Captions) {
            QTest::newRow(Control) << QString(Control) << QString::fromUtf8(Text);
        }
    }

    void startsAsDrawn() {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QObject* Control = Window->findChild<QObject*>(control);
        QVERIFY(Control);
        QString Shown;
        // A group box keeps its caption as a title and the log is read as plain text. Labels,
        // buttons and line edits share a "text" property, so one generic read serves them.
        if (auto* Box = qobject_cast<QGroupBox*>(Control)) {
            Shown = Box->title();
        } else if (auto* Edit = qobject_cast<logview::LogView*>(Control)) {
            Shown = Edit->toPlainText();
        } else {
            Shown = Control->property("text").toString();
        }
        QCOMPARE(Shown, text);
    }

    // A log past its limits says once, on standard error and in its tooltip, that its oldest
    // lines go; the form's receive display is the same for every reply.
    void aLogPastItsLimitsSaysSoOnce() {
        // The second limit is put far out of reach, which leaves the limit of 50 lines to take
        // effect.
        Window->Text1->SetLimits({50, std::size_t(1) << 30});
        // A Qt message handler is a plain function pointer, so its lambda can capture nothing and
        // has to write to a static list. The list outlives the call, hence the clearing.
        static QStringList Said;
        Said.clear();
        const QtMessageHandler Before = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& Text) { Said << Text; });
        // 500 lines against a limit of 50 pass the limit again and again, yet the notice below may
        // appear just once.
        for (int Line = 0; Line < 500; ++Line) {
            Window->Text1->StartLine();
            Window->ShowReceivedBytes(Reply(85));
        }
        // Put back before the first comparison, because a failing one returns at once and would
        // leave the handler installed for later tests.
        qInstallMessageHandler(Before);
        QCOMPARE(Said.filter("older lines are dropped").size(), 1);
        QVERIFY2(Window->Text1->toolTip().contains("keeps its newest 50 lines"),
                 qPrintable(Window->Text1->toolTip()));
        QVERIFY(Window->Text1->blockCount() <= 50);
        // The reply counter goes on counting although the log has dropped most of the replies.
        QCOMPARE(Window->Label3->text(), QString("500"));
        QVERIFY(Window->Text1->toPlainText().endsWith("\n" + LogText(Reply(85))));
    }

    void startsIdle() {
        QCOMPARE(Window->windowTitle(), QString("Ardelvane"));
        QVERIFY(!Window->windowIcon().isNull());
        QVERIFY(Window->Option1->isChecked() && !Window->Option2->isChecked());
        QVERIFY(Window->Option3->isChecked() && !Window->Option4->isChecked());
        QVERIFY(!Window->Check1->isChecked());
        QVERIFY(!Window->Timer1->isActive());
        // Milliseconds. The waits of 700 in the polling tests are chosen against this: they
        // outlast one interval, so a timer still running would show itself.
        QCOMPARE(Window->Timer1->interval(), 500);
        QVERIFY(!Window->MSComm1->PortOpen());
        QVERIFY(Messages.isEmpty());
        // The log does not wrap: a line wider than the box stays one line and scrolls sideways.
        Window->Text1->AppendText(QString(200, '8'));
        // The count of text blocks would stay 1 even with wrapping, so the scroll range on the
        // next line is what shows that the long line runs past the edge.
        QCOMPARE(Window->Text1->blockCount(), 1);
        QVERIFY(Window->Text1->horizontalScrollBar()->maximum() > 0);
        Window->Text1->clear();
        QCOMPARE(Window->Label8->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

        // Every caption's characters exist in the font the window resolves "宋体" to.
        const QFontMetrics Metrics(Window->Command3->font());
        // A missing glyph would be drawn as a box or from another font; asking the metrics finds
        // it without looking at pixels.
        for (QChar Character :
             QStringLiteral("命令发送定时器启动程序结束跳闸故障超温风机接收数据")) {
            QVERIFY2(Metrics.inFont(Character), qPrintable(QString("no glyph for ") + Character));
        }
    }

    void focusAndTabOrder() {
        // Focus exists only in the active window; without activation focusWidget() would return
        // null and the key presses below would have no target.
        Window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Window.get()));
        QCOMPARE(QApplication::focusWidget(), Window->Text1);
        Click(Window->Option4);  // Tab reaches the selected option of each frame
        // The click moved the focus to the option, so the walk is brought back to its starting
        // point.
        Window->Text1->setFocus();
        // Starts and ends at Text1, which proves that the order is a closed ring. Option2 and
        // Option3 are absent because they are not the selected options of their frames.
        const QList<QWidget*> Order = {
            Window->Text1,  Window->Command3, Window->Command1, Window->TextA,   Window->TextB,
            Window->TextC,  Window->TextMax,  Window->TextTZ,   Window->TextGZ,  Window->TextCW,
            Window->TextFJ, Window->Command2, Window->Option1,  Window->Option4, Window->Text2,
            Window->Check1, Window->Text1};
        // Starts at 1 because entry 0 already has the focus: 17 entries take 16 presses.
        for (qsizetype Index = 1; Index < Order.size(); ++Index) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), Order[Index]);
        }
        QCOMPARE(Window->Text1->toPlainText(), QString());  // Tab moved on, typed nothing
    }

    void layoutFollowsTheTwips() {
        if (Window->logicalDpiX() != 96) {
            QSKIP("the pixel figures below are for 96 dpi");
        }
        // 15 twips a pixel: Text1 at 360, 1500 twips, 6885 x 1755.
        QCOMPARE(Window->Text1->geometry(), QRect(24, 100, 459, 117));
        QCOMPARE(Window->Command1->geometry(), QRect(392, 304, 97, 31));
        QCOMPARE(Window->Option4->geometry(), QRect(8, 40, 79, 16));
        QCOMPARE(Window->size(), QSize(511, 342));
        // A right-aligned label keeps its right edge however wide its text comes out.
        QCOMPARE(Window->Label12->geometry().right(), (2925 + 480) / 15 - 1);
    }

    void typicalRequest() {
        // The slave answers as address 1 with five register values. Status 85 is 64 + 16 + 4 + 1,
        // which turns on all four flags at once.
        ModbusSlave Slave(Cable1->MasterFd(), 1, {85, 234, 235, 236, 236});
        Click(Window->Command3);
        QTRY_COMPARE(Window->Label3->text(), QString("1"));

        const auto Requests = Slave.Requests();
        QCOMPARE(Requests.size(), std::size_t(1));
        QCOMPARE(ToBytes(Requests[0].Frame), Request(1));
        // Address 1, function 3, start 0, count 5, then the CRC with its low byte first: 133 here
        // is the CRCLo and 201 the CRCHi checked at the end.
        QCOMPARE(Requests[0].Frame, (std::vector<std::uint8_t>{1, 3, 0, 0, 0, 5, 133, 201}));
        // The speed the line was really set to, not the option's caption; 4800 is selected from
        // the start.
        QCOMPARE(Requests[0].Speed, unsigned(B4800));

        // The send step begins a new line even in an empty log, so the first reply stands on the
        // second line.
        QCOMPARE(Window->Text1->toPlainText(), "\n" + LogText(Reply(85)));
        const QString Point = QLocale().decimalPoint();
        // Readings arrive in tenths: 234 is shown as 23.4, with the decimal sign of the current
        // locale.
        QCOMPARE(Window->TextA->text(), "23" + Point + "4");
        QCOMPARE(Window->TextB->text(), "23" + Point + "5");
        QCOMPARE(Window->TextC->text(), "23" + Point + "6");
        QCOMPARE(Window->TextMax->text(), "23" + Point + "6");
        QCOMPARE(Window->TextTZ->text(), QString("跳闸"));
        QCOMPARE(Window->TextGZ->text(), QString("故障"));
        QCOMPARE(Window->TextCW->text(), QString("超温"));
        QCOMPARE(Window->TextFJ->text(), QString("启动"));
        for (QLineEdit* Box : {Window->TextTZ, Window->TextGZ, Window->TextCW, Window->TextFJ}) {
            QCOMPARE(TextColor(Box), QColor(Qt::red));
        }
        QVERIFY(Window->MSComm1->PortOpen());
        QVERIFY(Messages.isEmpty());
        QCOMPARE(Window->Exchange()->RequestCRC().CRCHi, 201);
        QCOMPARE(Window->Exchange()->RequestCRC().CRCLo, 133);
    }

    void com2At9600ToAddress255() {
        // libmodbus will not serve 248..255, the range the standard reserves, so the device side
        // is played by hand here.
        Click(Window->Option2);
        Click(Window->Option4);
        SetAddress("255");
        // Reading from the second cable also proves that the option chose the port: a request sent
        // on port 1 would not arrive here.
        SendAndExpectRequest(Cable2->MasterFd(), 255);
        QCOMPARE(Request(255), ToBytes({255, 3, 0, 0, 0, 5, 144, 23}));
        // The two ends of a pseudo-terminal share their line settings, so the master end can tell
        // which speed the window chose.
        termios Line{};
        QCOMPARE(tcgetattr(Cable2->MasterFd(), &Line), 0);
        QCOMPARE(cfgetospeed(&Line), speed_t(B9600));

        // Edge values for the display: 5 is below one and needs a leading zero, 0 and 1000 are
        // whole and get no decimals, and 65535 would be negative if the word were read as signed.
        QByteArray Answer = Reply(0, 5, 0, 65535, 1000);
        // Reply() writes address 1. Patched after the CRC was computed, the frame no longer
        // matches its CRC, which does not matter here because the window shows a reply without
        // judging it, as foreignReplyIsShownLikeAGoodOne() pins down.
        Answer[0] = char(255);
        QVERIFY(testing_support::WriteToProgram(Cable2->MasterFd(), Answer));
        QTRY_COMPARE(Window->Label3->text(), QString("1"));
        const QString Point = QLocale().decimalPoint();
        QCOMPARE(Window->TextA->text(), "0" + Point + "5");
        QCOMPARE(Window->TextB->text(), QString("0"));
        QCOMPARE(Window->TextC->text(), "6553" + Point + "5");
        QCOMPARE(Window->TextMax->text(), QString("100"));
        QCOMPARE(Window->Text1->toPlainText(), "\n" + LogText(Answer));
    }

    // One row for each way the form treats an address; the protocol core's own table holds the
    // values (rounding, ranges, what counts as a number).
    void addressTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("changeMessage");  // empty: the change passes silently
        QTest::addColumn<int>("sentTo");             // 0: the send step refuses
        QTest::newRow("blanks around 7") << " 7 "
                                         << "" << 7;
        // Plain rounding would give 3. germanOperator() covers the other direction, where 1,5
        // becomes 2.
        QTest::newRow("rounded half to even") << "2.5"
                                              << "" << 2;
        // Past the range whether taken as it stands or rounded to 256.
        QTest::newRow("out of range") << "255.5" << OutOfRange << 0;
        QTest::newRow("letters") << "abc" << NotANumber << 0;
        QTest::newRow("empty") << "" << NotANumber << 0;
    }

    void addressTexts() {
        QFETCH(QString, text);
        QFETCH(QString, changeMessage);
        QFETCH(int, sentTo);
        SetAddress("77");

        Window->Text2->setText(text);
        // Exactly one message per bad change; a second check triggered by the selection or the
        // focus would make the list longer.
        QCOMPARE(Messages, changeMessage.isEmpty() ? QStringList() : QStringList{changeMessage});
        QCOMPARE(Window->Text2->text(), text);  // warned about, never changed
        if (!changeMessage.isEmpty()) {
            // The window marks up to three characters from the start: 255 of "255.5", the whole of
            // "abc". In an empty box nothing can be selected, and Qt then reports a selection
            // start of -1.
            QCOMPARE(Window->Text2->selectedText(), text.left(3));
            QCOMPARE(Window->Text2->selectionStart(), text.isEmpty() ? -1 : 0);
        }

        // Drops the message of the change, so that what follows can come from the send step alone.
        Messages.clear();
        Click(Window->Command3);
        if (sentTo != 0) {
            QCOMPARE(ReadFromProgram(Cable1->MasterFd(), 8), Request(sentTo));
            QVERIFY(Messages.isEmpty());
        } else {
            // The send step checks the address again with its own message, independent of the
            // warning at the change.
            QCOMPARE(Messages, QStringList{BadAddress});
            // The port was reopened all the same, and nothing went out: the next good request
            // is the first thing on the line.
            QVERIFY(Window->MSComm1->PortOpen());
            SetAddress("77");
            SendAndExpectRequest(Cable1->MasterFd(), 77);
        }
    }

    void typingIntoTheAddressBox() {
        Window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Window.get()));
        Window->Text2->setFocus();
        // Puts the cursor behind the starting text "1" without selecting it, so that one Backspace
        // empties the box.
        Window->Text2->end(false);
        QTest::keyClick(Window->Text2, Qt::Key_Backspace);
        QCOMPARE(Messages, QStringList{NotANumber});
        QCOMPARE(Window->Text2->text(), QString());
        QCOMPARE(QApplication::focusWidget(), Window->Text2);

        Messages.clear();
        // 2, 25 and 255 are each valid on the way, so typing an address key by key must raise
        // nothing.
        QTest::keyClicks(Window->Text2, "255");
        QVERIFY(Messages.isEmpty());
        QTest::keyClick(Window->Text2, Qt::Key_0);
        QCOMPARE(Messages, QStringList{OutOfRange});
        QCOMPARE(Window->Text2->text(), QString("2550"));
        // The fourth digit takes the address out of range, and three of the four characters are
        // marked, not the whole text.
        QCOMPARE(Window->Text2->selectedText(), QString("255"));
        QCOMPARE(QApplication::focusWidget(), Window->Text2);
    }

    void germanOperator() {
        // The window already exists at this point, so it has to ask for the locale when it reads
        // or writes a number, not when it is built.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ModbusSlave Slave(Cable1->MasterFd(), 2, {0, 234, 230, 5, 0});
        // The comma is the decimal sign here. 1.5 rounds to the even 2, which is why the slave
        // serves address 2.
        SetAddress("1,5");
        QVERIFY(Messages.isEmpty());
        Click(Window->Command3);
        QTRY_COMPARE(Window->Label3->text(), QString("1"));
        QCOMPARE(Slave.Requests().at(0).Frame[0], 2);
        QCOMPARE(Window->TextA->text(), QString("23,4"));
        QCOMPARE(Window->TextB->text(), QString("23"));
        QCOMPARE(Window->TextC->text(), QString("0,5"));
        QCOMPARE(Window->TextMax->text(), QString("0"));
    }

    void logGainsALinePerSendOrIsCleared() {
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        SetAddress("x");
        Click(Window->Command3);
        QCOMPARE(Messages, QStringList{BadAddress});
        // Two sends without a reply and one refused send each began a line: the line starts before
        // the address is checked.
        QCOMPARE(Window->Text1->toPlainText(), QString("\n\n\n"));

        SetAddress("1");
        Window->Check1->setChecked(true);
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        // With the box ticked the send step clears the log instead of beginning a line, so the
        // next reply starts at the very top, without a leading line break.
        QCOMPARE(Window->Text1->toPlainText(), QString());
        QVERIFY(testing_support::WriteToProgram(Cable1->MasterFd(), Reply(0)));
        QTRY_COMPARE(Window->Label3->text(), QString("1"));
        QCOMPARE(Window->Text1->toPlainText(), LogText(Reply(0)));
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        QCOMPARE(Window->Text1->toPlainText(), QString());
    }

    void replyInTwoPieces() {
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        const QByteArray Whole = Reply(85);
        // 8 of 15 bytes are not enough for a receive event, so they must wait in the port's
        // buffer.
        QVERIFY(testing_support::WriteToProgram(Cable1->MasterFd(), Whole.left(8)));
        QTRY_COMPARE(Window->MSComm1->InBufferCount(), 8);
        // Checked only after the 8 bytes have reached the buffer; earlier, an unchanged counter
        // would prove nothing.
        QCOMPARE(Window->Label3->text(), QString("0"));
        QCOMPARE(Window->Text1->toPlainText(), QString("\n"));

        QVERIFY(testing_support::WriteToProgram(Cable1->MasterFd(), Whole.mid(8)));
        QTRY_COMPARE(Window->Label3->text(), QString("1"));
        // The event hands over both pieces as one reply, in one stretch of log text.
        QCOMPARE(Window->Text1->toPlainText(), "\n" + LogText(Whole));
        QCOMPARE(Window->TextTZ->text(), QString("跳闸"));
    }

    void twoRepliesTogether() {
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        // Written before the window's event loop looks at the port: one read of all 30.
        const QByteArray Both = Reply(85, 111) + Reply(0, 999);
        QVERIFY(testing_support::WriteToProgram(Cable1->MasterFd(), Both));
        // The counter counts reads, not replies, so two replies in one read add 1.
        QTRY_COMPARE(Window->Label3->text(), QString("1"));
        QCOMPARE(Window->Text1->toPlainText(), "\n" + LogText(Both));
        // The log gets the 30 bytes, but the boxes show the first reply: 111 gives 11.1 where the
        // second would have given 99.9, and the fan flag comes from status 85, not from 0.
        QCOMPARE(Window->TextA->text(), QString("11") + QLocale().decimalPoint() + "1");
        QCOMPARE(Window->TextFJ->text(), QString("启动"));
    }

    // The operator selects a reading to copy it while polling goes on: a reply with the same
    // value leaves the box and its selection alone, a new value replaces both.
    void aReadingKeepsItsSelectionWhileItsValueStays() {
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        QVERIFY(testing_support::WriteToProgram(Cable1->MasterFd(), Reply(85, 111)));
        QTRY_COMPARE(Window->Label3->text(), QString("1"));
        // One reading and one flag are selected, because both kinds of box have to leave an
        // unchanged text alone.
        Window->TextA->selectAll();
        Window->TextTZ->selectAll();
        const QString Reading = Window->TextA->text();

        SendAndExpectRequest(Cable1->MasterFd(), 1);
        QVERIFY(testing_support::WriteToProgram(Cable1->MasterFd(), Reply(85, 111)));
        QTRY_COMPARE(Window->Label3->text(), QString("2"));
        // Waiting for the second reply first is what gives this meaning: the reply has been
        // handled and the selection is still there.
        QCOMPARE(Window->TextA->selectedText(), Reading);
        QCOMPARE(Window->TextTZ->selectedText(), Window->TextTZ->text());

        SendAndExpectRequest(Cable1->MasterFd(), 1);
        // Status 0 and 112 change the flag and the reading together, so both selections must go.
        QVERIFY(testing_support::WriteToProgram(Cable1->MasterFd(), Reply(0, 112)));
        QTRY_COMPARE(Window->Label3->text(), QString("3"));
        QCOMPARE(Window->TextA->text(), QString("11") + QLocale().decimalPoint() + "2");
        QVERIFY(!Window->TextA->hasSelectedText());
        QVERIFY(!Window->TextTZ->hasSelectedText());
    }

    void foreignReplyIsShownLikeAGoodOne() {
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        QByteArray Foreign = Reply(16, 400);
        // Overwrites the address, the function, the byte count and both CRC bytes. The status and
        // the readings stay, and those are what the window displays.
        Foreign[0] = 9, Foreign[1] = 4, Foreign[2] = 99, Foreign[13] = 0, Foreign[14] = 0;
        QVERIFY(testing_support::WriteToProgram(Cable1->MasterFd(), Foreign));
        QTRY_COMPARE(Window->Label3->text(), QString("1"));
        QCOMPARE(Window->TextA->text(), QString("40"));
        QCOMPARE(Window->TextGZ->text(), QString("故障"));
    }

    void shortReadChangesOnlyTheLog() {
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        QVERIFY(testing_support::WriteToProgram(Cable1->MasterFd(), Reply(85)));
        QTRY_COMPARE(Window->Label3->text(), QString("1"));
        // Remembered so that the short reads below can be shown to leave the box as it was; 999
        // would have read 99.9.
        const QString Shown = Window->TextA->text();

        // On the line, fewer than 15 bytes raise no receive event: they wait, unread and unlogged,
        // until the next send step throws them away.
        QVERIFY(testing_support::WriteToProgram(Cable1->MasterFd(), Reply(0, 999).left(5)));
        // The port's buffer fills in the same turn of the event loop that raises its events.
        QTRY_COMPARE(Window->MSComm1->InBufferCount(), 5);
        QCOMPARE(Window->Label3->text(), QString("1"));
        QCOMPARE(Window->Text1->toPlainText(), "\n" + LogText(Reply(85)));

        // A read of fewer than 15 bytes, or of none, counts and logs and nothing more.
        Window->ShowReceivedBytes(Reply(0, 999).left(5));
        QCOMPARE(Window->Label3->text(), QString("2"));
        Window->ShowReceivedBytes({});
        QCOMPARE(Window->Label3->text(), QString("3"));
        // The five bytes continue the line of the earlier reply, because no send step came between
        // them to begin a new one. The empty read adds no text.
        QCOMPARE(Window->Text1->toPlainText(), "\n" + LogText(Reply(85)) + "1 3 10 0 0 ");
        QCOMPARE(Window->TextA->text(), Shown);
        QCOMPARE(Window->TextTZ->text(), QString("跳闸"));
    }

    // Every box in both of its states, and the boxes apart from each other; the core's table
    // holds the status bytes.
    void statusBoxes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("trip");
        QTest::addColumn<bool>("fault");
        QTest::addColumn<bool>("overTemp");
        QTest::addColumn<bool>("fan");
        QTest::newRow("0") << 0 << false << false << false << false;
        // 63 sets the six lower bits: fault, over-temperature and fan are on while the trip flag,
        // held in the upper two, stays off.
        QTest::newRow("63") << 63 << false << true << true << true;
        QTest::newRow("255") << 255 << true << true << true << true;
    }

    void statusBoxes() {
        QFETCH(int, status);
        QFETCH(bool, trip);
        QFETCH(bool, fault);
        QFETCH(bool, overTemp);
        QFETCH(bool, fan);
        // The opposite reply first, so that every box has to change.
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        // The operator ~ works on int, so the cast cuts the result back to one byte: 0 gives 255,
        // 63 gives 192 and 255 gives 0. 192 trips and nothing else, the exact reverse of the row
        // for 63.
        QVERIFY(testing_support::WriteToProgram(Cable1->MasterFd(),
                                                Reply(static_cast<std::uint8_t>(~status))));
        QTRY_COMPARE(Window->Label3->text(), QString("1"));
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        QVERIFY(testing_support::WriteToProgram(Cable1->MasterFd(),
                                                Reply(static_cast<std::uint8_t>(status))));
        QTRY_COMPARE(Window->Label3->text(), QString("2"));

        const struct {
            QLineEdit* Box;
            bool Active;
            const char* On;
            const char* Off;
        } Boxes[] = {{Window->TextTZ, trip, "跳闸", "不跳闸"},
                     {Window->TextGZ, fault, "故障", "不故障"},
                     {Window->TextCW, overTemp, "超温", "不超温"},
                     {Window->TextFJ, fan, "启动", "未启动"}};
        for (const auto& Expected : Boxes) {
            QCOMPARE(Expected.Box->text(),
                     QString::fromUtf8(Expected.Active ? Expected.On : Expected.Off));
            // Black is the plain text colour of the light theme this test expects;
            // flagsShowInAnyTheme() covers the others.
            QCOMPARE(TextColor(Expected.Box),
                     Expected.Active ? QColor(Qt::red) : QColor(Qt::black));
        }
    }

    void flagsShowInAnyTheme_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("afterTheFirstReply");  // the theme changes while flags show
        QTest::addColumn<QColor>("plainText");         // what the theme gives every text box
        // The theme column is read by ApplyTheme() by its exact text, beginning and end, so these
        // strings are switches and not just labels. "light" matches none of them and leaves the
        // application as it started.
        QTest::newRow("light") << "light" << false << QColor(Qt::black);
        QTest::newRow("dark palette") << "dark palette" << false << LightText;
        QTest::newRow("dark palette, later") << "dark palette" << true << LightText;
        QTest::newRow("dark palette, Windows style")
            << "dark palette, Windows style" << false << LightText;
        QTest::newRow("dark style sheet") << "dark style sheet" << false << LightText;
        QTest::newRow("dark style sheet, later") << "dark style sheet" << true << LightText;
        QTest::newRow("dark style sheet on the window")
            << "dark style sheet on the window" << false << LightText;
    }

    // An inactive flag is written like every other text box of the theme; an active one is red
    // whatever the theme, its style sheets included. Judged on the pixels drawn, since a style
    // sheet's colour wins over the palette when the box is painted.
    void flagsShowInAnyTheme() {
        QFETCH(QString, theme);
        QFETCH(bool, afterTheFirstReply);
        QFETCH(QColor, plainText);
        const QPalette Palette = QApplication::palette();
        const QString Style = QApplication::style()->name();
        // Style, palette and style sheet belong to the whole application. The guard puts them back
        // on every way out, including the early return of a failed check, so later tests do not
        // inherit a dark theme.
        const auto Restore = qScopeGuard([&] {
            qApp->setStyleSheet(QString());
            Window->setStyleSheet(QString());
            QApplication::setStyle(Style);
            QApplication::setPalette(Palette);
        });
        const auto ApplyTheme = [&] {
            if (theme.startsWith("dark palette")) {
                if (theme.endsWith("Windows style")) {
                    QApplication::setStyle("Windows");
                }
                QApplication::setPalette(DarkPalette());
            } else if (theme == "dark style sheet") {
                qApp->setStyleSheet(DarkStyleSheet);
            } else if (theme == "dark style sheet on the window") {
                Window->setStyleSheet(DarkStyleSheet);
            }
        };
        // TripAndHeat says which pair of flags is on; the other pair must then be off. A failed
        // comparison leaves the lambda alone, so the caller has to ask whether the test has
        // failed.
        const auto Check = [&](bool TripAndHeat, const char* When) {
            QTRY_COMPARE(TextColor(Window->TextA), plainText);  // the theme took hold
            const struct {
                QLineEdit* Box;
                bool Active;
            } Boxes[] = {{Window->TextTZ, TripAndHeat},
                         {Window->TextGZ, !TripAndHeat},
                         {Window->TextCW, TripAndHeat},
                         {Window->TextFJ, !TripAndHeat}};
            for (const auto& Flag : Boxes) {
                const QString What = QStringLiteral("%1 \"%2\" %3")
                                         .arg(Flag.Box->objectName(), Flag.Box->text(), When);
                // On the ground of the readings beside it, as large as they are written.
                QTRY_COMPARE(BackgroundOf(Flag.Box), BackgroundOf(Window->TextA));
                QCOMPARE(QFontInfo(Flag.Box->font()).pixelSize(),
                         QFontInfo(Window->TextA->font()).pixelSize());
                QCOMPARE(Flag.Box->font().family(), Window->TextA->font().family());
                const int Red = RedPixels(Flag.Box);
                if (Flag.Active) {
                    // The palette must say red as well as the pixels, so that code reading either
                    // gets the same answer.
                    QCOMPARE(TextColor(Flag.Box), QColor(Qt::red));
                    // A floor of 20 pixels lets a few strokes pass in any font but rejects a stray
                    // coloured pixel.
                    QVERIFY2(Red >= 20, qPrintable(What + ": red pixels " + QString::number(Red)));
                } else {
                    QCOMPARE(TextColor(Flag.Box), plainText);
                    QVERIFY2(Red == 0, qPrintable(What + ": red pixels " + QString::number(Red)));
                    // No red is not enough: text in the colour of its ground would pass that too,
                    // so the text must also be visible in the theme's own colour.
                    const int Plain = PixelsNearer(Flag.Box, plainText);
                    QVERIFY2(Plain >= 20,
                             qPrintable(What + ": text pixels " + QString::number(Plain)));
                }
            }
        };

        // Flags must come out right both when the theme is there first and when it changes under
        // flags already drawn.
        if (!afterTheFirstReply) {
            ApplyTheme();
        }
        Window->ShowReceivedBytes(Reply(64 | 4));  // tripped and over-temperature
        if (afterTheFirstReply) {
            ApplyTheme();
        }
        Check(true, "first");
        // Going on after a failure would add further messages that stem from the first.
        if (QTest::currentTestFailed()) {
            return;
        }
        // Reverses each flag: the red ones must find back to the theme's colour, and the plain
        // ones must turn red.
        Window->ShowReceivedBytes(Reply(16 | 3));  // fault and fan
        Check(false, "then");
    }

    void pollingOnAndOff() {
        ModbusSlave Slave(Cable1->MasterFd(), 1, {0, 1, 2, 3, 3});
        Click(Window->Command2);
        QCOMPARE(Window->Command2->text(), QString("定时器停止"));
        QVERIFY(Window->Timer1->isActive());
        // Three ticks take about 1.5 seconds; the long limit is room for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(Slave.RequestCount() >= 3, 10000);
        QTRY_VERIFY(Window->Label3->text().toInt() >= 3);
        Click(Window->Command2);
        QCOMPARE(Window->Command2->text(), QString("定时器启动"));
        QVERIFY(!Window->Timer1->isActive());

        // Read after polling was stopped, so the number can serve as a fixed reference for the
        // rest of the test.
        const int Ticks = Window->Label2->text().toInt();
        QVERIFY(Ticks >= 3);
        // Waits, because the slave may still be taking the last request off the line when the
        // button stops the timer.
        QTRY_COMPARE(Slave.RequestCount(), std::size_t(Ticks));
        // One line per tick (the first starts on the empty log's second line).
        QCOMPARE(Window->Text1->toPlainText().count('\n'), Ticks);
        QTest::qWait(700);
        QCOMPARE(Window->Label2->text().toInt(), Ticks);
        QVERIFY(Window->MSComm1->PortOpen());  // stopping polling leaves the port as it was

        Click(Window->Command3);  // a button send is no tick
        QTRY_COMPARE(Slave.RequestCount(), std::size_t(Ticks + 1));
        QCOMPARE(Window->Label2->text().toInt(), Ticks);
    }

    void ticksWhileAMessageIsOpen() {
        // With an unusable address each tick ends in a message box, which is how ticks and open
        // boxes are made to meet.
        SetAddress("abc");
        int Open = 0;
        int MostOpen = 0;
        QStringList TickCountAtEachBox;
        Window->SetMessagePresenter([&](QWidget*, const QString&, const QString& Text) {
            // Counts boxes open at the same time. A tick that raised a second box within the first
            // would call this again before Open is lowered, and MostOpen would reach 2.
            ++Open;
            MostOpen = std::max(MostOpen, Open);
            Messages << Text;
            TickCountAtEachBox << Window->Label2->text();
            if (Messages.size() == 1) {
                // Runs the event loop as a modal box would, so due ticks really get their chance.
                // Just the first box waits; the later ones close at once.
                QTest::qWait(1300);  // the operator reads; two or three ticks fall due
            }
            --Open;
        });
        Click(Window->Command2);
        QTRY_VERIFY_WITH_TIMEOUT(Messages.size() >= 2, 10000);
        Click(Window->Command2);

        QCOMPARE(MostOpen, 1);
        QCOMPARE(Messages.first(), BadAddress);
        // The tick that showed the first box counts once it is closed; those that fell due while
        // it was open count for nothing.
        QCOMPARE(TickCountAtEachBox.mid(0, 2), (QStringList{"0", "1"}));
    }

    void aWholeIntervalAfterEachBox_data() {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("message");
        QTest::newRow("tick") << "tick" << BadAddress;
        QTest::newRow("send button") << "send button" << BadAddress;
        QTest::newRow("address typed") << "address typed" << NotANumber;
    }

    // However long the operator keeps a box open while polling, the next tick is a whole
    // interval away when they close it. Judged by the timer's own state just after the close,
    // before the event loop could deliver a tick.
    void aWholeIntervalAfterEachBox() {
        QFETCH(QString, trigger);
        QFETCH(QString, message);
        QTimer* Timer = Window->Timer1;
        const int Interval = Timer->interval();
        // -1 means not measured yet; the wait near the end relies on it.
        int AtClose = -1;
        int AfterClose = -1;
        // In the typed row the address stays valid until the text changes, so a tick cannot raise
        // a box before the typing does.
        if (trigger != "address typed") {
            SetAddress("abc");
        }
        Window->SetMessagePresenter([&](QWidget*, const QString&, const QString& Text) {
            Messages << Text;
            // Only the first box is measured; any further one closes at once and leaves the two
            // figures alone.
            if (Messages.size() > 1) {
                return;
            }
            // The operator reads until the next tick is nearly due.
            QTRY_VERIFY(Timer->remainingTime() < Interval / 4);
            AtClose = Timer->remainingTime();
            // Queued, so it runs after this callback has returned and the window has dealt with
            // the timer. A direct call would read the old remaining time again.
            QMetaObject::invokeMethod(
                this, [&] { AfterClose = Timer->remainingTime(); }, Qt::QueuedConnection);
        });
        Click(Window->Command2);
        // Follows the start of polling directly, so the box opens before the first tick is due.
        if (trigger == "send button") {
            Click(Window->Command3);
        } else if (trigger == "address typed") {
            Window->Text2->setText("abc");
        }
        // Also keeps the local variables alive until the queued call, which refers to them, has
        // run.
        QTRY_VERIFY(AfterClose >= 0);
        Click(Window->Command2);

        QCOMPARE(Messages.first(), message);
        QVERIFY2(AtClose >= 0 && AtClose < Interval / 4, qPrintable(QString::number(AtClose)));
        // With an interval of 500, the box closes with less than 125 to go, and more than 250 must
        // then remain. A timer that simply ran on could not reach that.
        QVERIFY2(AfterClose > Interval / 2,
                 qPrintable(QStringLiteral("%1 ms to the next tick when the box closed with %2 "
                                           "to go")
                                .arg(AfterClose)
                                .arg(AtClose)));
    }

    void failedOpeningStopsPolling() {
        // Replaces the working path from init() with one that cannot be opened.
        Window->MSComm1->Ports().Map(1, "/dev/ardelvane-no-such-port");
        Click(Window->Command3);
        QCOMPARE(Messages, QStringList{HardwareFault});
        QVERIFY(!Window->MSComm1->PortOpen());

        Click(Window->Command2);
        // The first message came from the button, the second comes from the first tick.
        QTRY_COMPARE(Messages.size(), 2);
        QCOMPARE(Messages.last(), HardwareFault);
        QCOMPARE(Window->Command2->text(), QString("定时器启动"));
        QVERIFY(!Window->Timer1->isActive());
        // The failing tick still counts, and it is the last one, because polling has stopped
        // itself.
        QCOMPARE(Window->Label2->text(), QString("1"));
        // Longer than one interval: had the timer survived, a third message would be there by now.
        QTest::qWait(700);
        QCOMPARE(Messages.size(), 2);
    }

    void vanishedDeviceIsReportedAtTheNextSend() {
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        // Closing the master end is how the test pulls out the device. The window notices by
        // itself and closes its port without a message.
        Cable1->CloseMaster();
        QTRY_VERIFY(!Window->MSComm1->PortOpen());
        QCOMPARE(Window->Label3->text(), QString("0"));
        QVERIFY(Messages.isEmpty());
        // The send step tries to open the port again, and this attempt is what fails and is
        // reported.
        Click(Window->Command3);
        QCOMPARE(Messages, QStringList{HardwareFault});
    }

    void exitButtonReleasesThePort() {
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        // Polling runs as well, so the exit has both a timer to stop and a port to close.
        Click(Window->Command2);
        Click(Window->Command1);
        QVERIFY(Ended);
        QVERIFY(!Window->MSComm1->PortOpen());
        QVERIFY(!Window->Timer1->isActive());
        QVERIFY(!Window->isVisible());
        // The strongest evidence of release is that a second port object can open the same device.
        serial::SerialPort Other;
        Other.Ports().Map(1, Cable1->DevicePath());
        QVERIFY(Other.SetPortOpen(true));
    }

    void exitButtonWithThePortNeverOpened() {
        // Closing must cope with a port that was not opened, with no send step before it.
        Click(Window->Command1);
        QVERIFY(Ended);
        QVERIFY(!Window->MSComm1->PortOpen());
    }

    void closeButtonReleasesThePort() {
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        // close() returns true only if the window accepted the close event, the same path as the
        // button in the title bar.
        QVERIFY(Window->close());
        QVERIFY(!Window->MSComm1->PortOpen());
    }

    void anExchangeReachesTheScreenInOneRepaint() {
        // The flash time is shared by the application, so the guard restores it however the test
        // ends.
        const int Flash = QGuiApplication::styleHints()->cursorFlashTime();
        const auto Restore =
            qScopeGuard([Flash] { QGuiApplication::styleHints()->setCursorFlashTime(Flash); });
        QGuiApplication::styleHints()->setCursorFlashTime(0);  // the caret would repaint alone
        auto* Frames = Window->findChild<ui::FrameCoalescer*>();
        QVERIFY(Frames);
        // Delivers paints still pending from showing the window, so that counting starts from
        // rest.
        QCoreApplication::processEvents();
        // The text is painted on the viewport inside the log, not on the log widget itself, so
        // that is where paints are counted.
        EventCounter Paints(Window->Text1->viewport(), QEvent::Paint);
        {
            // Held for as long as it takes here, so that only the reply can end the hold.
            Frames->SetFrameTime(60000);
            // Lives in this block alone: once it is gone, the second request stays unanswered and
            // its bytes can be read from the same master end.
            ModbusSlave Slave(Cable1->MasterFd(), 1, {85, 234, 235, 236, 236});
            // Pressed without a mouse, whose press would move the focus and repaint first.
            Window->Command3->click();
            QVERIFY(Frames->Holding());
            QTRY_COMPARE(Window->Label3->text(), QString("1"));
            // The frame time of a minute cannot have run out, so the reply itself released the
            // hold.
            QVERIFY(!Frames->Holding());
            QTRY_COMPARE(Paints.Count, 1);
            // Leaves time for a late second paint to show up before the count is checked again.
            QTest::qWait(100);
            QCOMPARE(Paints.Count, 1);  // the new line and the reply's text together
            QCOMPARE(Window->Text1->toPlainText(), "\n" + LogText(Reply(85)));
        }
        // No reply: the new line reaches the screen when the frame is over.
        Frames->SetFrameTime(16);
        Window->Command3->click();
        QVERIFY(Frames->Holding());
        QCOMPARE(ReadFromProgram(Cable1->MasterFd(), 8), Request(1));
        QTRY_VERIFY(!Frames->Holding());
        // The count continues from the first part, so 2 means one more paint.
        QTRY_COMPARE(Paints.Count, 2);
        QCOMPARE(Window->Text1->toPlainText(), "\n" + LogText(Reply(85)) + "\n");
    }
};

int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
    // Must run before the first window is built, which happens in init(), so that its fonts
    // resolve through the substitutes; this call is why main() is written out by hand.
    ui::RegisterFontSubstitutes();
    MainWindowTest Test;
    // Records where this source lies so that QTest can find files relative to it, as its own main
    // macros do.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&Test, argc, argv);
}

#include "main_window_test.moc"

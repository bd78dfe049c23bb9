// The reply display: the counter, the log, the readings and the flags, in any theme, and one
// repaint an exchange.

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleHints>
#include <QTest>

#include <algorithm>
#include <cstdlib>

#include "logview/log_view.h"
#include "serial/serial_port.h"
#include "tests/support/device_side.h"
#include "tests/support/event_counter.h"
#include "tests/support/modbus_slave.h"
#include "ui/changing_label.h"
#include "ui/fonts.h"
#include "ui/form_fixture.h"
#include "ui/frame_coalescer.h"

using form_test::FormTest;
using form_test::LogText;
using form_test::Reply;
using form_test::Request;
using form_test::TextColor;
using support::EventCounter;
using support::ModbusSlave;
using support::ReadFromProgram;

namespace {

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
        return Pixel.red() >= 128 && Pixel.red() - std::max(Pixel.green(), Pixel.blue()) >= 96;
    });
}

// A box's background: its most common colour.
QColor BackgroundOf(QWidget* Widget) {
    const QImage Image = Widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> Seen;
    for (int Y = 0; Y < Image.height(); ++Y) {
        for (int X = 0; X < Image.width(); ++X) {
            ++Seen[Image.pixel(X, Y)];
        }
    }
    return QColor(std::max_element(Seen.keyValueBegin(), Seen.keyValueEnd(),
                                   [](const auto& Left, const auto& Right) {
                                       return Left.second < Right.second;
                                   })
                      ->first);
}

// Pixels nearer to Colour than to the box's background.
int PixelsNearer(QWidget* Widget, const QColor& Colour) {
    const QColor Background = BackgroundOf(Widget);
    const auto Distance = [](const QColor& One, const QColor& Other) {
        return std::abs(One.red() - Other.red()) + std::abs(One.green() - Other.green()) +
               std::abs(One.blue() - Other.blue());
    };
    return CountPixels(Widget, [&](const QColor& Pixel) {
        return Distance(Pixel, Colour) < Distance(Pixel, Background);
    });
}

const QColor LightText(230, 230, 230);
const QColor DarkBase(30, 30, 30);

QPalette DarkPalette() {
    QPalette Dark;
    for (QPalette::ColorRole Role : {QPalette::Window, QPalette::Button}) {
        Dark.setColor(Role, QColor(45, 45, 45));
    }
    for (QPalette::ColorRole Role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        Dark.setColor(Role, LightText);
    }
    Dark.setColor(QPalette::Base, DarkBase);
    return Dark;
}

const QString DarkStyleSheet = QStringLiteral(
    "QWidget { color: #e6e6e6; background-color: #2d2d2d; }"
    " QLineEdit { background-color: #1e1e1e; }");

}  // namespace

class ReplyDisplayTest : public FormTest {
    Q_OBJECT

private slots:
    // A log past its limits says once, on standard error and in its tooltip, that its oldest
    // lines go; the form's receive display is the same for every reply.
    void aLogPastItsLimitsSaysSoOnce() {
        Form.Text1->SetLimits({50, std::size_t(1) << 30});
        static QStringList Said;
        Said.clear();
        const QtMessageHandler Before = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& Text) { Said << Text; });
        for (int Line = 0; Line < 500; ++Line) {
            Form.Text1->StartLine();
            Window->ShowReceivedBytes(Reply(85));
        }
        qInstallMessageHandler(Before);
        QCOMPARE(Said.filter("older lines are dropped").size(), 1);
        QVERIFY2(Form.Text1->toolTip().contains("keeps its newest 50 lines"),
                 qPrintable(Form.Text1->toolTip()));
        QVERIFY(Form.Text1->blockCount() <= 50);
        QCOMPARE(Form.Label3->text(), QString("500"));
        QVERIFY(Form.Text1->toPlainText().endsWith("\n" + LogText(Reply(85))));
    }

    void replyInTwoPieces() {
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        const QByteArray Whole = Reply(85);
        QVERIFY(support::WriteToProgram(Cable1->MasterFd(), Whole.left(8)));
        QTRY_COMPARE(Form.MSComm1->InBufferCount(), 8);
        QCOMPARE(Form.Label3->text(), QString("0"));
        QCOMPARE(Form.Text1->toPlainText(), QString("\n"));

        QVERIFY(support::WriteToProgram(Cable1->MasterFd(), Whole.mid(8)));
        QTRY_COMPARE(Form.Label3->text(), QString("1"));
        QCOMPARE(Form.Text1->toPlainText(), "\n" + LogText(Whole));
        QCOMPARE(Form.TextTZ->text(), QString("跳闸"));
    }

    void twoRepliesTogether() {
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        // Written before the window's event loop looks at the port: one read of all 30.
        const QByteArray Both = Reply(85, 111) + Reply(0, 999);
        QVERIFY(support::WriteToProgram(Cable1->MasterFd(), Both));
        QTRY_COMPARE(Form.Label3->text(), QString("1"));
        QCOMPARE(Form.Text1->toPlainText(), "\n" + LogText(Both));
        QCOMPARE(Form.TextA->text(), QString("11") + QLocale().decimalPoint() + "1");
        QCOMPARE(Form.TextFJ->text(), QString("启动"));
    }

    // The operator selects a reading to copy it while polling goes on: a reply with the same
    // value leaves the box and its selection alone, a new value replaces both.
    void aReadingKeepsItsSelectionWhileItsValueStays() {
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        QVERIFY(support::WriteToProgram(Cable1->MasterFd(), Reply(85, 111)));
        QTRY_COMPARE(Form.Label3->text(), QString("1"));
        Form.TextA->selectAll();
        Form.TextTZ->selectAll();
        const QString Reading = Form.TextA->text();

        SendAndExpectRequest(Cable1->MasterFd(), 1);
        QVERIFY(support::WriteToProgram(Cable1->MasterFd(), Reply(85, 111)));
        QTRY_COMPARE(Form.Label3->text(), QString("2"));
        QCOMPARE(Form.TextA->selectedText(), Reading);
        QCOMPARE(Form.TextTZ->selectedText(), Form.TextTZ->text());

        SendAndExpectRequest(Cable1->MasterFd(), 1);
        QVERIFY(support::WriteToProgram(Cable1->MasterFd(), Reply(0, 112)));
        QTRY_COMPARE(Form.Label3->text(), QString("3"));
        QCOMPARE(Form.TextA->text(), QString("11") + QLocale().decimalPoint() + "2");
        QVERIFY(!Form.TextA->hasSelectedText());
        QVERIFY(!Form.TextTZ->hasSelectedText());
    }

    void foreignReplyIsShownLikeAGoodOne() {
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        QByteArray Foreign = Reply(16, 400);
        Foreign[0] = 9, Foreign[1] = 4, Foreign[2] = 99, Foreign[13] = 0, Foreign[14] = 0;
        QVERIFY(support::WriteToProgram(Cable1->MasterFd(), Foreign));
        QTRY_COMPARE(Form.Label3->text(), QString("1"));
        QCOMPARE(Form.TextA->text(), QString("40"));
        QCOMPARE(Form.TextGZ->text(), QString("故障"));
    }

    void shortReadChangesOnlyTheLog() {
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        QVERIFY(support::WriteToProgram(Cable1->MasterFd(), Reply(85)));
        QTRY_COMPARE(Form.Label3->text(), QString("1"));
        const QString Shown = Form.TextA->text();

        // On the line, fewer than 15 bytes raise no receive event: they wait, unread and unlogged,
        // until the next send step throws them away.
        QVERIFY(support::WriteToProgram(Cable1->MasterFd(), Reply(0, 999).left(5)));
        // The port's buffer fills in the same turn of the event loop that raises its events.
        QTRY_COMPARE(Form.MSComm1->InBufferCount(), 5);
        QCOMPARE(Form.Label3->text(), QString("1"));
        QCOMPARE(Form.Text1->toPlainText(), "\n" + LogText(Reply(85)));

        // A read of fewer than 15 bytes, or of none, counts and logs and nothing more.
        Window->ShowReceivedBytes(Reply(0, 999).left(5));
        QCOMPARE(Form.Label3->text(), QString("2"));
        Window->ShowReceivedBytes({});
        QCOMPARE(Form.Label3->text(), QString("3"));
        QCOMPARE(Form.Text1->toPlainText(), "\n" + LogText(Reply(85)) + "1 3 10 0 0 ");
        QCOMPARE(Form.TextA->text(), Shown);
        QCOMPARE(Form.TextTZ->text(), QString("跳闸"));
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
        QVERIFY(
            support::WriteToProgram(Cable1->MasterFd(), Reply(static_cast<std::uint8_t>(~status))));
        QTRY_COMPARE(Form.Label3->text(), QString("1"));
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        QVERIFY(
            support::WriteToProgram(Cable1->MasterFd(), Reply(static_cast<std::uint8_t>(status))));
        QTRY_COMPARE(Form.Label3->text(), QString("2"));

        const struct {
            QLineEdit* Box;
            bool Active;
            const char* On;
            const char* Off;
        } Boxes[] = {{Form.TextTZ, trip, "跳闸", "不跳闸"},
                     {Form.TextGZ, fault, "故障", "不故障"},
                     {Form.TextCW, overTemp, "超温", "不超温"},
                     {Form.TextFJ, fan, "启动", "未启动"}};
        for (const auto& Expected : Boxes) {
            QCOMPARE(Expected.Box->text(),
                     QString::fromUtf8(Expected.Active ? Expected.On : Expected.Off));
            QCOMPARE(TextColor(Expected.Box),
                     Expected.Active ? QColor(Qt::red) : QColor(Qt::black));
        }
    }

    void flagsShowInAnyTheme_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("afterTheFirstReply");  // the theme changes while flags show
        QTest::addColumn<QColor>("plainText");         // what the theme gives every text box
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
        const auto Check = [&](bool TripAndHeat, const char* When) {
            QTRY_COMPARE(TextColor(Form.TextA), plainText);  // the theme took hold
            const struct {
                QLineEdit* Box;
                bool Active;
            } Boxes[] = {{Form.TextTZ, TripAndHeat},
                         {Form.TextGZ, !TripAndHeat},
                         {Form.TextCW, TripAndHeat},
                         {Form.TextFJ, !TripAndHeat}};
            for (const auto& Flag : Boxes) {
                const QString What = QStringLiteral("%1 \"%2\" %3")
                                         .arg(Flag.Box->objectName(), Flag.Box->text(), When);
                // On the ground of the readings beside it, as large as they are written.
                QTRY_COMPARE(BackgroundOf(Flag.Box), BackgroundOf(Form.TextA));
                QCOMPARE(QFontInfo(Flag.Box->font()).pixelSize(),
                         QFontInfo(Form.TextA->font()).pixelSize());
                QCOMPARE(Flag.Box->font().family(), Form.TextA->font().family());
                const int Red = RedPixels(Flag.Box);
                if (Flag.Active) {
                    QCOMPARE(TextColor(Flag.Box), QColor(Qt::red));
                    QVERIFY2(Red >= 20, qPrintable(What + ": red pixels " + QString::number(Red)));
                } else {
                    QCOMPARE(TextColor(Flag.Box), plainText);
                    QVERIFY2(Red == 0, qPrintable(What + ": red pixels " + QString::number(Red)));
                    const int Plain = PixelsNearer(Flag.Box, plainText);
                    QVERIFY2(Plain >= 20,
                             qPrintable(What + ": text pixels " + QString::number(Plain)));
                }
            }
        };

        if (!afterTheFirstReply) {
            ApplyTheme();
        }
        Window->ShowReceivedBytes(Reply(64 | 4));  // tripped and over-temperature
        if (afterTheFirstReply) {
            ApplyTheme();
        }
        Check(true, "first");
        if (QTest::currentTestFailed()) {
            return;
        }
        Window->ShowReceivedBytes(Reply(16 | 3));  // fault and fan
        Check(false, "then");
    }

    // The counters fill their background in themselves while the window's is one colour of the
    // palette, so that they repaint alone: what shows must be what the window shows through a
    // label that does not, whatever the theme.
    void theCountersShowTheWindowBehindThem_data() {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("light") << ""
                               << "";
        QTest::newRow("dark palette") << "dark"
                                      << "";
        QTest::newRow("a style sheet for the window alone")
            << ""
            << "ui--MainWindow { background-color: #203040; }";
        QTest::newRow("dark style sheet") << "" << DarkStyleSheet;
    }

    void theCountersShowTheWindowBehindThem() {
        QFETCH(QString, palette);
        QFETCH(QString, sheet);
        const QPalette Palette = QApplication::palette();
        const auto Restore = qScopeGuard([&] {
            Window->setStyleSheet(QString());
            QApplication::setPalette(Palette);
        });
        if (palette == "dark") {
            QApplication::setPalette(DarkPalette());
        }
        Window->setStyleSheet(sheet);
        for (QLabel* Counter : {Form.Label2, Form.Label3}) {
            ui::ChangingLabel::Show(Counter, QStringLiteral("128"));
            QApplication::processEvents();
            QCOMPARE(Counter->testAttribute(Qt::WA_OpaquePaintEvent), sheet.isEmpty());
            const QImage Shown = Window->grab(Counter->geometry()).toImage();
            Counter->setAttribute(Qt::WA_OpaquePaintEvent, false);
            const QImage Through = Window->grab(Counter->geometry()).toImage();
            QCOMPARE(Shown, Through);
        }
    }

    void anExchangeReachesTheScreenInOneRepaint() {
        const int Flash = QGuiApplication::styleHints()->cursorFlashTime();
        const auto Restore =
            qScopeGuard([Flash] { QGuiApplication::styleHints()->setCursorFlashTime(Flash); });
        QGuiApplication::styleHints()->setCursorFlashTime(0);  // the caret would repaint alone
        auto* Frames = Window->findChild<ui::FrameCoalescer*>();
        QVERIFY(Frames);
        QCoreApplication::processEvents();
        EventCounter Paints(Form.Text1->viewport(), QEvent::Paint);
        {
            // Held for as long as it takes here, so that only the reply can end the hold.
            Frames->SetFrameTime(60000);
            ModbusSlave Slave(Cable1->MasterFd(), 1, {85, 234, 235, 236, 236});
            // Pressed without a mouse, whose press would move the focus and repaint first.
            Form.Command3->click();
            QVERIFY(Frames->Holding());
            QTRY_COMPARE(Form.Label3->text(), QString("1"));
            QVERIFY(!Frames->Holding());
            QTRY_COMPARE(Paints.Count, 1);
            QTest::qWait(100);
            QCOMPARE(Paints.Count, 1);  // the new line and the reply's text together
            QCOMPARE(Form.Text1->toPlainText(), "\n" + LogText(Reply(85)));
        }
        // No reply: the new line reaches the screen when the frame is over.
        Frames->SetFrameTime(16);
        Form.Command3->click();
        QVERIFY(Frames->Holding());
        QCOMPARE(ReadFromProgram(Cable1->MasterFd(), 8), Request(1));
        QTRY_VERIFY(!Frames->Holding());
        QTRY_COMPARE(Paints.Count, 2);
        QCOMPARE(Form.Text1->toPlainText(), "\n" + LogText(Reply(85)) + "\n");
    }
};

int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
    ui::RegisterFontSubstitutes();
    ReplyDisplayTest Test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&Test, argc, argv);
}

#include "form_reply_display_test.moc"

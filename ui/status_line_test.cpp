// The window around the form: what the status line says of each exchange, on a real
// pseudo-terminal with a libmodbus slave or a device played by hand.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <memory>

#include "link/exchange_observer.h"
#include "modbus/reply_check.h"
#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "tests/support/device_side.h"
#include "tests/support/event_counter.h"
#include "tests/support/modbus_slave.h"
#include "ui/app_window.h"
#include "ui/link_status.h"
#include "ui/main_window.h"
#include "ui/translations.h"

using testing_support::EventCounter;
using testing_support::ModbusSlave;
using testing_support::ReadFromProgram;
using testing_support::ToBytes;
using testing_support::WriteToProgram;

namespace {

const QByteArray GoodReply =
    ToBytes(modbus::WithCRC({1, 3, 10, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236}));

QByteArray WithBadCRC(QByteArray Frame) {
    Frame[Frame.size() - 1] = char(Frame.back() ^ 1);
    return Frame;
}

}  // namespace

class StatusLineTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<serial::PseudoTerminal> Cable;
    std::unique_ptr<ui::AppWindow> Window;
    QStringList Messages;

    ui::MainWindow* Form() { return Window->Form(); }
    ui::LinkStatus* Status() { return Window->Status(); }
    const modbus::LinkStatistics& Counts() { return Window->Observer()->Statistics(); }
    QString VerdictWithoutTime() {
        const auto& Last = Window->Observer()->LastOutcome();
        return Last ? exchange::VerdictWords(*Last, false) : QString();
    }
    void Send() { QTest::mouseClick(Form()->Command3, Qt::LeftButton); }

private slots:
    void init() {
        Cable = std::make_unique<serial::PseudoTerminal>();
        Window = std::make_unique<ui::AppWindow>();
        Form()->MSComm1->Ports().Map(1, Cable->DevicePath());
        Messages.clear();
        Form()->SetMessagePresenter(
            [this](QWidget*, const QString&, const QString& Text) { Messages << Text; });
        Form()->SetProgramEnd([] {});
        Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    }

    void cleanup() {
        Window.reset();
        Cable.reset();
    }

    void formKeepsItsSizeBetweenTheBars() {
        const QRect Inside = Form()->geometry();
        QVERIFY(Window->menuBar()->geometry().bottom() < Inside.top());
        QVERIFY(Window->statusBar()->geometry().top() > Inside.bottom());
        if (Form()->logicalDpiX() == 96) {
            QCOMPARE(Inside.size(), QSize(511, 342));
        }
    }

    void goodReplyGivesOkAndAResponseTime() {
        ModbusSlave Slave(Cable->MasterFd(), 1, {85, 234, 235, 236, 236});
        Send();
        QTRY_COMPARE(Form()->Label3->text(), QString("1"));
        QTRY_VERIFY(!Window->Observer()->ExchangeOpen());
        QCOMPARE(VerdictWithoutTime(), QString("OK"));
        QVERIFY2(QRegularExpression("^OK, [0-9.]+ ms$").match(Status()->VerdictText()).hasMatch(),
                 qPrintable(Status()->VerdictText()));
        QCOMPARE(Status()->CountsText(), QString("Sent 1 · OK 1 · Errors 0 · No reply 0"));
        QVERIFY(Status()->TimesText().startsWith("min "));
        QCOMPARE(Status()->StaleText(), QString());
        QVERIFY2(Status()->CountsByKind().contains("Good replies: 1\nNo reply: 0"),
                 qPrintable(Status()->CountsByKind()));
        const auto& Outcome = *Window->Observer()->LastOutcome();
        QCOMPARE(Outcome.Address, std::uint8_t(1));
        QCOMPARE(Outcome.Baud, 4800);
        QCOMPARE(Outcome.PortPath, Cable->DevicePath());
        QVERIFY(Outcome.Reply && Outcome.Reply->PhaseA == 234);
        QVERIFY(*Outcome.ResponseMs > 0);
    }

    // Polling changes the status line's texts twice a second. Neither the status bar nor the
    // window around it may be laid out or painted again for that; the labels repaint alone.
    void newTextsLayOutNothing() {
        ModbusSlave Slave(Cable->MasterFd(), 1, {85, 234, 235, 236, 236});
        Send();
        QTRY_VERIFY(Counts().Good == 1);
        QCoreApplication::processEvents();
        EventCounter Layouts(Window->statusBar(), QEvent::LayoutRequest);
        EventCounter OwnLayouts(Status(), QEvent::LayoutRequest);
        EventCounter BarPaints(Window->statusBar(), QEvent::Paint);
        EventCounter LabelPaints(Status()->findChild<QLabel*>("Counts"), QEvent::Paint);
        for (unsigned Exchange = 2; Exchange <= 4; ++Exchange) {
            Send();
            QTRY_VERIFY(Counts().Good == Exchange);
            QTRY_VERIFY(LabelPaints.Count >= int(Exchange) - 1);
        }
        QTest::qWait(50);
        QCOMPARE(Layouts.Count, 0);
        QCOMPARE(OwnLayouts.Count, 0);
        QCOMPARE(BarPaints.Count, 0);
        QCOMPARE(Status()->CountsText(), QString("Sent 4 · OK 4 · Errors 0 · No reply 0"));

        // Two rows of two, each label half the line wide and as tall as a line of text.
        const auto Cell = [this](const char* Name) {
            return Status()->findChild<QLabel*>(Name)->geometry();
        };
        const int Row = Status()->fontMetrics().height();
        QCOMPARE(Cell("Verdict").height(), Row);
        QCOMPARE(Cell("Counts").top(), Cell("Verdict").bottom() + 1);
        QCOMPARE(Cell("Stale").top(), Cell("Verdict").top());
        QCOMPARE(Cell("Times").top(), Cell("Counts").top());
        QVERIFY(Cell("Stale").left() > Cell("Verdict").right());
        QVERIFY(Status()->rect().contains(Cell("Times")));
        QVERIFY(Cell("Counts").width() >= Status()->width() / 2 - 8);
        QVERIFY(Cell("Counts").width() >=
                Status()->fontMetrics().horizontalAdvance(Status()->CountsText()));
    }

    void missingRegistersShowTheException() {
        // Three registers where the form asks for five: the slave refuses with exception 02.
        ModbusSlave Slave(Cable->MasterFd(), 1, {85, 234, 235, 236, 236}, 3);
        Send();
        QTRY_COMPARE(Status()->VerdictText(), QString("Exception 02: illegal data address"));
        // The form saw nothing: five bytes never reach its receive event, and stay for it.
        QCOMPARE(Form()->Label3->text(), QString("0"));
        QCOMPARE(Form()->MSComm1->InBufferCount(), 5);
        QCOMPARE(Counts().Exceptions, 1u);
        QCOMPARE(Status()->CountsText(), QString("Sent 1 · OK 0 · Errors 1 · No reply 0"));
    }

    void anotherSlaveIdGivesNoReplyAfterTheTimeout() {
        ModbusSlave Slave(Cable->MasterFd(), 2, {85, 234, 235, 236, 236});
        Send();
        QVERIFY(Window->Observer()->ExchangeOpen());
        QTRY_COMPARE_WITH_TIMEOUT(Status()->VerdictText(), QString("No reply"), 5000);
        QCOMPARE(Counts().NoReply, 1u);
        QCOMPARE(Status()->CountsText(), QString("Sent 1 · OK 0 · Errors 0 · No reply 1"));
    }

    void handPlayedReplies_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<int>("events");  // receive events the form counts
        QByteArray FromSeven = GoodReply;
        FromSeven[0] = 7;
        FromSeven = ToBytes(
            modbus::WithCRC(std::vector<std::uint8_t>(FromSeven.begin(), FromSeven.begin() + 13)));
        QTest::newRow("bad CRC") << WithBadCRC(GoodReply) << "CRC error" << 1;
        QTest::newRow("another address") << FromSeven << "Reply from address 7" << 1;
        QTest::newRow("extra bytes") << GoodReply + QByteArray(3, '\0') << "OK, 3 extra bytes" << 1;
        QTest::newRow("too short") << GoodReply.left(7) << "Too short: 7 bytes" << 0;
        QTest::newRow("exception")
            << ToBytes(modbus::WithCRC({1, 0x83, 6})) << "Exception 06: server device busy" << 0;
        QTest::newRow("exception 08")
            << ToBytes(modbus::WithCRC({1, 0x83, 8})) << "Exception 08: memory parity error" << 0;
        QTest::newRow("exception to another function")
            << ToBytes(modbus::WithCRC({1, 0x84, 2})) << "Wrong function 0x84" << 0;
        QByteArray OtherFunction = GoodReply;
        OtherFunction[1] = 4;
        OtherFunction = ToBytes(modbus::WithCRC(
            std::vector<std::uint8_t>(OtherFunction.begin(), OtherFunction.begin() + 13)));
        QTest::newRow("another function") << OtherFunction << "Wrong function 0x04" << 1;
    }

    void handPlayedReplies() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, verdict);
        QFETCH(int, events);
        const QByteArray Request = ToBytes(modbus::WithCRC({1, 3, 0, 0, 0, 5}));
        Send();
        QCOMPARE(ReadFromProgram(Cable->MasterFd(), 8), Request);
        QVERIFY(WriteToProgram(Cable->MasterFd(), reply));
        QTRY_VERIFY(!Window->Observer()->ExchangeOpen());
        QCOMPARE(VerdictWithoutTime(), verdict);
        QCOMPARE(Form()->Label3->text(), QString::number(events));
        // What the form did not read is still waiting for it: the observer only looked.
        QCOMPARE(Form()->MSComm1->InBufferCount(), events == 0 ? reply.size() : 0);
    }

    // A USB adapter hands a reply over in pieces some milliseconds apart; the pause between them
    // is not the end of the reply.
    void replyInPiecesWithAPauseIsOneReply() {
        const QByteArray Request = ToBytes(modbus::WithCRC({1, 3, 0, 0, 0, 5}));
        Send();
        QCOMPARE(ReadFromProgram(Cable->MasterFd(), 8), Request);
        QVERIFY(WriteToProgram(Cable->MasterFd(), GoodReply.left(8)));
        QTest::qWait(20);  // longer than the 3.5 characters at 4800 baud, as FTDI's 16 ms are
        QVERIFY(WriteToProgram(Cable->MasterFd(), GoodReply.mid(8)));
        QTRY_VERIFY(!Window->Observer()->ExchangeOpen());
        QCOMPARE(VerdictWithoutTime(), QString("OK"));
        QCOMPARE(Form()->Label3->text(), QString("1"));
    }

    void portLostBetweenExchangesIsNoExchange() {
        ModbusSlave Slave(Cable->MasterFd(), 1, {0, 1, 2, 3, 3});
        Send();
        QTRY_VERIFY(Counts().Good == 1);
        Cable->CloseMaster();
        QTRY_VERIFY(!Form()->MSComm1->PortOpen());
        QCOMPARE(Counts().PortLost, 0u);
        QCOMPARE(Counts().Errors(), 0u);
        QCOMPARE(VerdictWithoutTime(), QString("OK"));
    }

    void quietDeviceWhilePollingMakesTheReadingsStale() {
        auto Slave = std::make_unique<ModbusSlave>(
            Cable->MasterFd(), 1, std::array<std::uint16_t, 5>{85, 234, 235, 236, 236});
        QTest::mouseClick(Form()->Command2, Qt::LeftButton);
        QTRY_VERIFY(Counts().Good >= 1);
        QTRY_COMPARE(Status()->StaleText(), QString());
        const QString Reading = Form()->TextA->text();

        Slave.reset();  // the device goes quiet
        QTRY_COMPARE_WITH_TIMEOUT(Status()->VerdictText(), QString("No reply"), 5000);
        QVERIFY2(QRegularExpression(R"(^Readings are from \d\d:\d\d:\d\d \(\d+ s ago\)$)")
                     .match(Status()->StaleText())
                     .hasMatch(),
                 qPrintable(Status()->StaleText()));
        // The form's boxes keep what they showed: neither cleared nor recoloured.
        QCOMPARE(Form()->TextA->text(), Reading);
        QCOMPARE(Form()->TextTZ->palette().color(QPalette::Text), QColor(255, 0, 0));
        QTest::mouseClick(Form()->Command2, Qt::LeftButton);
    }

    void staleAfterTwoSecondsWithoutAGoodReply() {
        ModbusSlave Slave(Cable->MasterFd(), 1, {0, 234, 235, 236, 236});
        Send();
        QTRY_VERIFY(Counts().Good == 1);
        const QDateTime GoodAt = QDateTime::fromMSecsSinceEpoch(*Counts().LastGoodAtMs);
        Status()->Refresh(GoodAt.addSecs(30));
        QCOMPARE(Status()->StaleText(), QString());  // not polling, last exchange good: fresh
        Form()->Timer1->start(60000);                // polling, as far as the status line can tell
        Status()->Refresh(GoodAt.addMSecs(1900));
        QCOMPARE(Status()->StaleText(), QString());
        Status()->Refresh(GoodAt.addSecs(12));
        QCOMPARE(Status()->StaleText(),
                 QString("Readings are from %1 (12 s ago)").arg(GoodAt.toString("HH:mm:ss")));
        Status()->Refresh(GoodAt.addSecs(300));
        QVERIFY(Status()->StaleText().endsWith("(5 min ago)"));
        Form()->Timer1->stop();
    }

    void vanishedPortIsSaid() {
        Send();
        QVERIFY(Window->Observer()->ExchangeOpen());
        Cable->CloseMaster();
        QTRY_COMPARE(Status()->VerdictText(), QString("Port lost"));
        QCOMPARE(Counts().PortLost, 1u);
    }

    void resetStatisticsFromTheViewMenu() {
        ModbusSlave Slave(Cable->MasterFd(), 1, {0, 1, 2, 3, 3});
        Send();
        QTRY_VERIFY(Counts().Good == 1);
        QAction* Reset = nullptr;
        for (QAction* Menu : Window->menuBar()->actions()) {
            for (QAction* Item : Menu->menu()->actions()) {
                if (Item->text() == "Reset statistics") {
                    Reset = Item;
                }
            }
        }
        QVERIFY(Reset);
        Reset->trigger();
        QCOMPARE(Counts().Requests, 0u);
        QCOMPARE(Status()->CountsText(), QString("Sent 0 · OK 0 · Errors 0 · No reply 0"));
        QCOMPARE(Status()->TimesText(), QString());
    }

    void silenceThatEndsAReplyAtEachSpeed() {
        QCOMPARE(exchange::FrameGapMs(4800), 8);    // 7.3 ms
        QCOMPARE(exchange::FrameGapMs(9600), 4);    // 3.6 ms
        QCOMPARE(exchange::FrameGapMs(115200), 2);  // fixed at 1.75 ms above 19200 baud
        QCOMPARE(exchange::FrameGapMs(0), exchange::ResponseTimeoutMs);
    }

    void chineseDesktopGetsChineseStatusTexts() {
        QTranslator Chinese;
        QVERIFY(
            Chinese.load(QLocale(QLocale::Chinese, QLocale::China), "ardelvane", "_", ":/i18n"));
        QCoreApplication::installTranslator(&Chinese);
        exchange::ExchangeOutcome Silent;
        const QString Words = exchange::TranslatedVerdictWords(Silent);
        QCoreApplication::removeTranslator(&Chinese);
        QVERIFY2(Words != "No reply" && !Words.isEmpty(), qPrintable(Words));
        for (QChar Character : Words) {
            QVERIFY2(Character.script() == QChar::Script_Han, qPrintable(Words));
        }
        QCOMPARE(exchange::VerdictWords(Silent), QString("No reply"));
    }
};

QTEST_MAIN(StatusLineTest)
#include "status_line_test.moc"

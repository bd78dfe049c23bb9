// The window around the form: what the status line says of each exchange, on a real
// pseudo-terminal with a libmodbus slave or a device played by hand.

#include <QAction>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <unistd.h>

#include <memory>

#include "link/poller.h"
#include "modbus/reply_check.h"
#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "tests/support/device_side.h"
#include "tests/support/event_counter.h"
#include "tests/support/form_controls.h"
#include "tests/support/modbus_slave.h"
#include "tests/support/shown_window.h"
#include "ui/app_window.h"
#include "ui/link_status.h"
#include "ui/main_window.h"
#include "ui/recording_control.h"
#include "ui/translations.h"

using support::Controls;
using support::EventCounter;
using support::ModbusSlave;
using support::ReadFromProgram;
using support::ToBytes;
using support::WriteToProgram;

namespace {

const QByteArray GoodReply =
    ToBytes(modbus::WithCRC({1, 3, 10, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236}));

QByteArray WithBadCRC(QByteArray Frame) {
    Frame[Frame.size() - 1] = char(Frame.back() ^ 1);
    return Frame;
}

// A device played by hand on the event loop: it answers request n (from 1) after the delay the
// table gives, or not at all for a negative one.
class PlayedDevice : public QObject {
public:
    PlayedDevice(int Fd, std::function<int(int)> DelayFor) : Fd(Fd), DelayFor(std::move(DelayFor)) {
        connect(&Readable, &QSocketNotifier::activated, this, [this] {
            char Bytes[64];
            const ssize_t Got = ::read(this->Fd, Bytes, sizeof Bytes);
            for (ssize_t Index = 0; Index < Got; ++Index) {
                if (++Pending == 8) {  // one whole request
                    Pending = 0;
                    const int Delay = this->DelayFor(++Requests);
                    if (Delay >= 0) {
                        QTimer::singleShot(Delay, this,
                                           [this] { WriteToProgram(this->Fd, GoodReply); });
                    }
                }
            }
        });
    }

private:
    int Fd;
    std::function<int(int)> DelayFor;
    QSocketNotifier Readable{Fd, QSocketNotifier::Read};
    int Pending = 0;
    int Requests = 0;
};

}  // namespace

class StatusLineTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<serial::PseudoTerminal> Cable;
    std::unique_ptr<ui::AppWindow> Window;
    QStringList Messages;

    ui::MainWindow* Form() { return Window->Form(); }
    ui::LinkStatus* Status() { return Window->Status(); }
    const modbus::LinkStatistics& Counts() { return Window->Exchange()->Statistics(); }
    QString VerdictWithoutTime() {
        const auto& Last = Window->Exchange()->LastOutcome();
        return Last ? exchange::VerdictWords(*Last, false) : QString();
    }
    void Send() { QTest::mouseClick(Controls(Form()).Command3, Qt::LeftButton); }

private slots:
    void init() {
        Cable = std::make_unique<serial::PseudoTerminal>();
        Window = std::make_unique<ui::AppWindow>();
        Form()->Ports().Map(1, Cable->DevicePath());
        QVERIFY(support::ShowForTest(*Window, Messages));
    }

    void cleanup() {
        Window.reset();
        Cable.reset();
    }

    void formKeepsItsSizeBetweenTheBars() {
        const QRect Inside(Form()->mapTo(Window.get(), QPoint()), Form()->size());
        QVERIFY(Window->menuBar()->geometry().bottom() < Inside.top());
        QVERIFY(Window->statusBar()->geometry().top() > Inside.bottom());
        if (Form()->logicalDpiX() == 96) {
            QCOMPARE(Inside.size(), QSize(511, 342));
        }
    }

    void goodReplyGivesOkAndAResponseTime() {
        ModbusSlave Slave(Cable->MasterFd(), 1, {85, 234, 235, 236, 236});
        Send();
        QTRY_COMPARE(Controls(Form()).Label3->text(), QString("1"));
        QTRY_VERIFY(!Window->Exchange()->ExchangeOpen());
        QCOMPARE(VerdictWithoutTime(), QString("OK"));
        QVERIFY2(QRegularExpression("^OK, [0-9.]+ ms$").match(Status()->VerdictText()).hasMatch(),
                 qPrintable(Status()->VerdictText()));
        QCOMPARE(Status()->CountsText(), QString("Sent 1 · OK 1 · Errors 0 · No reply 0"));
        QVERIFY(Status()->TimesText().startsWith("min "));
        QCOMPARE(Status()->StaleText(), QString());
        QVERIFY2(Status()->CountsByKind().contains("Good replies: 1\nNo reply: 0"),
                 qPrintable(Status()->CountsByKind()));
        const auto& Outcome = *Window->Exchange()->LastOutcome();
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

        // One message on the first row, across it; the counts and the times on the second,
        // each row as tall as a line of text.
        const auto Cell = [this](const char* Name) {
            return Status()->findChild<QLabel*>(Name)->geometry();
        };
        const int Row = Status()->fontMetrics().height();
        QCOMPARE(Cell("Verdict").height(), Row);
        QCOMPARE(Cell("Counts").top(), Cell("Verdict").bottom() + 1);
        QCOMPARE(Cell("Stale"), Cell("Verdict"));
        QCOMPARE(Cell("Times").top(), Cell("Counts").top());
        QVERIFY(Cell("Verdict").right() >= Cell("Times").right() - 8);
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
        QCOMPARE(Controls(Form()).Label3->text(), QString("0"));
        QCOMPARE(Controls(Form()).MSComm1->InBufferCount(), 5);
        QCOMPARE(Counts().Exceptions, 1u);
        QCOMPARE(Status()->CountsText(), QString("Sent 1 · OK 0 · Errors 1 · No reply 0"));
    }

    void anotherSlaveIdGivesNoReplyAfterTheTimeout() {
        ModbusSlave Slave(Cable->MasterFd(), 2, {85, 234, 235, 236, 236});
        Send();
        QVERIFY(Window->Exchange()->ExchangeOpen());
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
        QTRY_VERIFY(!Window->Exchange()->ExchangeOpen());
        QCOMPARE(VerdictWithoutTime(), verdict);
        QCOMPARE(Controls(Form()).Label3->text(), QString::number(events));
        // What the form did not read is still waiting for it: the observer only looked.
        QCOMPARE(Controls(Form()).MSComm1->InBufferCount(), events == 0 ? reply.size() : 0);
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
        QTRY_VERIFY(!Window->Exchange()->ExchangeOpen());
        QCOMPARE(VerdictWithoutTime(), QString("OK"));
        QCOMPARE(Controls(Form()).Label3->text(), QString("1"));
    }

    void portLostBetweenExchangesIsNoExchange() {
        ModbusSlave Slave(Cable->MasterFd(), 1, {0, 1, 2, 3, 3});
        Send();
        QTRY_VERIFY(Counts().Good == 1);
        Cable->CloseMaster();
        QTRY_VERIFY(!Controls(Form()).MSComm1->PortOpen());
        QCOMPARE(Counts().PortLost, 0u);
        QCOMPARE(Counts().Errors(), 0u);
        QCOMPARE(VerdictWithoutTime(), QString("OK"));
    }

    void quietDeviceWhilePollingMakesTheReadingsStale() {
        auto Slave = std::make_unique<ModbusSlave>(
            Cable->MasterFd(), 1, std::array<std::uint16_t, 5>{85, 234, 235, 236, 236});
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
        QTRY_VERIFY(Counts().Good >= 1);
        QTRY_COMPARE(Status()->StaleText(), QString());
        const QString Reading = Controls(Form()).TextA->text();

        Slave.reset();  // the device goes quiet
        // Polled every 500 ms, an exchange waiting for a reply is ended by the next request.
        QTRY_COMPARE_WITH_TIMEOUT(Status()->VerdictText(),
                                  QString("No reply before the next request"), 5000);
        QVERIFY2(QRegularExpression(R"(^Readings are from \d\d:\d\d:\d\d \(\d+ s ago\)$)")
                     .match(Status()->StaleText())
                     .hasMatch(),
                 qPrintable(Status()->StaleText()));
        // The form's boxes keep their texts, faded, and say why: a red flag is still a red one.
        QCOMPARE(Controls(Form()).TextA->text(), Reading);
        QVERIFY(Form()->ReadingsMarkedStale());
        const QColor Live = Form()->palette().color(QPalette::Text);
        Controls(Form()).TextA->ensurePolished();
        Controls(Form()).TextTZ->ensurePolished();
        const QColor StaleText = Controls(Form()).TextA->palette().color(QPalette::Text);
        const QColor StaleFlag = Controls(Form()).TextTZ->palette().color(QPalette::Text);
        QVERIFY2(StaleText != Live, qPrintable(StaleText.name()));
        QVERIFY2(StaleFlag != QColor(255, 0, 0) && StaleFlag.red() > StaleFlag.green(),
                 qPrintable(StaleFlag.name()));
        QVERIFY(Controls(Form()).TextA->toolTip().startsWith("Readings are from "));
        QVERIFY(Controls(Form()).TextFJ->toolTip().startsWith("Readings are from "));

        // The device answers again: the boxes are live, in the form's own colours.
        Slave = std::make_unique<ModbusSlave>(Cable->MasterFd(), 1,
                                              std::array<std::uint16_t, 5>{85, 234, 235, 236, 236});
        QTRY_COMPARE_WITH_TIMEOUT(Status()->StaleText(), QString(), 5000);
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
        QVERIFY(!Form()->ReadingsMarkedStale());
        QCOMPARE(Controls(Form()).TextTZ->palette().color(QPalette::Text), QColor(255, 0, 0));
        QCOMPARE(Controls(Form()).TextA->palette().color(QPalette::Text), Live);
        QCOMPARE(Controls(Form()).TextA->toolTip(), QString());
    }

    void staleAfterTwoSecondsWithoutAGoodReply() {
        ModbusSlave Slave(Cable->MasterFd(), 1, {0, 234, 235, 236, 236});
        Send();
        QTRY_VERIFY(Counts().Good == 1);
        const QDateTime GoodAt = QDateTime::fromMSecsSinceEpoch(*Counts().LastGoodAtMs);
        Status()->Refresh(GoodAt.addSecs(30));
        QCOMPARE(Status()->StaleText(), QString());   // not polling, last exchange good: fresh
        Controls(Form()).Timer1->setInterval(60000);  // polling, with no tick while this runs
        Form()->StartPolling();
        Status()->Refresh(GoodAt.addMSecs(1900));
        QCOMPARE(Status()->StaleText(), QString());
        Status()->Refresh(GoodAt.addSecs(12));
        QCOMPARE(Status()->StaleText(),
                 QString("Readings are from %1 (12 s ago)").arg(GoodAt.toString("HH:mm:ss")));
        Status()->Refresh(GoodAt.addSecs(300));
        QVERIFY(Status()->StaleText().endsWith("(5 min ago)"));
        Form()->StopPolling();
    }

    // The warning's red goes onto the label with the first warning, not at start; it must still
    // win over an application's sheet that colours every label otherwise.
    void staleWarningIsRedUnderAnApplicationSheet() {
        qApp->setStyleSheet(QStringLiteral("QLabel { color: #00ff00; }"));
        ModbusSlave Slave(Cable->MasterFd(), 1, {0, 234, 235, 236, 236});
        Send();
        QTRY_VERIFY(Counts().Good == 1);
        const QDateTime GoodAt = QDateTime::fromMSecsSinceEpoch(*Counts().LastGoodAtMs);
        Controls(Form()).Timer1->setInterval(60000);
        Form()->StartPolling();
        Status()->Refresh(GoodAt.addSecs(12));
        Form()->StopPolling();
        QVERIFY(!Status()->StaleText().isEmpty());
        auto* Stale = Status()->findChild<QLabel*>(QStringLiteral("Stale"));
        QVERIFY(Stale);
        Stale->ensurePolished();
        const QColor Shown = Stale->palette().color(QPalette::WindowText);
        const QColor Others = Status()
                                  ->findChild<QLabel*>(QStringLiteral("Counts"))
                                  ->palette()
                                  .color(QPalette::WindowText);
        qApp->setStyleSheet(QString());
        QCOMPARE(Shown, QColor(255, 0, 0));
        QCOMPARE(Others, QColor(0, 255, 0));  // the application's sheet did reach the labels
    }

    void vanishedPortIsSaid() {
        Send();
        QVERIFY(Window->Exchange()->ExchangeOpen());
        Cable->CloseMaster();
        QTRY_COMPARE(Status()->VerdictText(), QString("Port lost"));
        QCOMPARE(Counts().PortLost, 1u);
    }

    // A port that cannot be had while polling goes on: the red line is the one message, from
    // its start (the time and the port), cut at its end; the tooltip has it whole, and the
    // verdict it stands over.
    void oneMessageAtATimeCutAtItsEnd() {
        const QString Missing = QStringLiteral("/nonexistent/") + QString(300, u'x');
        Form()->Ports().Map(1, Missing);
        Window->KeepPollingAction()->setChecked(true);
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
        QTRY_VERIFY(!Status()->StaleText().isEmpty());
        QTRY_VERIFY(!Status()->VerdictText().isEmpty());
        const QString Whole = Status()->StaleText();
        QVERIFY2(
            QRegularExpression(R"(^No port since \d\d:\d\d:\d\d: COM1 )").match(Whole).hasMatch(),
            qPrintable(Whole));
        auto* Stale = Status()->findChild<QLabel*>(QStringLiteral("Stale"));
        auto* Verdict = Status()->findChild<QLabel*>(QStringLiteral("Verdict"));
        QVERIFY(Stale->isVisible());
        QVERIFY(!Verdict->isVisible());
        QCOMPARE(Status()->MessageText(), Whole);
        const QString Shown = Stale->text();
        QVERIFY2(Shown.endsWith(QChar(0x2026)), qPrintable(Shown));
        QVERIFY(Whole.startsWith(Shown.chopped(1)));
        QVERIFY(Stale->fontMetrics().horizontalAdvance(Shown) <= Stale->width());
        QVERIFY(Stale->mapTo(Window.get(), QPoint(Stale->width() - 1, 0)).x() < Window->width());
        const QString Tip = Status()->ToolTipText();
        QVERIFY2(Tip.startsWith(Whole + "\n" + Status()->VerdictText() + "\n\nSent: "),
                 qPrintable(Tip));
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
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

    // Reset in the middle of a run: the counts start again with the exchange in flight among
    // them, so that they always add up; the verdict goes with them; the readings keep their age.
    void resetKeepsTheReadingsAgeAndTheSum() {
        auto Slave = std::make_unique<ModbusSlave>(
            Cable->MasterFd(), 1, std::array<std::uint16_t, 5>{85, 234, 235, 236, 236});
        Send();
        QTRY_VERIFY(Counts().Good == 1);
        Slave.reset();  // the device goes quiet
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(Counts().NoReply >= 2, 5000);
        QTRY_VERIFY(Window->Exchange()->ExchangeOpen());
        Window->Exchange()->ResetStatistics();
        QCOMPARE(Status()->VerdictText(), QString());
        QCOMPARE(Counts().Requests, 1u);  // the one in flight
        QTRY_VERIFY_WITH_TIMEOUT(Counts().NoReply >= 3, 5000);
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!Window->Exchange()->ExchangeOpen(), 3000);
        QCOMPARE(Counts().Requests, Counts().Good + Counts().Errors() + Counts().NoReply);
        QCOMPARE(Status()->CountsText(),
                 QStringLiteral("Sent %1 · OK 0 · Errors 0 · No reply %1").arg(Counts().Requests));
        // The boxes still show the good reply from before the reset, and the line says how old.
        QCOMPARE(Controls(Form()).TextA->text(), QString("23.4"));
        QVERIFY2(QRegularExpression(R"(^Readings are from \d\d:\d\d:\d\d \(\d+ s ago\)$)")
                     .match(Status()->StaleText())
                     .hasMatch(),
                 qPrintable(Status()->StaleText()));
    }

    // Boxes filled from a reply that was not good are not passed off as old good readings.
    void readingsFromABadReplySaySo_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("warning");
        // Phase A reads 25.6 in both, where the good reply says 23.4.
        QTest::newRow("bad CRC") << WithBadCRC(ToBytes(modbus::WithCRC(
                                        {1, 3, 10, 0, 85, 1, 0, 0, 235, 0, 236, 0, 236})))
                                 << "Readings are from a reply with a CRC error";
        QTest::newRow("another address")
            << ToBytes(modbus::WithCRC({7, 3, 10, 0, 85, 1, 0, 0, 235, 0, 236, 0, 236}))
            << "Readings are from a reply that was not good: Reply from address 7";
    }

    void readingsFromABadReplySaySo() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, warning);
        const auto Answer = [this](const QByteArray& Bytes) {
            Send();
            QCOMPARE(ReadFromProgram(Cable->MasterFd(), 8).size(), 8);
            QVERIFY(WriteToProgram(Cable->MasterFd(), Bytes));
            QTRY_VERIFY(!Window->Exchange()->ExchangeOpen());
        };
        Answer(GoodReply);
        QCOMPARE(Controls(Form()).TextA->text(), QString("23.4"));
        QCOMPARE(Status()->StaleText(), QString());
        Answer(reply);
        QCOMPARE(Controls(Form()).TextA->text(),
                 QString("25.6"));  // what the form decodes, as always
        QCOMPARE(Status()->StaleText(), warning);
        Answer(GoodReply);
        QCOMPARE(Status()->StaleText(), QString());
    }

    // Polled every 500 ms, a device that answers in 800 ms answers each request after the next
    // one went out. Its replies are good but not timed as quick answers to that next one.
    void aDeviceSlowerThanThePollIsNotTimedAsAQuickOne() {
        PlayedDevice Device(Cable->MasterFd(), [](int) { return 800; });
        std::vector<exchange::ExchangeOutcome> Outcomes;
        connect(
            Window->Exchange(), &exchange::Poller::Finished, this,
            [&Outcomes](const exchange::ExchangeOutcome& Outcome) { Outcomes.push_back(Outcome); });
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(Counts().Good >= 4, 10000);
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
        QCOMPARE(Outcomes.front().End, modbus::ExchangeEnd::CutShort);
        QCOMPARE(exchange::VerdictWords(Outcomes.front()),
                 QString("No reply before the next request"));
        for (std::size_t Index = 1; Index < Outcomes.size(); ++Index) {
            const exchange::ExchangeOutcome& Outcome = Outcomes[Index];
            if (Outcome.IsGood()) {
                QVERIFY2(Outcome.Uncertain && !Outcome.ResponseMs,
                         qPrintable(QString::number(Index)));
                QCOMPARE(exchange::VerdictWords(Outcome),
                         QString("OK, may answer an earlier request"));
            }
        }
        QCOMPARE(Counts().Timed, 0u);
        QCOMPARE(Status()->TimesText(), QString());
        QVERIFY2(Status()->CountsByKind().contains("slower than the poll interval"),
                 qPrintable(Status()->CountsByKind()));
    }

    // A quick device that misses one request is timed again at once: a reply to the missed
    // request would have taken far longer than the device ever does.
    void aQuickDeviceThatMissedOneIsTimedAgain() {
        PlayedDevice Device(Cable->MasterFd(), [](int Request) { return Request == 3 ? -1 : 5; });
        std::vector<exchange::ExchangeOutcome> Outcomes;
        connect(
            Window->Exchange(), &exchange::Poller::Finished, this,
            [&Outcomes](const exchange::ExchangeOutcome& Outcome) { Outcomes.push_back(Outcome); });
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(Outcomes.size() >= 5, 10000);
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
        QVERIFY(Outcomes[0].IsGood() && Outcomes[1].IsGood());
        QCOMPARE(Outcomes[2].End, modbus::ExchangeEnd::CutShort);
        for (std::size_t Index : {3u, 4u}) {
            QVERIFY(Outcomes[Index].IsGood());
            QVERIFY2(!Outcomes[Index].Uncertain && Outcomes[Index].ResponseMs,
                     qPrintable(QString::number(Index)));
        }
    }

    // Polled every 500 ms, a silent device leaves each request cut short by the next; then
    // another speed is chosen and the device there answers at once. Its replies are its own:
    // nothing of the silent line makes them "may answer an earlier request".
    void aChangeOfSpeedForgetsTheSilentLine() {
        PlayedDevice Device(Cable->MasterFd(), [](int Request) { return Request <= 3 ? -1 : 5; });
        std::vector<exchange::ExchangeOutcome> Outcomes;
        connect(
            Window->Exchange(), &exchange::Poller::Finished, this,
            [&Outcomes](const exchange::ExchangeOutcome& Outcome) { Outcomes.push_back(Outcome); });
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(Outcomes.size() >= 2, 5000);
        QCOMPARE(Status()->VerdictText(), QString("No reply before the next request"));
        QTest::mouseClick(Controls(Form()).Option4, Qt::LeftButton);
        QVERIFY(Controls(Form()).Option4->isChecked());
        QCOMPARE(Status()->VerdictText(), QString());  // the old line's verdict has gone
        const std::size_t Changed = Outcomes.size();
        QTRY_VERIFY_WITH_TIMEOUT(Counts().Good >= 3, 10000);
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
        for (std::size_t Index = Changed; Index < Outcomes.size(); ++Index) {
            if (Outcomes[Index].IsGood()) {
                QVERIFY2(!Outcomes[Index].Uncertain && Outcomes[Index].ResponseMs,
                         qPrintable(QString::number(Index)));
            }
        }
        QVERIFY(!Status()->TimesText().isEmpty());
        QVERIFY(!Status()->CountsByKind().contains("slower than the poll interval"));
        QVERIFY(Counts().NoReply >= 2);  // the counts went on
    }

    // Every change of the line: the response times start again, the counts go on.
    void aChangeOfTheLineStartsTheTimesAgain_data() {
        QTest::addColumn<QString>("Change");
        QTest::newRow("port") << "port";
        QTest::newRow("speed") << "speed";
        QTest::newRow("address") << "address";
    }

    void aChangeOfTheLineStartsTheTimesAgain() {
        QFETCH(QString, Change);
        ModbusSlave Slave(Cable->MasterFd(), 1, {85, 234, 235, 236, 236});
        Send();
        QTRY_VERIFY(Counts().Good == 1);
        QTRY_VERIFY(!Status()->TimesText().isEmpty());
        QCOMPARE(Counts().Timed, 1u);
        if (Change == "port") {
            QTest::mouseClick(Controls(Form()).Option2, Qt::LeftButton);
        } else if (Change == "speed") {
            QTest::mouseClick(Controls(Form()).Option4, Qt::LeftButton);
        } else {
            Controls(Form()).Text2->setText("7");
        }
        QCOMPARE(Counts().Timed, 0u);
        QVERIFY(!Counts().MinMs && !Counts().MaxMs);
        QCOMPARE(Status()->TimesText(), QString());
        QCOMPARE(Status()->VerdictText(), QString());
        QCOMPARE(Counts().Requests, 1u);
        QCOMPARE(Counts().Good, 1u);
        QCOMPARE(Status()->CountsText(), QString("Sent 1 · OK 1 · Errors 0 · No reply 0"));
    }

    // The recording fails while polling and the device vanishes while its box is open. The box
    // opens from the event loop, not inside the exchange: the port is still read under it (bytes
    // that come raise the receive event), no request goes out under it, and the form's box for
    // the vanished device waits until the first is closed. Never two boxes at once.
    void oneBoxAtATimeWhileTheRecordingFailsAndTheDeviceGoes() {
        PlayedDevice Device(Cable->MasterFd(), [](int) { return 5; });
        QTemporaryDir Folder;
        const QString Path = Folder.filePath("run.csv");
        QVERIFY(Window->Recorder()->StartRecording(Path).isEmpty());
        int Depth = 0;
        int Deepest = 0;
        QStringList Shown;
        QString ReceivedUnderTheBox;
        std::uint64_t RequestsUnderTheBox = 0;
        Form()->SetMessagePresenter([&](QWidget*, const QString&, const QString& Text) {
            Deepest = std::max(Deepest, ++Depth);
            Shown << Text;
            const QString EventsBefore = Controls(Form()).Label3->text();
            const std::uint64_t RequestsBefore = Counts().Requests;
            QEventLoop Box;  // as QMessageBox::exec spins one
            if (Shown.size() == 1) {
                QTimer::singleShot(100, [this] { WriteToProgram(Cable->MasterFd(), GoodReply); });
                QTimer::singleShot(400, [this] { Cable->CloseMaster(); });
            }
            QTimer::singleShot(1200, &Box, &QEventLoop::quit);
            Box.exec();
            if (Shown.size() == 1) {
                ReceivedUnderTheBox =
                    QString::number(Controls(Form()).Label3->text().toInt() - EventsBefore.toInt());
                RequestsUnderTheBox = Counts().Requests - RequestsBefore;
            }
            --Depth;
        });
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
        QTRY_VERIFY(Counts().Good >= 2);
        QVERIFY(QFile::remove(Path));
        QTRY_VERIFY_WITH_TIMEOUT(Shown.size() == 2, 10000);
        QTest::qWait(1500);
        QCOMPARE(Shown.size(), 2);
        QVERIFY2(Shown[0].startsWith("Recording stopped: "), qPrintable(Shown[0]));
        QCOMPARE(Shown[1], QStringLiteral("发现硬件故障，请检查对应的串口存在！"));
        QCOMPARE(Deepest, 1);
        QCOMPARE(ReceivedUnderTheBox, QString("1"));
        QCOMPARE(RequestsUnderTheBox, 0u);
        QCOMPARE(Controls(Form()).Command2->text(),
                 QStringLiteral("定时器启动"));  // polling stopped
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

// Polling on and off, ticks under a message box, and the exit and close buttons.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include "logview/log_view.h"
#include "serial/serial_port.h"
#include "tests/support/modbus_slave.h"
#include "ui/fonts.h"
#include "ui/form_fixture.h"

using form_test::BadAddress;
using form_test::FormTest;
using form_test::HardwareFault;
using form_test::NotANumber;
using support::ModbusSlave;

class PollingAndExitTest : public FormTest {
    Q_OBJECT

private slots:
    void pollingOnAndOff() {
        ModbusSlave Slave(Cable1->MasterFd(), 1, {0, 1, 2, 3, 3});
        Click(Form.Command2);
        QCOMPARE(Form.Command2->text(), QString("定时器停止"));
        QVERIFY(Form.Timer1->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(Slave.RequestCount() >= 3, 10000);
        QTRY_VERIFY(Form.Label3->text().toInt() >= 3);
        Click(Form.Command2);
        QCOMPARE(Form.Command2->text(), QString("定时器启动"));
        QVERIFY(!Form.Timer1->isActive());

        const int Ticks = Form.Label2->text().toInt();
        QVERIFY(Ticks >= 3);
        QTRY_COMPARE(Slave.RequestCount(), std::size_t(Ticks));
        // One line per tick (the first starts on the empty log's second line).
        QCOMPARE(Form.Text1->toPlainText().count('\n'), Ticks);
        QTest::qWait(700);
        QCOMPARE(Form.Label2->text().toInt(), Ticks);
        QVERIFY(Form.MSComm1->PortOpen());  // stopping polling leaves the port as it was

        Click(Form.Command3);  // a button send is no tick
        QTRY_COMPARE(Slave.RequestCount(), std::size_t(Ticks + 1));
        QCOMPARE(Form.Label2->text().toInt(), Ticks);
    }

    // What the other windows and the status line read of polling and of the counters is what
    // the button's caption and the labels show.
    void pollingAndCountersAsTheFormShowsThem() {
        ModbusSlave Slave(Cable1->MasterFd(), 1, {0, 1, 2, 3, 3});
        QSignalSpy Changed(Window.get(), &ui::MainWindow::PollingChanged);
        QSignalSpy Ticked(Window.get(), &ui::MainWindow::Ticked);
        QVERIFY(!Window->Polling());
        Window->StartPolling();
        Window->StartPolling();  // already on: nothing more
        QCOMPARE(Changed.size(), 1);
        QVERIFY(Window->Polling());
        QCOMPARE(Form.Command2->text(), QString("定时器停止"));
        QVERIFY(Form.Timer1->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(Window->RepliesReceived() >= 2, 10000);
        Window->StopPolling();
        QVERIFY(!Window->Polling());
        QCOMPARE(Form.Command2->text(), QString("定时器启动"));
        QVERIFY(!Form.Timer1->isActive());
        QCOMPARE(Changed.size(), 2);

        QVERIFY(Window->TimerTicks() >= 2);
        QTRY_COMPARE(qint64(Slave.RequestCount()), Window->TimerTicks());
        QTRY_COMPARE(Window->RepliesReceived(), Window->TimerTicks());
        QCOMPARE(Form.Label2->text(), QString::number(Window->TimerTicks()));
        QCOMPARE(Form.Label3->text(), QString::number(Window->RepliesReceived()));
        QCOMPARE(Ticked.size(), Window->TimerTicks());
    }

    void ticksWhileAMessageIsOpen() {
        SetAddress("abc");
        int Open = 0;
        int MostOpen = 0;
        QStringList TickCountAtEachBox;
        Window->SetMessagePresenter([&](QWidget*, const QString&, const QString& Text) {
            ++Open;
            MostOpen = std::max(MostOpen, Open);
            Messages << Text;
            TickCountAtEachBox << Form.Label2->text();
            if (Messages.size() == 1) {
                QTest::qWait(1300);  // the operator reads; two or three ticks fall due
            }
            --Open;
        });
        Click(Form.Command2);
        QTRY_VERIFY_WITH_TIMEOUT(Messages.size() >= 2, 10000);
        Click(Form.Command2);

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
        QTimer* Timer = Form.Timer1;
        const int Interval = Timer->interval();
        int AtClose = -1;
        int AfterClose = -1;
        if (trigger != "address typed") {
            SetAddress("abc");
        }
        Window->SetMessagePresenter([&](QWidget*, const QString&, const QString& Text) {
            Messages << Text;
            if (Messages.size() > 1) {
                return;
            }
            // The operator reads until the next tick is nearly due.
            QTRY_VERIFY(Timer->remainingTime() < Interval / 4);
            AtClose = Timer->remainingTime();
            QMetaObject::invokeMethod(
                this, [&] { AfterClose = Timer->remainingTime(); }, Qt::QueuedConnection);
        });
        Click(Form.Command2);
        if (trigger == "send button") {
            Click(Form.Command3);
        } else if (trigger == "address typed") {
            Form.Text2->setText("abc");
        }
        QTRY_VERIFY(AfterClose >= 0);
        Click(Form.Command2);

        QCOMPARE(Messages.first(), message);
        QVERIFY2(AtClose >= 0 && AtClose < Interval / 4, qPrintable(QString::number(AtClose)));
        QVERIFY2(AfterClose > Interval / 2,
                 qPrintable(QStringLiteral("%1 ms to the next tick when the box closed with %2 "
                                           "to go")
                                .arg(AfterClose)
                                .arg(AtClose)));
    }

    void failedOpeningStopsPolling() {
        Window->Ports().Map(1, "/dev/ardelvane-no-such-port");
        Click(Form.Command3);
        QCOMPARE(Messages, QStringList{HardwareFault});
        QVERIFY(!Form.MSComm1->PortOpen());

        Click(Form.Command2);
        QTRY_COMPARE(Messages.size(), 2);
        QCOMPARE(Messages.last(), HardwareFault);
        QCOMPARE(Form.Command2->text(), QString("定时器启动"));
        QVERIFY(!Form.Timer1->isActive());
        QCOMPARE(Form.Label2->text(), QString("1"));
        QTest::qWait(700);
        QCOMPARE(Messages.size(), 2);
    }

    void exitButtonReleasesThePort() {
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        Click(Form.Command2);
        Click(Form.Command1);
        QVERIFY(Ended);
        QVERIFY(!Form.MSComm1->PortOpen());
        QVERIFY(!Form.Timer1->isActive());
        QVERIFY(!Window->isVisible());
        serial::SerialPort Other;
        Other.Ports().Map(1, Cable1->DevicePath());
        QVERIFY(Other.SetPortOpen(true));
    }

    // File → Quit and the end asked from outside take the exit button's way.
    void quitIsTheExitButton() {
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        Window->StartPolling();
        Window->Quit();
        QVERIFY(Ended);
        QVERIFY(!Form.MSComm1->PortOpen());
        QVERIFY(!Form.Timer1->isActive());
        QVERIFY(!Window->isVisible());
    }

    // The question before the end is asked with the ticks held: a request would go out under
    // it. Answered no, polling goes on.
    void theQuitQuestionHoldsTheTicks() {
        Click(Form.Command2);
        bool TickingWhileAsked = true;
        Window->SetQuitCheck([&] {
            TickingWhileAsked = Form.Timer1->isActive();
            return false;
        });
        Click(Form.Command1);
        QVERIFY(!TickingWhileAsked);
        QVERIFY(!Ended);
        QVERIFY(Window->Polling());
        QVERIFY(Form.Timer1->isActive());
        QCOMPARE(Form.Command2->text(), QString("定时器停止"));

        Window->SetQuitCheck([] { return true; });
        Click(Form.Command1);
        QVERIFY(Ended);
        QVERIFY(!Form.Timer1->isActive());
    }

    void exitButtonWithThePortNeverOpened() {
        Click(Form.Command1);
        QVERIFY(Ended);
        QVERIFY(!Form.MSComm1->PortOpen());
    }

    void closeButtonReleasesThePort() {
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        QVERIFY(Window->close());
        QVERIFY(!Form.MSComm1->PortOpen());
    }
};

int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
    ui::RegisterFontSubstitutes();
    PollingAndExitTest Test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&Test, argc, argv);
}

#include "form_polling_exit_test.moc"

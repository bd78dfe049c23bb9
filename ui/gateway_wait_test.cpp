// The window while a network gateway's connection is being made: the connection runs beside the
// event loop, the status line says so with a Cancel button, ticks that fall due meanwhile are
// dropped, and a gateway that does not answer is asked again at a growing interval. The gateway
// is a listening socket on 127.0.0.1 whose queue is full, so that no connection ever completes.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

#include "link/exchange_outcome.h"
#include "link/poller.h"
#include "serial/serial_port.h"
#include "tests/support/full_backlog.h"
#include "tests/support/peer_process.h"
#include "ui/app_window.h"
#include "ui/main_window.h"
#include "ui/scan_dialog.h"

using testing_support::FullBacklog;

namespace {

constexpr int ConnectTimeoutMs = 300;

}  // namespace

class GatewayWaitTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FullBacklog> Gateway;
    std::unique_ptr<ui::AppWindow> Window;
    QStringList Messages;

    ui::MainWindow* Form() { return Window->Form(); }
    QWidget* Note() { return Window->findChild<QWidget*>(QStringLiteral("ConnectNote")); }
    QString NoteText() {
        return Note()->isVisibleTo(Window.get()) ? Note()->findChild<QLabel*>()->text() : QString();
    }
    QPushButton* CancelButton() {
        return Window->findChild<QPushButton*>(QStringLiteral("CancelConnecting"));
    }

private slots:
    void init() {
        Gateway = std::make_unique<FullBacklog>();
        QVERIFY2(Gateway->Full, "the listening socket's queue did not fill");
        Window = std::make_unique<ui::AppWindow>();
        Form()->MSComm1->Ports().Map(1, Gateway->Name());
        Form()->MSComm1->SetConnectTimeoutMs(ConnectTimeoutMs);
        Messages.clear();
        Form()->SetMessagePresenter(
            [this](QWidget*, const QString&, const QString& Text) { Messages << Text; });
        Form()->SetProgramEnd([] {});
        Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    }

    void cleanup() {
        Window.reset();
        Gateway.reset();
    }

    // The send returns at once and the event loop goes on; the status line names the attempt,
    // and what it ends with is the form's box, once.
    void aSendDoesNotHoldTheWindow() {
        QTest::mouseClick(Form()->Command3, Qt::LeftButton);
        QVERIFY(Form()->AwaitsConnection());
        QCOMPARE(NoteText(),
                 QStringLiteral("Connecting to %1 (0.3 s at most)").arg(Gateway->Name()));
        bool Fired = false;
        QTimer::singleShot(0, this, [&] { Fired = true; });
        QTRY_VERIFY_WITH_TIMEOUT(Fired || !Form()->AwaitsConnection(), 5000);
        QVERIFY(Fired);
        QVERIFY(Form()->AwaitsConnection());
        // A second click while it waits starts nothing more.
        QTest::mouseClick(Form()->Command3, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!Form()->AwaitsConnection(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(Messages.size(), 1, 5000);
        QCOMPARE(Messages.front(), QStringLiteral("发现硬件故障，请检查对应的串口存在！"));
        QCOMPARE(NoteText(), QString());
        QVERIFY(Form()->MSComm1->OpenFailureText().contains("did not answer the connection"));
    }

    // Cancel, and the timer's stop button, end the attempt with no box and no row.
    void cancelEndsTheAttempt_data() {
        QTest::addColumn<bool>("polling");
        QTest::newRow("Cancel in the status line") << false;
        QTest::newRow("the timer's stop button") << true;
    }

    void cancelEndsTheAttempt() {
        QFETCH(bool, polling);
        QSignalSpy Finished(Window->Exchange(), &exchange::Poller::Finished);
        if (polling) {
            QTest::mouseClick(Form()->Command2, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(Form()->AwaitsConnection(), 5000);
        } else {
            QTest::mouseClick(Form()->Command3, Qt::LeftButton);
        }
        QVERIFY(Form()->AwaitsConnection());
        QTRY_VERIFY(CancelButton()->isVisible());
        if (polling) {
            QTest::mouseClick(Form()->Command2, Qt::LeftButton);
        } else {
            QTest::mouseClick(CancelButton(), Qt::LeftButton);
        }
        QVERIFY(!Form()->AwaitsConnection());
        QVERIFY(!Form()->MSComm1->Connecting());
        QTRY_COMPARE(NoteText(), QString());
        QTest::qWait(2 * ConnectTimeoutMs);
        QCOMPARE(Messages, QStringList());
        QCOMPARE(Finished.count(), 0);
    }

    // Under Keep polling the ticks that fall due while the connection is made are dropped, and a
    // gateway that did not answer is left alone for a while: each attempt is one row, not one
    // per tick.
    void keepPollingAsksAgainLater() {
        Window->KeepPollingAction()->setChecked(true);
        QVERIFY(Form()->KeepsPollingWhenLost());
        QSignalSpy Finished(Window->Exchange(), &exchange::Poller::Finished);
        Form()->Timer1->setInterval(20);
        QTest::mouseClick(Form()->Command2, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(Finished.count(), 1, 5000);
        const auto First = Finished.at(0).at(0).value<exchange::ExchangeOutcome>();
        QCOMPARE(int(First.End), int(modbus::ExchangeEnd::NotOpened));
        QVERIFY2(First.PortProblem.contains("did not answer the connection"),
                 qPrintable(First.PortProblem));
        const QString Ticks = Form()->Label2->text();
        // The first wait is a second: the 20 ms ticks until then are dropped, not rows.
        QTest::qWait(500);
        QCOMPARE(Finished.count(), 1);
        QCOMPARE(Form()->Label2->text(), Ticks);
        QCOMPARE(Messages, QStringList());
        QTRY_COMPARE_WITH_TIMEOUT(Finished.count(), 2, 5000);
        QTest::mouseClick(Form()->Command2, Qt::LeftButton);
    }

    // The window through a Modbus TCP gateway (pymodbus with its Modbus TCP framer): the log
    // shows the serial frame the reply stands for, the boxes the readings, the status line OK.
    void theWindowPollsAModbusTcpGateway() {
        testing_support::PeerProcess Gateway;
        QVERIFY2(Gateway.StartGateway(ARDELVANE_RTU_OVER_TCP_SERVER, {"--framer", "socket"}),
                 qPrintable(Gateway.Said()));
        Form()->MSComm1->Ports().Map(1,
                                     QStringLiteral("modbus-tcp://127.0.0.1:%1").arg(Gateway.Port));
        QSignalSpy Finished(Window->Exchange(), &exchange::Poller::Finished);
        QTest::mouseClick(Form()->Command3, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(Finished.count(), 1, 5000);
        const auto Outcome = Finished.at(0).at(0).value<exchange::ExchangeOutcome>();
        QVERIFY(Outcome.IsGood());
        QCOMPARE(Form()->TextA->text(), QStringLiteral("23.4"));
        QCOMPARE(Form()->TextMax->text(), QStringLiteral("23.6"));
        QCOMPARE(Form()->Label3->text(), QStringLiteral("1"));
        QCOMPARE(Messages, QStringList());
    }

    // Find device on such a gateway: Start returns at once, the dialog says it connects, Cancel
    // ends the attempt; left alone, the scan ends with the gateway's fault.
    void findDeviceDoesNotHoldTheWindow() {
        ui::ScanDialog* Dialog = Window->FindDevice();
        QPushButton* Start = nullptr;
        QPushButton* Cancel = nullptr;
        for (QPushButton* Button : Dialog->findChildren<QPushButton*>()) {
            if (Button->text() == QStringLiteral("Start")) {
                Start = Button;
            } else if (Button->text() == QStringLiteral("Cancel")) {
                Cancel = Button;
            }
        }
        QVERIFY(Start != nullptr && Cancel != nullptr);
        const auto Says = [Dialog](const QString& Words) {
            for (const QLabel* Label : Dialog->findChildren<QLabel*>()) {
                if (Label->text().contains(Words)) {
                    return true;
                }
            }
            return false;
        };
        for (const bool Cancelled : {true, false}) {
            QTest::mouseClick(Start, Qt::LeftButton);
            QVERIFY(!Start->isEnabled());
            QVERIFY(Says(QStringLiteral("Connecting to %1").arg(Gateway->Name())));
            bool Fired = false;
            QTimer::singleShot(0, this, [&] { Fired = true; });
            QTRY_VERIFY_WITH_TIMEOUT(Fired || Start->isEnabled(), 5000);
            QVERIFY(Fired);
            QVERIFY(!Start->isEnabled());
            if (Cancelled) {
                QTest::mouseClick(Cancel, Qt::LeftButton);
                QVERIFY(Start->isEnabled());
                QVERIFY(Says(QStringLiteral("Cancelled after 0 of")));
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(Start->isEnabled(), 5000);
                QVERIFY(Says(QStringLiteral("did not answer the connection")));
            }
        }
        Dialog->close();
    }
};

QTEST_MAIN(GatewayWaitTest)
#include "gateway_wait_test.moc"

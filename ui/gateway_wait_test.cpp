// The window while a network gateway's connection is being made: the connection runs beside the
// event loop, the status line says so with a Cancel button, ticks that fall due meanwhile are
// dropped, and a gateway that does not answer is asked again at a growing interval. The gateway
// is a listening socket on 127.0.0.1 whose queue is full, so that no connection ever completes.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <termios.h>

#include <memory>

#include "link/exchange_outcome.h"
#include "link/poller.h"
#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "tests/support/device_side.h"
#include "tests/support/form_controls.h"
#include "tests/support/full_backlog.h"
#include "tests/support/modbus_slave.h"
#include "tests/support/peer_process.h"
#include "tests/support/ser2net.h"
#include "tests/support/shown_window.h"
#include "ui/app_window.h"
#include "ui/gateway_probe_dialog.h"
#include "ui/main_window.h"
#include "ui/scan_dialog.h"

using support::Controls;
using support::FullBacklog;

namespace {

constexpr int ConnectTimeoutMs = 300;

// Find device at 9600 8N1 only, addresses 1 to `LastAddress`.
void StartScan(ui::ScanDialog* Dialog, int LastAddress) {
    for (std::size_t At = 0; At < exchange::ScanSpeeds.size(); ++At) {
        Dialog->SpeedBoxes[At]->setChecked(exchange::ScanSpeeds[At] == 9600);
    }
    for (std::size_t At = 0; At < exchange::ScanParities.size(); ++At) {
        Dialog->ParityBoxes[At]->setChecked(At == 0);
    }
    Dialog->FirstAddress->setValue(1);
    Dialog->LastAddress->setValue(LastAddress);
    QTest::mouseClick(Dialog->StartButton, Qt::LeftButton);
}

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
        Form()->Ports().Map(1, Gateway->Name());
        Form()->Exchange()->SetConnectTimeoutMs(ConnectTimeoutMs);
        QVERIFY(support::ShowForTest(*Window, Messages));
    }

    void cleanup() {
        Window.reset();
        Gateway.reset();
    }

    // The send returns at once and the event loop goes on; the status line names the attempt,
    // and what it ends with is the form's box, once.
    void aSendDoesNotHoldTheWindow() {
        QTest::mouseClick(Controls(Form()).Command3, Qt::LeftButton);
        QVERIFY(Form()->AwaitsConnection());
        QCOMPARE(NoteText(),
                 QStringLiteral("Connecting to %1 (0.3 s at most)").arg(Gateway->Name()));
        bool Fired = false;
        QTimer::singleShot(0, this, [&] { Fired = true; });
        QTRY_VERIFY_WITH_TIMEOUT(Fired || !Form()->AwaitsConnection(), 5000);
        QVERIFY(Fired);
        QVERIFY(Form()->AwaitsConnection());
        // A second click while it waits starts nothing more.
        QTest::mouseClick(Controls(Form()).Command3, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!Form()->AwaitsConnection(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(Messages.size(), 1, 5000);
        QCOMPARE(Messages.front(), QStringLiteral("发现硬件故障，请检查对应的串口存在！"));
        QCOMPARE(NoteText(), QString());
        QVERIFY(
            Controls(Form()).MSComm1->OpenFailureText().contains("did not answer the connection"));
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
            QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(Form()->AwaitsConnection(), 5000);
        } else {
            QTest::mouseClick(Controls(Form()).Command3, Qt::LeftButton);
        }
        QVERIFY(Form()->AwaitsConnection());
        QTRY_VERIFY(CancelButton()->isVisible());
        if (polling) {
            QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
        } else {
            QTest::mouseClick(CancelButton(), Qt::LeftButton);
        }
        QVERIFY(!Form()->AwaitsConnection());
        QVERIFY(!Controls(Form()).MSComm1->Connecting());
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
        Controls(Form()).Timer1->setInterval(20);
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(Finished.count(), 1, 5000);
        const auto First = Finished.at(0).at(0).value<exchange::ExchangeOutcome>();
        QCOMPARE(int(First.End), int(modbus::ExchangeEnd::NotOpened));
        QVERIFY2(First.PortProblem.contains("did not answer the connection"),
                 qPrintable(First.PortProblem));
        const QString Ticks = Controls(Form()).Label2->text();
        // The first wait is a second: the 20 ms ticks until then are dropped, not rows.
        QTest::qWait(500);
        QCOMPARE(Finished.count(), 1);
        QCOMPARE(Controls(Form()).Label2->text(), Ticks);
        QCOMPARE(Messages, QStringList());
        QTRY_COMPARE_WITH_TIMEOUT(Finished.count(), 2, 5000);
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
    }

    // The window through a Modbus TCP gateway (pymodbus with its Modbus TCP framer): the log
    // shows the serial frame the reply stands for, the boxes the readings, the status line OK.
    void theWindowPollsAModbusTcpGateway() {
        support::PeerProcess Gateway;
        QVERIFY2(Gateway.StartGateway(ARDELVANE_RTU_OVER_TCP_SERVER, {"--framer", "socket"}),
                 qPrintable(Gateway.Said()));
        Form()->Ports().Map(1, QStringLiteral("modbus-tcp://127.0.0.1:%1").arg(Gateway.Port));
        QSignalSpy Finished(Window->Exchange(), &exchange::Poller::Finished);
        QTest::mouseClick(Controls(Form()).Command3, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(Finished.count(), 1, 5000);
        const auto Outcome = Finished.at(0).at(0).value<exchange::ExchangeOutcome>();
        QVERIFY(Outcome.IsGood());
        QCOMPARE(Controls(Form()).TextA->text(), QStringLiteral("23.4"));
        QCOMPARE(Controls(Form()).TextMax->text(), QStringLiteral("23.6"));
        QCOMPARE(Controls(Form()).Label3->text(), QStringLiteral("1"));
        QCOMPARE(Messages, QStringList());
    }

    // The window through ser2net's telnet mode with RFC 2217: the form's 9600 is the slave's
    // line's speed, and the readings are the slave's.
    void theWindowPollsAnRfc2217Server() {
        serial::PseudoTerminal Cable;
        support::ModbusSlave Slave(Cable.MasterFd(), 1, {85, 234, 235, 236, 236});
        support::Ser2net Server(Cable.DevicePath(), "rfc2217", 4800);
        QVERIFY(Server.Up);
        Form()->Ports().Map(1, "rfc2217://" + Server.HostPort());
        Controls(Form()).Option4->setChecked(true);  // 9600
        QSignalSpy Finished(Window->Exchange(), &exchange::Poller::Finished);
        QTest::mouseClick(Controls(Form()).Command3, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(Finished.count(), 1, 5000);
        QVERIFY(Finished.at(0).at(0).value<exchange::ExchangeOutcome>().IsGood());
        QCOMPARE(Controls(Form()).TextA->text(), QStringLiteral("23.4"));
        QCOMPARE(support::LineSpeed(Cable.DevicePath()), speed_t(B9600));
    }

    // Tools → Identify device…: the device's names in a box, through either kind of gateway;
    // a device that gives none says so.
    void identifyDevice_data() {
        QTest::addColumn<QString>("framer");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("said");
        QTest::newRow("RTU over TCP") << "rtu"
                                      << "Acme,TTC-300,1.2"
                                      << "Vendor: Acme\nProduct code: TTC-300\nRevision: 1.2";
        QTest::newRow("Modbus TCP, with regular objects")
            << "socket"
            << "Acme,TTC-300,1.2,http://acme.example,Controller,TTC"
            << "Revision: 1.2\nProduct name: Controller\nModel: TTC\n"
               "Vendor's web site: http://acme.example";
        QTest::newRow("no identification")
            << "socket"
            << ""
            << "does not tell its name (its identification is empty)";
    }

    void identifyDevice() {
        QFETCH(QString, framer);
        QFETCH(QString, identity);
        QFETCH(QString, said);
        support::PeerProcess Gateway;
        QStringList Arguments{"--framer", framer};
        if (!identity.isEmpty()) {
            Arguments << "--identity" << identity;
        }
        QVERIFY2(Gateway.StartGateway(ARDELVANE_RTU_OVER_TCP_SERVER, Arguments),
                 qPrintable(Gateway.Said()));
        const QString Name = framer == "socket"
                                 ? QStringLiteral("modbus-tcp://127.0.0.1:%1").arg(Gateway.Port)
                                 : Gateway.Name();
        Form()->Ports().Map(1, Name);
        QAction* Identify = nullptr;
        for (QAction* Action : Window->findChildren<QAction*>()) {
            if (Action->text() == QStringLiteral("&Identify device…")) {
                Identify = Action;
            }
        }
        QVERIFY(Identify != nullptr);
        QSignalSpy Polled(Window->Exchange(), &exchange::Poller::Finished);
        Identify->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(Messages.size(), 1, 5000);
        QVERIFY2(Messages.front().startsWith(QStringLiteral("Com1 (%1), address 1").arg(Name)),
                 qPrintable(Messages.front()));
        QVERIFY2(Messages.front().contains(said), qPrintable(Messages.front()));
        QCOMPARE(Polled.count(), 0);  // no status exchange was counted for it
        // The status poll goes on as before, on the same connection.
        QTest::mouseClick(Controls(Form()).Command3, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(Polled.count(), 1, 5000);
        QVERIFY(Polled.at(0).at(0).value<exchange::ExchangeOutcome>().IsGood());
        QCOMPARE(Gateway.Count("connected"), 1);
    }

    // A device found by Find device is asked its name, and its row says it.
    void aDeviceFoundIsNamed() {
        support::PeerProcess Gateway;
        QVERIFY2(
            Gateway.StartGateway(ARDELVANE_RTU_OVER_TCP_SERVER, {"--identity", "Acme,TTC-300,1.2"}),
            qPrintable(Gateway.Said()));
        Form()->Ports().Map(1, Gateway.Name());
        ui::ScanDialog* Dialog = Window->FindDevice();
        StartScan(Dialog, 2);
        QTRY_VERIFY_WITH_TIMEOUT(Dialog->ResultList->topLevelItemCount() == 1 &&
                                     Dialog->ResultList->topLevelItem(0)->text(4).contains(
                                         QStringLiteral(" — Acme TTC-300 1.2")),
                                 10000);
        Dialog->close();
    }

    // Tools → Identify gateway…: the kind found, and Use maps Com1 to it.
    void identifyGatewayAndUseIt() {
        support::PeerProcess Gateway;
        QVERIFY2(Gateway.StartGateway(ARDELVANE_RTU_OVER_TCP_SERVER, {"--framer", "socket"}),
                 qPrintable(Gateway.Said()));
        for (QAction* Action : Window->findChildren<QAction*>()) {
            if (Action->text() == QStringLiteral("Identify &gateway…")) {
                Action->trigger();
            }
        }
        auto* Dialog = Window->findChild<ui::GatewayProbeDialog*>();
        QVERIFY(Dialog != nullptr);
        QCOMPARE(Dialog->Target->text(), QStringLiteral("127.0.0.1:%1").arg(this->Gateway->Port));
        Dialog->Target->setText(QStringLiteral("127.0.0.1:%1").arg(Gateway.Port));
        QVERIFY(!Dialog->UseButton->isEnabled());
        QTest::mouseClick(Dialog->ProbeButton, Qt::LeftButton);
        const QString Url = QStringLiteral("modbus-tcp://127.0.0.1:%1").arg(Gateway.Port);
        QTRY_COMPARE_WITH_TIMEOUT(Dialog->Result->text(),
                                  Url + QStringLiteral(": Modbus TCP gateway; unit 1 answered"),
                                  10000);
        QVERIFY(Dialog->UseButton->isEnabled());
        QTest::mouseClick(Dialog->UseButton, Qt::LeftButton);
        QCOMPARE(Form()->Ports().Device(1), Url);
        Dialog->close();
        QSignalSpy Polled(Window->Exchange(), &exchange::Poller::Finished);
        QTest::mouseClick(Controls(Form()).Command3, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(Polled.count(), 1, 5000);
        QVERIFY(Polled.at(0).at(0).value<exchange::ExchangeOutcome>().IsGood());
    }

    // A gateway serves one client (ser2net, raw): Find device after a send has the form's
    // connection given up for its own.
    void findDeviceTakesTheGatewaysOneConnection() {
        serial::PseudoTerminal Cable;
        support::ModbusSlave Slave(Cable.MasterFd(), 1, {85, 234, 235, 236, 236});
        support::Ser2net Server(Cable.DevicePath(), "raw");
        QVERIFY(Server.Up);
        QTest::qWait(200);  // the knocks' connections are gone
        Form()->Ports().Map(1, "tcp://" + Server.HostPort());
        QSignalSpy Polled(Window->Exchange(), &exchange::Poller::Finished);
        QTest::mouseClick(Controls(Form()).Command3, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(Polled.count(), 1, 5000);
        QVERIFY(Polled.at(0).at(0).value<exchange::ExchangeOutcome>().IsGood());
        ui::ScanDialog* Dialog = Window->FindDevice();
        StartScan(Dialog, 1);
        QTRY_VERIFY_WITH_TIMEOUT(Dialog->StartButton->isEnabled(), 10000);
        QCOMPARE(Dialog->ResultList->topLevelItemCount(), 1);
        QVERIFY2(Dialog->ResultList->topLevelItem(0)->text(4).startsWith("OK"),
                 qPrintable(Dialog->ResultList->topLevelItem(0)->text(4)));
        Dialog->close();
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

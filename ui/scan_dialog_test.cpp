// Find device… in the window: a device on a real pseudo-terminal found and put into the form
// with Use; one the form cannot poll listed with the note; polling stopped while the scan runs.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

#include "link/poller.h"
#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "tests/support/form_controls.h"
#include "tests/support/scan_device.h"
#include "ui/app_window.h"
#include "ui/fonts.h"
#include "ui/main_window.h"
#include "ui/message_door.h"
#include "ui/scan_dialog.h"

using support::Controls;
using support::ScanDevice;
using support::ScanDeviceSetup;

namespace {

// Command2 names what the next click will do: the stop caption stands while polling runs, the
// start caption while it does not.
const QString TimerStartCaption = QStringLiteral("定时器启动");
const QString TimerStopCaption = QStringLiteral("定时器停止");

// Narrows the dialog to a few speeds and addresses, as an operator would with its boxes.
void Narrow(ui::ScanDialog& Dialog, QList<int> Speeds, int First, int Last) {
    // Each speed box is set either way, so earlier ticks do not linger. Parities and Patient are
    // left as they are: with the three parities ticked, one speed and one address still make three
    // tries.
    for (std::size_t At = 0; At < exchange::ScanSpeeds.size(); ++At) {
        Dialog.SpeedBoxes[At]->setChecked(Speeds.contains(exchange::ScanSpeeds[At]));
    }
    Dialog.FirstAddress->setValue(First);
    Dialog.LastAddress->setValue(Last);
    Dialog.StopAtFirst->setChecked(false);  // the whole plan
}

// The scanner being idle is not enough: Start is enabled again in ShowFinished, so waiting for
// both means the dialog's texts and rows are final too. Before the first start there is no
// scanner, and this is false.
bool Finished(const ui::ScanDialog& Dialog) {
    return Dialog.Scanning() != nullptr && !Dialog.Scanning()->Running() &&
           Dialog.StartButton->isEnabled();
}

}  // namespace

// Runs the real main window against two pseudo-terminals that stand for Com1 and Com2. Qt Test
// calls init before and cleanup after each test, so no window, cable or kept choice passes from
// one to the next; a test that needs a device attaches a ScanDevice to the master end.
class ScanDialogTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<serial::PseudoTerminal> Cable1;
    std::unique_ptr<serial::PseudoTerminal> Cable2;
    std::unique_ptr<ui::AppWindow> Shell;
    // Texts the window would have shown the operator; several tests require that there are none.
    QStringList Messages;

private slots:
    void init() {
        // Cleared before the window is made, so each test meets the dialog's own defaults.
        QSettings(QStringLiteral("ardelvane"), QStringLiteral("ardelvane")).clear();
        Cable1 = std::make_unique<serial::PseudoTerminal>();
        Cable2 = std::make_unique<serial::PseudoTerminal>();
        Shell = std::make_unique<ui::AppWindow>();
        Shell->Form()->Ports().Map(1, Cable1->DevicePath());
        Shell->Form()->Ports().Map(2, Cable2->DevicePath());
        Messages.clear();
        // Records the message instead of presenting it, so a test is not held up by a box waiting
        // for a click.
        Shell->Door()->SetDetailedPresenter([this](QWidget*, const QString&, const QString& Text,
                                                   const QString&) { Messages << Text; });
        Shell->show();
        QVERIFY(QTest::qWaitForWindowExposed(Shell.get()));
    }

    void cleanup() {
        // The window goes first, while the terminals its ports may have open still exist.
        Shell.reset();
        Cable1.reset();
        Cable2.reset();
    }

    // A first opening stops at the first device; what the operator chose is there at the next
    // opening, and the next run.
    void theBoxesAreKept() {
        ui::ScanDialog* First = Shell->FindDevice();
        QVERIFY(First->StopAtFirst->isChecked());
        QVERIFY(First->Options().StopAtFirst);
        // Values unlike the defaults on purpose, so that a dialog which merely started afresh
        // would fail the checks below.
        Narrow(*First, {9600, 38400}, 5, 40);
        First->ParityBoxes[2]->setChecked(false);
        First->Patient->setChecked(true);
        // Reject is enough to keep the choices: they are saved on finished, not on Use.
        First->reject();
        // Waits until the first dialog is really gone, so the second gets its values from the
        // settings.
        QVERIFY(QTest::qWaitFor([&] { return Shell->findChild<ui::ScanDialog*>() == nullptr; }));

        ui::ScanDialog* Next = Shell->FindDevice();
        const exchange::ScanOptions Kept = Next->Options();
        // The order is that of ScanSpeeds, since Options walks the boxes.
        QCOMPARE(Kept.Bauds, (QList<int>{9600, 38400}));
        QCOMPARE(Kept.Parities, (QList<exchange::ScanParity>{exchange::ScanParity::None,
                                                             exchange::ScanParity::Even}));
        QCOMPARE(Kept.FirstAddress, 5);
        QCOMPARE(Kept.LastAddress, 40);
        QVERIFY(Kept.Patient);
        QVERIFY(!Kept.StopAtFirst);
        Next->reject();
    }

    void oneTryIsOneTry() {
        ui::ScanDialog* Dialog = Shell->FindDevice();
        Narrow(*Dialog, {9600}, 17, 17);
        // Leaves one parity: one speed, one parity and one address make a single try, which the
        // text must word in the singular.
        Dialog->ParityBoxes[1]->setChecked(false);
        Dialog->ParityBoxes[2]->setChecked(false);
        QVERIFY2(Dialog->Estimate->text().startsWith("1 try; with nothing there, "),
                 qPrintable(Dialog->Estimate->text()));
        Dialog->reject();
    }

    // A gateway sets the line's speed and parity itself: the dialog offers the addresses only.
    void onAGatewayOnlyTheAddresses() {
        // No scan is started here, so nothing needs to listen at this address; the form of the
        // text alone marks the port as a gateway.
        Shell->Form()->Ports().Map(2, "tcp://127.0.0.1:1");
        ui::ScanDialog* Dialog = Shell->FindDevice();
        QVERIFY(Dialog->SpeedBoxes[0]->isEnabled());
        // isVisibleTo asks about the note's own state, whether or not the dialog itself is on the
        // screen yet.
        QVERIFY(!Dialog->GatewayNote->isVisibleTo(Dialog));
        Dialog->PortChoice->setCurrentIndex(1);
        for (QCheckBox* Box : Dialog->SpeedBoxes) {
            QVERIFY(!Box->isEnabled());
        }
        for (QCheckBox* Box : Dialog->ParityBoxes) {
            QVERIFY(!Box->isEnabled());
        }
        QVERIFY(Dialog->GatewayNote->isVisibleTo(Dialog));
        QVERIFY(Dialog->Options().AddressesOnly);
        // One try for each address from 1 to 255. The speed and parity boxes are disabled but
        // still ticked, so this also shows that the ticks are not multiplied in.
        QVERIFY2(Dialog->Estimate->text().startsWith("255 tries;"),
                 qPrintable(Dialog->Estimate->text()));
        // Going back to Com1 must free the boxes again, without a scan in between.
        Dialog->PortChoice->setCurrentIndex(0);
        QVERIFY(Dialog->SpeedBoxes[0]->isEnabled());
        Dialog->reject();
    }

    // An RFC 2217 server sets its line as the master asks: every speed and parity is tried.
    void onAnRfc2217ServerEverySetting() {
        // Differs from the gateway test in the scheme of the address alone, and that alone must
        // keep the boxes enabled.
        Shell->Form()->Ports().Map(2, "rfc2217://127.0.0.1:1");
        ui::ScanDialog* Dialog = Shell->FindDevice();
        Dialog->PortChoice->setCurrentIndex(1);
        for (QCheckBox* Box : Dialog->SpeedBoxes) {
            QVERIFY(Box->isEnabled());
        }
        for (QCheckBox* Box : Dialog->ParityBoxes) {
            QVERIFY(Box->isEnabled());
        }
        QVERIFY(!Dialog->GatewayNote->isVisibleTo(Dialog));
        QVERIFY(!Dialog->Options().AddressesOnly);
        Dialog->reject();
    }

    // Use starts the form afresh even when it held the device's port, speed and address: the
    // scan had the line meanwhile.
    void useStartsAfreshOnTheSameSettings() {
        ScanDeviceSetup Setup;
        Setup.Address = 17;
        Setup.Baud = 9600;
        ScanDevice Device(Cable2->MasterFd(), Setup);
        ui::MainWindow* Form = Shell->Form();
        // Option2 is Com2 and Option4 is 9600 baud, so the form already holds just what the scan
        // will find.
        Controls(Form).Option2->setChecked(true);
        Controls(Form).Option4->setChecked(true);
        Controls(Form).Text2->setText("17");
        ui::ScanDialog* Dialog = Shell->FindDevice();
        Narrow(*Dialog, {9600}, 17, 17);
        QTest::mouseClick(Dialog->StartButton, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return Finished(*Dialog); }, 20000));
        QVERIFY(Dialog->UseButton->isEnabled());
        int Afresh = 0;
        // Connected after the scan, so the count covers the click on Use alone.
        connect(Form, &ui::MainWindow::StartedAfresh, this, [&Afresh] { ++Afresh; });
        QTest::mouseClick(Dialog->UseButton, Qt::LeftButton);
        QCOMPARE(Afresh, 1);
    }

    void useFillsTheForm() {
        ScanDeviceSetup Setup;
        Setup.Address = 17;
        Setup.Baud = 9600;
        ScanDevice Device(Cable2->MasterFd(), Setup);
        ui::MainWindow* Form = Shell->Form();
        // The form begins on the other port and the other speed, so the checks after Use prove a
        // change.
        QVERIFY(Controls(Form).Option1->isChecked() && Controls(Form).Option3->isChecked());

        ui::ScanDialog* Dialog = Shell->FindDevice();
        QCOMPARE(Dialog->PortNumber(), 1);  // the form's own choice, to begin with
        Dialog->PortChoice->setCurrentIndex(1);
        Narrow(*Dialog, {9600, 19200}, 15, 18);
        // Two speeds, three parities and the four addresses 15 to 18 make 2 × 3 × 4 = 24.
        QCOMPARE(Dialog->Estimate->text().left(9), QString("24 tries;"));
        QVERIFY(!Dialog->UseButton->isEnabled());
        QTest::mouseClick(Dialog->StartButton, Qt::LeftButton);
        QVERIFY(Dialog->CancelButton->isEnabled());
        // The port may not be changed under a running scan.
        QVERIFY(!Dialog->PortChoice->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return Finished(*Dialog); }, 20000));

        QCOMPARE(Dialog->ResultList->topLevelItemCount(), 1);
        const QTreeWidgetItem* Row = Dialog->ResultList->topLevelItem(0);
        QCOMPARE(Row->text(0), QString("17"));
        QCOMPARE(Row->text(1), QString("9600"));
        QCOMPARE(Row->text(2), QString("none"));
        // Named adds to the end of this same column, so the endsWith check holds only until the
        // answer about the name arrives.
        QVERIFY2(Row->text(4).startsWith("OK, ") &&
                     Row->text(4).endsWith("A 23.4 · B 23.5 · C 23.6 · Max 23.6"),
                 qPrintable(Row->text(4)));
        // The whole plan is run although a device answers on the way, because Narrow unticked the
        // stop at the first one.
        QVERIFY2(Dialog->Trying->text().startsWith("Done: 24 tries in "),
                 qPrintable(Dialog->Trying->text()));
        QVERIFY(Row->isSelected());  // the first the form can poll
        QVERIFY(Dialog->UseButton->isEnabled());
        QVERIFY(Dialog->Note->text().isEmpty());

        QTest::mouseClick(Dialog->UseButton, Qt::LeftButton);
        QVERIFY(Controls(Form).Option2->isChecked());
        QVERIFY(Controls(Form).Option4->isChecked());
        QCOMPARE(Controls(Form).Text2->text(), QString("17"));
        QVERIFY(Messages.isEmpty());  // the address is one the form takes
        QVERIFY(QTest::qWaitFor([&] { return Shell->findChild<ui::ScanDialog*>() == nullptr; }));

        // The form polls it as found.
        const std::size_t Before = Device.Requests();
        QTest::mouseClick(Controls(Form).Command3, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return Device.Requests() > Before; }, 5000));
        // The last request seen is the form's own; its address and speed show that Use reached the
        // line and not just the controls.
        const support::SeenRequest Sent = Device.Seen().back();
        QCOMPARE(int(Sent.Address), 17);
        QCOMPARE(int(Sent.Baud), 9600);
    }

    void aDeviceTheFormCannotPollIsListedWithTheNote() {
        ScanDeviceSetup Setup;
        Setup.Address = 5;
        Setup.Baud = 19200;
        ScanDevice Device(Cable1->MasterFd(), Setup);
        ui::ScanDialog* Dialog = Shell->FindDevice();
        // 19200 is in the plan and is the device's speed, but the form cannot poll at it: the
        // finding must be listed and yet not be usable.
        Narrow(*Dialog, {9600, 19200}, 4, 6);
        Dialog->StartScan();
        QVERIFY(QTest::qWaitFor([&] { return Finished(*Dialog); }, 20000));
        QCOMPARE(Dialog->ResultList->topLevelItemCount(), 1);
        QTreeWidgetItem* Row = Dialog->ResultList->topLevelItem(0);
        QCOMPARE(Row->text(0), QString("5"));
        QCOMPARE(Row->text(1), QString("19200"));
        const QString Note =
            "the form polls 4800 or 9600 baud, 8N1 only: the device's own "
            "setting must change to one of those";
        QVERIFY2(Row->text(4).endsWith(" — " + Note), qPrintable(Row->text(4)));
        // Selected by hand, because the dialog selects by itself only a finding the form can poll.
        Dialog->ResultList->setCurrentItem(Row);
        QVERIFY(!Dialog->UseButton->isEnabled());
        QCOMPARE(Dialog->Note->text(), Note);
        const QString Address = Controls(Shell->Form()).Text2->text();
        // Called directly, since the disabled button would not pass a click on; this tests the
        // method's own check.
        Dialog->UseSelected();
        QCOMPARE(Controls(Shell->Form()).Text2->text(), Address);  // nothing put into the form
        QVERIFY(Dialog->isVisible());
        Dialog->close();
    }

    // Polling stops for the scan, and says so; Cancel stops within one try and releases the
    // port; closing starts polling again.
    void pollingStopsWhileTheScanRuns() {
        ScanDeviceSetup Nowhere;
        // Outside the range 1 to 247 scanned below, so no try is answered and the scan lasts long
        // enough to be cancelled.
        Nowhere.Address = 250;
        ScanDevice Device(Cable1->MasterFd(), Nowhere);
        ui::MainWindow* Form = Shell->Form();
        QTest::mouseClick(Controls(Form).Command2, Qt::LeftButton);
        QCOMPARE(Controls(Form).Command2->text(), TimerStopCaption);
        // Polling must have reached the line before the scan interrupts it.
        QVERIFY(QTest::qWaitFor([&] { return Device.Requests() >= 1; }, 5000));

        ui::ScanDialog* Dialog = Shell->FindDevice();
        QVERIFY(!Dialog->PollingNote->isVisibleTo(Dialog));
        Narrow(*Dialog, {9600}, 1, 247);
        int Tries = 0;
        Dialog->StartScan();
        QCOMPARE(Controls(Form).Command2->text(), TimerStartCaption);
        QVERIFY(!Controls(Form).Timer1->isActive());
        QVERIFY(Dialog->PollingNote->isVisibleTo(Dialog));
        // The scanner exists only once StartScan has run, so the count begins with the tries
        // announced after this line.
        connect(Dialog->Scanning(), &exchange::Scanner::Trying, this,
                [&](int, int, const exchange::ScanTry&, qint64) { ++Tries; });
        QVERIFY(QTest::qWaitFor([&] { return Tries >= 3; }, 5000));
        QVERIFY2(Dialog->Trying->text().startsWith("Trying address "),
                 qPrintable(Dialog->Trying->text()));
        // 247 addresses at one speed and three parities make 741. A few tries in, the scan is
        // still on the first setting, 8N1.
        QVERIFY2(Dialog->Trying->text().contains(" at 9600 8N1 (") &&
                     Dialog->Trying->text().contains(" of 741); at most "),
                 qPrintable(Dialog->Trying->text()));
        QTest::mouseClick(Dialog->CancelButton, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return Finished(*Dialog); }, 5000));
        QVERIFY2(Dialog->Trying->text().startsWith("Cancelled after ") &&
                     Dialog->Trying->text().endsWith("The port is released."),
                 qPrintable(Dialog->Trying->text()));
        // Opening the same device through a second port shows that the cancelled scan has let go
        // of it, though the dialog is still open.
        serial::SerialPort Other;
        Other.Ports().Map(1, Cable1->DevicePath());
        QVERIFY2(Other.SetPortOpen(true), qPrintable(Other.OpenFailureText()));
        // Closed again before the dialog is, because polling then goes back to this port.
        Other.SetPortOpen(false);
        // Cancel alone does not resume polling; the dialog must close first.
        QVERIFY(!Controls(Form).Timer1->isActive());

        Dialog->close();
        QCOMPARE(Controls(Form).Command2->text(), TimerStopCaption);
        QVERIFY(Controls(Form).Timer1->isActive());
        QVERIFY(Messages.isEmpty());
    }

    void aPortThatCannotBeOpenedSaysWhy() {
        Shell->Form()->Ports().Map(1, "/dev/does-not-exist-ardelvane");
        ui::ScanDialog* Dialog = Shell->FindDevice();
        Dialog->StartScan();
        // Compared without waiting: a device that cannot be opened is reported before StartScan
        // returns.
        QCOMPARE(Dialog->Trying->text(),
                 QString("COM1 (/dev/does-not-exist-ardelvane): No such device: plug the adapter "
                         "in, or choose another port"));
        QVERIFY(Dialog->StartButton->isEnabled());
        QVERIFY(!Dialog->CancelButton->isEnabled());
        Dialog->close();
    }

    // The form's request is still unanswered when the scan takes the port: the form's exchange
    // ends as cut short, not as the device's silence.
    void theScanCutsTheFormsExchangeShort() {
        QList<exchange::ExchangeOutcome> Ended;
        connect(Shell->Exchange(), &exchange::Poller::Finished, this,
                [&](const exchange::ExchangeOutcome& Outcome) { Ended << Outcome; });
        QTest::mouseClick(Controls(Shell->Form()).Command3,
                          Qt::LeftButton);  // nobody at Com1 answers
        // Confirms that the request is still unanswered; otherwise there would be nothing for the
        // scan to cut short.
        QVERIFY(Shell->Exchange()->ExchangeOpen());

        ui::ScanDialog* Dialog = Shell->FindDevice();
        Narrow(*Dialog, {4800}, 1, 1);
        Dialog->StartScan();
        // Checked straight after StartScan, without running the event loop: the form's exchange
        // has to end within that call, before the scan takes the port.
        QCOMPARE(Ended.size(), 1);
        QCOMPARE(Ended.front().End, modbus::ExchangeEnd::Released);
        // An exchange cut short must not count as a missing reply in the form's statistics.
        QCOMPARE(Shell->Exchange()->Statistics().NoReply, 0u);
        QVERIFY(QTest::qWaitFor([&] { return Finished(*Dialog); }, 20000));
        // Still one after the scan: its tries go through its own port and do not appear as
        // exchanges of the form.
        QCOMPARE(Ended.size(), 1);
        Dialog->close();
    }

    // A German desktop writes the address with a decimal comma; the scan tries the address the
    // form would poll first, not address 1 alone.
    void theScanReadsTheFormsAddressAsTheFormDoes() {
        const QLocale Before;
        // The default locale belongs to the whole process, so the old one is kept and put back for
        // the tests that follow.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Controls(Shell->Form()).Text2->setText("17,0");
        QVERIFY(Messages.isEmpty());  // the form takes it
        ui::ScanDialog* Dialog = Shell->FindDevice();
        const int Address = Dialog->Options().FormAddress;
        Dialog->close();
        QLocale::setDefault(Before);
        // Compared after the locale is restored, because QCOMPARE returns from the test at once
        // when it fails.
        QCOMPARE(Address, 17);
    }
};

int main(int argc, char* argv[]) {
    // The dialog keeps its boxes in the program's settings: the test's own, not the user's.
    QTemporaryDir Config;
    // Set before the application and any QSettings object exist, since Qt looks for the settings
    // folder through this variable. Config is declared first, so the folder outlives both the
    // application and the test.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config.path()));
    QApplication App(argc, argv);
    ui::RegisterFontSubstitutes();
    ScanDialogTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "scan_dialog_test.moc"

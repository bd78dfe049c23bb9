// "Network device…": what the fields accept, what they refuse and why, offscreen.

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "ui/network_device_dialog.h"

using ui::NetworkDeviceDialog;

// Drives the dialog through its public fields, as a technician would, and reads the outcome from
// Device, the Problem text and the OK button. Qt Test runs each private slot as a test, and one
// with a _data partner once per row. Each test builds a dialog of its own, so no field values
// carry over.
class NetworkDeviceDialogTest : public QObject {
    Q_OBJECT

private:
    // Reads the button's enabled state, which does not depend on the dialog being shown; most
    // tests here never show it.
    static bool OkEnabled(const NetworkDeviceDialog& Dialog) {
        return Dialog.Buttons->button(QDialogButtonBox::Ok)->isEnabled();
    }

private slots:
    // The kind chooses the scheme, and the common port goes with it unless one was typed; a
    // whole name pasted sets the kind too.
    void theKindOfGateway() {
        NetworkDeviceDialog Dialog(1, QString());
        Dialog.HostField->setText("10.0.0.5");
        QCOMPARE(Dialog.Device(), QString("tcp://10.0.0.5:4001"));
        // Index 1 is Modbus TCP. The port still holds the suggested 4001, so KindChanged moves it
        // to 502.
        Dialog.KindField->setCurrentIndex(1);
        QCOMPARE(Dialog.PortField->value(), 502);
        QCOMPARE(Dialog.Device(), QString("modbus-tcp://10.0.0.5:502"));
        // 1502 is neither of the two common ports, so it outlasts the return to index 0 and only
        // the scheme changes.
        Dialog.PortField->setValue(1502);
        Dialog.KindField->setCurrentIndex(0);
        QCOMPARE(Dialog.Device(), QString("tcp://10.0.0.5:1502"));
        // The name has no port, so the parser supplies 502 for this scheme, and that replaces the
        // 1502 left in the field.
        Dialog.HostField->setText("modbus-tcp://gw.example");
        QCOMPARE(Dialog.KindField->currentIndex(), 1);
        QCOMPARE(Dialog.Device(), QString("modbus-tcp://gw.example:502"));

        // Index 2 is RFC 2217. The 502 from the pasted name counts as the Modbus TCP default and
        // gives way to 4001.
        Dialog.KindField->setCurrentIndex(2);
        QCOMPARE(Dialog.Device(), QString("rfc2217://gw.example:4001"));  // a device server's

        // The brackets come off when the host field is filled and go back on in Check, so the name
        // survives the round trip.
        NetworkDeviceDialog Given(2, "modbus-tcp://[::1]:1502");
        QCOMPARE(Given.KindField->currentIndex(), 1);
        QCOMPARE(Given.Device(), QString("modbus-tcp://[::1]:1502"));
    }

    void fieldsAreChecked_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("device");   // empty: refused
        QTest::addColumn<QString>("problem");  // part of the reason, when refused
        QTest::newRow("IPv4") << "10.0.0.5" << 4001 << "tcp://10.0.0.5:4001"
                              << "";
        // Port 502 alone does not turn the name into a Modbus TCP one: the scheme comes from the
        // kind field.
        QTest::newRow("a name") << "gw-2.plant.example" << 502 << "tcp://gw-2.plant.example:502"
                                << "";
        QTest::newRow("blanks around") << "  10.0.0.5 " << 4001 << "tcp://10.0.0.5:4001"
                                       << "";
        QTest::newRow("IPv6 as typed") << "fe80::1" << 502 << "tcp://[fe80::1]:502"
                                       << "";
        // Check leaves a host that already starts with a bracket alone, so the brackets are not
        // doubled.
        QTest::newRow("IPv6 in brackets") << "[::1]" << 502 << "tcp://[::1]:502"
                                          << "";
        QTest::newRow("the highest port") << "10.0.0.5" << 65535 << "tcp://10.0.0.5:65535"
                                          << "";
        // No key is typed and 4001 is already the port, so no signal fires: the reason shown comes
        // from the Revalidate at the end of the constructor.
        QTest::newRow("empty") << "" << 4001 << ""
                               << "Give the gateway's host name or address";
        QTest::newRow("only blanks") << "   " << 4001 << ""
                                     << "Give the gateway's host name";
        QTest::newRow("a number too big") << "10.0.0.300" << 4001 << ""
                                          << "10.0.0.300 is not an IPv4 address";
        QTest::newRow("a blank inside") << "gate way" << 4001 << ""
                                        << "is not a host name";
        QTest::newRow("a port typed in the host") << "10.0.0.5:4001" << 4001 << ""
                                                  << "10.0.0.5:4001 is not a host name";
        QTest::newRow("brackets around IPv4") << "[10.0.0.5]" << 4001 << ""
                                              << "is not an IPv6 address";
        QTest::newRow("a path") << "10.0.0.5/x" << 4001 << ""
                                << "is not a host name";
    }

    void fieldsAreChecked() {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, device);
        QFETCH(QString, problem);
        NetworkDeviceDialog Dialog(1, QString());
        Dialog.PortField->setValue(port);
        Dialog.HostField->setFocus();
        // Typed key by key rather than set at once, so splitting and checking also run on each
        // unfinished text along the way.
        QTest::keyClicks(Dialog.HostField, host);
        QCOMPARE(Dialog.Device(), device);
        QCOMPARE(OkEnabled(Dialog), !device.isEmpty());
        if (device.isEmpty()) {
            QVERIFY2(Dialog.Problem->text().contains(problem), qPrintable(Dialog.Problem->text()));
        } else {
            // An accepted name must also clear the reason left by the unfinished texts before it.
            QCOMPARE(Dialog.Problem->text(), QString());
        }
    }

    // The port field holds only what a port may be.
    void thePortStaysAPort() {
        NetworkDeviceDialog Dialog(1, QString());
        QCOMPARE(Dialog.PortField->value(), NetworkDeviceDialog::SuggestedPort);
        // QSpinBox moves a value outside its range to the nearest end, so 0 gives 1 and 70000
        // gives 65535.
        Dialog.PortField->setValue(0);
        QCOMPARE(Dialog.PortField->value(), 1);
        Dialog.PortField->setValue(70000);
        QCOMPARE(Dialog.PortField->value(), 65535);
    }

    // What the port opens now fills the fields in when it is a gateway; a serial device does not.
    void theCurrentDeviceFillsTheFields_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("a gateway") << "tcp://10.0.0.5:502"
                                   << "10.0.0.5" << 502;
        QTest::newRow("an IPv6 gateway") << "tcp://[fe80::1]:4002"
                                         << "fe80::1" << 4002;
        QTest::newRow("a serial device") << "/dev/ttyUSB0"
                                         << "" << 4001;
        QTest::newRow("a malformed gateway name") << "tcp://10.0.0.5"
                                                  << "" << 4001;
    }

    void theCurrentDeviceFillsTheFields() {
        QFETCH(QString, current);
        QFETCH(QString, host);
        QFETCH(int, port);
        NetworkDeviceDialog Dialog(2, current);
        QVERIFY(Dialog.windowTitle().startsWith("Com2"));
        QCOMPARE(Dialog.HostField->text(), host);
        QCOMPARE(Dialog.PortField->value(), port);
        QCOMPARE(OkEnabled(Dialog), !host.isEmpty());
        if (!host.isEmpty()) {
            // An untouched dialog must give back the name it was opened with.
            QCOMPARE(Dialog.Device(), current);
        }
    }

    // A whole name pasted into the host field is split into the two.
    void aWholeNamePastedIsSplit() {
        NetworkDeviceDialog Dialog(1, QString());
        // The blanks at both ends are trimmed before parsing. Setting the host then fires
        // textChanged again, this time with the bare "gw.example", which is no whole name and is
        // left as it is.
        Dialog.HostField->setText(" tcp://gw.example:4003 ");
        QCOMPARE(Dialog.HostField->text(), QString("gw.example"));
        QCOMPARE(Dialog.PortField->value(), 4003);
        QCOMPARE(Dialog.Device(), QString("tcp://gw.example:4003"));
        QVERIFY(OkEnabled(Dialog));
    }

    // Enter accepts only what is a device name.
    void enterAcceptsOnlyAName() {
        NetworkDeviceDialog Dialog(1, QString());
        Dialog.show();
        // Enter reaches the default button only while that button is visible, so the window has to
        // be up before the keys are sent.
        QVERIFY(QTest::qWaitForWindowExposed(&Dialog));
        Dialog.HostField->setFocus();
        QTest::keyClicks(Dialog.HostField, "10.0.0.");
        QTest::keyClick(Dialog.HostField, Qt::Key_Return);
        // A dialog's result is Rejected from the start, so this alone would not show that Enter
        // did nothing; the visibility check proves it is still open.
        QCOMPARE(Dialog.result(), int(QDialog::Rejected));
        QVERIFY(Dialog.isVisible());
        QTest::keyClicks(Dialog.HostField, "5");
        QTest::keyClick(Dialog.HostField, Qt::Key_Return);
        QCOMPARE(Dialog.result(), int(QDialog::Accepted));
        // The fields outlive the closing, so a caller can ask for the name after the dialog is
        // accepted.
        QCOMPARE(Dialog.Device(), QString("tcp://10.0.0.5:4001"));
    }
};

// Supplies main with the QApplication that widgets need. The moc include below belongs to it,
// since a Q_OBJECT class defined in a .cpp file needs its generated code included there.
QTEST_MAIN(NetworkDeviceDialogTest)

#include "network_device_dialog_test.moc"

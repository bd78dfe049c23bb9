// The send step: the request on the line, the port and speed chosen, the log's new line, and a port
// that went away.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <termios.h>

#include "link/poller.h"
#include "logview/log_view.h"
#include "serial/serial_port.h"
#include "tests/support/device_side.h"
#include "tests/support/modbus_slave.h"
#include "ui/fonts.h"
#include "ui/form_fixture.h"

using form_test::BadAddress;
using form_test::FormTest;
using form_test::HardwareFault;
using form_test::LogText;
using form_test::Reply;
using form_test::Request;
using form_test::TextColor;
using support::ModbusSlave;
using support::ToBytes;

// Drives the form's send step against a cable whose far end the test holds, and compares both
// sides: the bytes and line speed that arrive there, and what the form shows afterwards. A test
// chooses port, speed and address, sends, and checks the frame against Request. Replies come from
// ModbusSlave, which answers by itself, or from bytes written by hand; the wait on Label3 tells
// that one has been shown. Expected counts and log texts start from nothing, so each test relies
// on the fixture for a fresh form.
class SendStepTest : public FormTest {
    Q_OBJECT

private slots:
    // Readings are tenths: register value 234 shows as 23.4, with the locale's decimal point.
    // Status 85 is 64 + 16 + 4 + 1, which raises trip, fault, over-temperature and fan together.
    void typicalRequest() {
        ModbusSlave Slave(Cable1->MasterFd(), 1, {85, 234, 235, 236, 236});
        Click(Form.Command3);
        // Once the count is 1 the reply has been handled, so the slave's record and the boxes
        // below can be compared without further waiting.
        QTRY_COMPARE(Form.Label3->text(), QString("1"));

        const auto Requests = Slave.Requests();
        QCOMPARE(Requests.size(), std::size_t(1));
        QCOMPARE(ToBytes(Requests[0].Frame), Request(1));
        // Spelled out as a check on Request itself: address 1, function 3, start 0, 5 registers,
        // then the checksum with its low byte first, 133 before 201.
        QCOMPARE(Requests[0].Frame, (std::vector<std::uint8_t>{1, 3, 0, 0, 0, 5, 133, 201}));
        QCOMPARE(Requests[0].Speed, unsigned(B4800));

        QCOMPARE(Form.Text1->toPlainText(), "\n" + LogText(Reply(85)));
        const QString Point = QLocale().decimalPoint();
        QCOMPARE(Form.TextA->text(), "23" + Point + "4");
        QCOMPARE(Form.TextB->text(), "23" + Point + "5");
        QCOMPARE(Form.TextC->text(), "23" + Point + "6");
        QCOMPARE(Form.TextMax->text(), "23" + Point + "6");
        QCOMPARE(Form.TextTZ->text(), QString("跳闸"));
        QCOMPARE(Form.TextGZ->text(), QString("故障"));
        QCOMPARE(Form.TextCW->text(), QString("超温"));
        QCOMPARE(Form.TextFJ->text(), QString("启动"));
        for (QLineEdit* Box : {Form.TextTZ, Form.TextGZ, Form.TextCW, Form.TextFJ}) {
            QCOMPARE(TextColor(Box), QColor(Qt::red));
        }
        QVERIFY(Form.MSComm1->PortOpen());
        QVERIFY(Messages.isEmpty());
        QCOMPARE(Window->Exchange()->RequestCRC().CRCHi, 201);
        QCOMPARE(Window->Exchange()->RequestCRC().CRCLo, 133);
    }

    // 255 is the largest value the frame's one address byte can hold.
    void com2At9600ToAddress255() {
        // libmodbus will not serve 248..255, the range the standard reserves, so the device side
        // is played by hand here.
        Click(Form.Option2);
        Click(Form.Option4);
        SetAddress("255");
        SendAndExpectRequest(Cable2->MasterFd(), 255);
        QCOMPARE(Request(255), ToBytes({255, 3, 0, 0, 0, 5, 144, 23}));
        termios Line{};
        // Read after the send, since it is the send that brings the chosen speed to the line.
        QCOMPARE(tcgetattr(Cable2->MasterFd(), &Line), 0);
        QCOMPARE(cfgetospeed(&Line), speed_t(B9600));

        // The edges of the number format: 5 shows as 0.5, 0 and 1000 drop their zero tenths to
        // give 0 and 100, and 65535 gives 6553.5, so a register is read as unsigned.
        QByteArray Answer = Reply(0, 5, 0, 65535, 1000);
        Answer[0] = char(255);
        QVERIFY(support::WriteToProgram(Cable2->MasterFd(), Answer));
        QTRY_COMPARE(Form.Label3->text(), QString("1"));
        const QString Point = QLocale().decimalPoint();
        QCOMPARE(Form.TextA->text(), "0" + Point + "5");
        QCOMPARE(Form.TextB->text(), QString("0"));
        QCOMPARE(Form.TextC->text(), "6553" + Point + "5");
        QCOMPARE(Form.TextMax->text(), QString("100"));
        QCOMPARE(Form.Text1->toPlainText(), "\n" + LogText(Answer));
    }

    // Find device's Use sets the form as the operator would: the next send goes to the address
    // set, on the port and at the speed set; a speed the form does not have changes nothing.
    void portSpeedAndAddressSetFromOutside() {
        // The refusal is told by the return value; the speed selected before must still stand.
        QVERIFY(!Window->SetBaud(19200));
        QCOMPARE(Window->Baud(), 4800);
        QVERIFY(Form.Option3->isChecked());
        Window->SetPortNumber(2);
        QVERIFY(Window->SetBaud(9600));
        Window->SetAddress(17);
        QVERIFY(Form.Option2->isChecked() && !Form.Option1->isChecked());
        QVERIFY(Form.Option4->isChecked() && !Form.Option3->isChecked());
        QCOMPARE(Form.Text2->text(), QString("17"));
        QCOMPARE(Window->PortNumber(), 2);
        QCOMPARE(Window->Baud(), 9600);
        SendAndExpectRequest(Cable2->MasterFd(), 17);
        termios Line{};
        QCOMPARE(tcgetattr(Cable2->MasterFd(), &Line), 0);
        QCOMPARE(cfgetospeed(&Line), speed_t(B9600));
        QVERIFY(Messages.isEmpty());

        // The address is not set again: 17 in the next request shows that a new port and speed
        // leave it alone. The last send used the second port, so this one also has to move to the
        // other cable.
        Window->SetPortNumber(1);
        QVERIFY(Window->SetBaud(4800));
        QCOMPARE(Window->PortNumber(), 1);
        QCOMPARE(Window->Baud(), 4800);
        SendAndExpectRequest(Cable1->MasterFd(), 17);
        QCOMPARE(tcgetattr(Cable1->MasterFd(), &Line), 0);
        QCOMPARE(cfgetospeed(&Line), speed_t(B4800));
    }

    void logGainsALinePerSendOrIsCleared() {
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        SetAddress("x");
        Click(Form.Command3);
        // The refused send has started its log line all the same: two requests and one refusal
        // make three line ends.
        QCOMPARE(Messages, QStringList{BadAddress});
        QCOMPARE(Form.Text1->toPlainText(), QString("\n\n\n"));

        SetAddress("1");
        // With the box ticked a send empties the log and adds no line end, so the reply that
        // follows begins at the very top.
        Form.Check1->setChecked(true);
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        QCOMPARE(Form.Text1->toPlainText(), QString());
        QVERIFY(support::WriteToProgram(Cable1->MasterFd(), Reply(0)));
        QTRY_COMPARE(Form.Label3->text(), QString("1"));
        QCOMPARE(Form.Text1->toPlainText(), LogText(Reply(0)));
        // A second send wipes the reply just logged: the clearing belongs to the send, not to the
        // ticking of the box.
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        QCOMPARE(Form.Text1->toPlainText(), QString());
    }

    void vanishedDeviceIsReportedAtTheNextSend() {
        // Opens the port, so that there is a connection to lose.
        SendAndExpectRequest(Cable1->MasterFd(), 1);
        Cable1->CloseMaster();
        // The loss is noticed in the event loop, hence the wait. The port closes quietly, and the
        // message comes when the operator sends again.
        QTRY_VERIFY(!Form.MSComm1->PortOpen());
        QCOMPARE(Form.Label3->text(), QString("0"));
        QVERIFY(Messages.isEmpty());
        Click(Form.Command3);
        QCOMPARE(Messages, QStringList{HardwareFault});
    }
};

int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
    // Has to come before the test runs, so that the form's fonts are resolved with the substitutes
    // in place.
    ui::RegisterFontSubstitutes();
    SendStepTest Test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&Test, argc, argv);
}

#include "form_send_step_test.moc"

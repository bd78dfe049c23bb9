// The address box: what its check says as it changes, and what the send step makes of it.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include "serial/serial_port.h"
#include "tests/support/device_side.h"
#include "tests/support/modbus_slave.h"
#include "ui/fonts.h"
#include "ui/form_fixture.h"

using form_test::BadAddress;
using form_test::FormTest;
using form_test::NotANumber;
using form_test::OutOfRange;
using form_test::Request;
using support::ModbusSlave;
using support::ReadFromProgram;

class AddressCheckTest : public FormTest {
    Q_OBJECT

private slots:
    // One row for each way the form treats an address; the protocol core's own table holds the
    // values (rounding, ranges, what counts as a number).
    void addressTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("changeMessage");  // empty: the change passes silently
        QTest::addColumn<int>("sentTo");             // 0: the send step refuses
        QTest::newRow("blanks around 7") << " 7 "
                                         << "" << 7;
        QTest::newRow("rounded half to even") << "2.5"
                                              << "" << 2;
        QTest::newRow("out of range") << "255.5" << OutOfRange << 0;
        QTest::newRow("letters") << "abc" << NotANumber << 0;
        QTest::newRow("empty") << "" << NotANumber << 0;
    }

    void addressTexts() {
        QFETCH(QString, text);
        QFETCH(QString, changeMessage);
        QFETCH(int, sentTo);
        SetAddress("77");

        Form.Text2->setText(text);
        QCOMPARE(Messages, changeMessage.isEmpty() ? QStringList() : QStringList{changeMessage});
        QCOMPARE(Form.Text2->text(), text);  // warned about, never changed
        if (!changeMessage.isEmpty()) {
            QCOMPARE(Form.Text2->selectedText(), text.left(3));
            QCOMPARE(Form.Text2->selectionStart(), text.isEmpty() ? -1 : 0);
        }

        Messages.clear();
        Click(Form.Command3);
        if (sentTo != 0) {
            QCOMPARE(ReadFromProgram(Cable1->MasterFd(), 8), Request(sentTo));
            QVERIFY(Messages.isEmpty());
        } else {
            QCOMPARE(Messages, QStringList{BadAddress});
            // The port was reopened all the same, and nothing went out: the next good request
            // is the first thing on the line.
            QVERIFY(Form.MSComm1->PortOpen());
            SetAddress("77");
            SendAndExpectRequest(Cable1->MasterFd(), 77);
        }
    }

    void typingIntoTheAddressBox() {
        Window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Window.get()));
        Form.Text2->setFocus();
        Form.Text2->end(false);
        QTest::keyClick(Form.Text2, Qt::Key_Backspace);
        QCOMPARE(Messages, QStringList{NotANumber});
        QCOMPARE(Form.Text2->text(), QString());
        QCOMPARE(QApplication::focusWidget(), Form.Text2);

        Messages.clear();
        QTest::keyClicks(Form.Text2, "255");
        QVERIFY(Messages.isEmpty());
        QTest::keyClick(Form.Text2, Qt::Key_0);
        QCOMPARE(Messages, QStringList{OutOfRange});
        QCOMPARE(Form.Text2->text(), QString("2550"));
        QCOMPARE(Form.Text2->selectedText(), QString("255"));
        QCOMPARE(QApplication::focusWidget(), Form.Text2);
    }

    void germanOperator() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ModbusSlave Slave(Cable1->MasterFd(), 2, {0, 234, 230, 5, 0});
        SetAddress("1,5");
        QVERIFY(Messages.isEmpty());
        Click(Form.Command3);
        QTRY_COMPARE(Form.Label3->text(), QString("1"));
        QCOMPARE(Slave.Requests().at(0).Frame[0], 2);
        QCOMPARE(Form.TextA->text(), QString("23,4"));
        QCOMPARE(Form.TextB->text(), QString("23"));
        QCOMPARE(Form.TextC->text(), QString("0,5"));
        QCOMPARE(Form.TextMax->text(), QString("0"));
    }
};

int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
    ui::RegisterFontSubstitutes();
    AddressCheckTest Test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&Test, argc, argv);
}

#include "form_address_test.moc"

/*
 * Gives each test of the form a new window on two pseudo-terminals, and builds the Modbus bytes
 * and log text that tests compare with. QtTest calls init before and cleanup after each test
 * function, and once per row for those with data. Message boxes and the program's end come in
 * through callbacks that fill Messages and set Ended.
 */
#include "ui/form_fixture.h"

#include <QAbstractButton>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <vector>

#include "modbus/reply_check.h"
#include "modbus/status_messages.h"
#include "serial/port_map.h"
#include "tests/support/device_side.h"

namespace form_test {

QByteArray Request(std::uint8_t Address) {
    modbus::CRCRegister Register;
    const modbus::RequestFrame Frame = modbus::BuildStatusRequest(Address, Register);
    return QByteArray(reinterpret_cast<const char*>(Frame.data()), Frame.size());
}

QByteArray Reply(std::uint8_t Status, std::uint16_t A, std::uint16_t B, std::uint16_t C,
                 std::uint16_t Max) {
    // Address 1, function 3 and a count of 10 data bytes: the status word, its high byte 0, and
    // the four values at two bytes each.
    std::vector<std::uint8_t> Bytes = {1, 3, 10, 0, Status};
    for (std::uint16_t Word : {A, B, C, Max}) {
        // High byte first, as Modbus sends registers: 300 goes out as 1, 44.
        Bytes.push_back(Word >> 8);
        Bytes.push_back(Word & 0xFF);
    }
    return support::ToBytes(modbus::WithCRC(Bytes));
}

QString LogText(const QByteArray& Bytes) {
    QString Text;
    for (char Byte : Bytes) {
        // Without the cast a signed char would write byte 234 as -22.
        Text += QString::number(static_cast<std::uint8_t>(Byte)) + ' ';
    }
    return Text;
}

void FormTest::Click(QAbstractButton* Button) {
    QTest::mouseClick(Button, Qt::LeftButton);
}

void FormTest::SetAddress(const QString& Text) {
    Form.Text2->setText(Text);
    Messages.clear();
}

void FormTest::SendAndExpectRequest(int Fd, std::uint8_t Address) {
    Click(Form.Command3);
    QCOMPARE(support::ReadFromProgram(Fd, 8), Request(Address));
}

void FormTest::init() {
    Cable1 = std::make_unique<serial::PseudoTerminal>();
    Cable2 = std::make_unique<serial::PseudoTerminal>();
    Window = std::make_unique<ui::MainWindow>();
    Form = support::FormControls(*Window);
    Window->Ports().Map(1, Cable1->DevicePath());
    Window->Ports().Map(2, Cable2->DevicePath());
    Messages.clear();
    Ended = false;
    Window->SetMessagePresenter([this](QWidget*, const QString& Title, const QString& Text) {
        QCOMPARE(Title, QString("Ardelvane"));
        Messages << Text;
    });
    Window->SetProgramEnd([this] { Ended = true; });
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
}

void FormTest::cleanup() {
    // Emptied before the window goes, since it points to the window's controls. The window in turn
    // goes before the terminals its ports are mapped to.
    Form = {};
    Window.reset();
    Cable1.reset();
    Cable2.reset();
    // The default locale belongs to the whole process, so a test that sets another would pass it
    // on to the next.
    QLocale::setDefault(QLocale::system());
}

}  // namespace form_test

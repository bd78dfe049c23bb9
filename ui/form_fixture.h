#pragma once

// The form on two pseudo-terminals, Com1 and Com2, its boxes collected instead of shown and its
// end of the program noted: the fixture the form's behaviour tests share.

#include <QByteArray>
#include <QColor>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

#include "serial/pseudo_terminal.h"
#include "tests/support/form_controls.h"
#include "ui/main_window.h"

class QAbstractButton;

namespace form_test {

inline const QString NotANumber = QStringLiteral("输入的不是数据请检查");
inline const QString OutOfRange = QStringLiteral("输入数据不在范围（1~255）内请检查");
inline const QString BadAddress = QStringLiteral("the Address is not a number in(1~255)");
inline const QString HardwareFault = QStringLiteral("发现硬件故障，请检查对应的串口存在！");

QByteArray Request(std::uint8_t Address);
// A status reply as a device sends it, CRC included.
QByteArray Reply(std::uint8_t Status, std::uint16_t A = 234, std::uint16_t B = 235,
                 std::uint16_t C = 236, std::uint16_t Max = 236);
// The bytes as the receive log writes them.
QString LogText(const QByteArray& Bytes);

inline QColor TextColor(const QLineEdit* Box) {
    return Box->palette().color(QPalette::Text);
}

class FormTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<serial::PseudoTerminal> Cable1;
    std::unique_ptr<serial::PseudoTerminal> Cable2;
    std::unique_ptr<ui::MainWindow> Window;
    support::FormControls Form;
    QStringList Messages;
    bool Ended = false;

    void Click(QAbstractButton* Button);
    // Sets the address text as an operator would leave it, forgetting the messages it raised.
    void SetAddress(const QString& Text);
    void SendAndExpectRequest(int Fd, std::uint8_t Address);

private slots:
    void init();
    void cleanup();
};

}  // namespace form_test

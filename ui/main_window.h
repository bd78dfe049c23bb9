#pragma once

// The tool's one window: port and speed choice, the slave address, the receive log, the four
// readings and four status flags, and the send, polling and exit buttons.

#include <QWidget>

#include <functional>

#include "modbus/crc_register.h"
#include "modbus/status_messages.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace logview {
class LogView;
}

namespace serial {
class SerialPort;
}

namespace ui {

// Shows one modal message; returns when the operator has closed it.
using MessagePresenter =
    std::function<void(QWidget* Parent, const QString& Title, const QString& Text)>;

// The modal box the operator sees: one OK button, no icon.
void ShowMessageBox(QWidget* Parent, const QString& Title, const QString& Text);

class MainWindow : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* Parent = nullptr);
    ~MainWindow() override;

    // Tests replace the modal box and the end of the process.
    void SetMessagePresenter(MessagePresenter Presenter) { Present = std::move(Presenter); }
    void SetProgramEnd(std::function<void()> End) { EndProgram = std::move(End); }

    void SendStatusRequest();
    // What the receive event does with the bytes of one read: count, log, decode, show.
    void ShowReceivedBytes(const QByteArray& Input);

    QGroupBox* Frame1;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QGroupBox* Frame2;
    QRadioButton* Option3;
    QRadioButton* Option4;
    QCheckBox* Check1;
    QLabel* Label1;
    QLineEdit* Text2;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label5;
    logview::LogView* Text1;
    QLabel* Label8;
    QLineEdit* TextA;
    QLabel* Label9;
    QLineEdit* TextB;
    QLabel* Label10;
    QLineEdit* TextC;
    QLabel* Label11;
    QLineEdit* TextMax;
    QLabel* Label12;
    QLineEdit* TextTZ;
    QLabel* Label13;
    QLineEdit* TextGZ;
    QLabel* Label14;
    QLineEdit* TextCW;
    QLabel* Label15;
    QLineEdit* TextFJ;
    QPushButton* Command3;
    QPushButton* Command2;
    QPushButton* Command1;
    QTimer* Timer1;
    serial::SerialPort* MSComm1;

    // The running CRC register that every request is checked with.
    modbus::CRCRegister CRC;

signals:
    // What observers of the line need of each exchange: the request has gone out to `Address`
    // (or the port refused it), and what one receive event read.
    void RequestWritten(quint8 Address);
    void RequestNotWritten(quint8 Address);
    void InputRead(const QByteArray& Bytes);

protected:
    void closeEvent(QCloseEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void CreateControls();
    void SetTabOrder();

    void Command3Click();
    void Command2Click();
    void Command1Click();
    void Text2Change();
    void Timer1Timer();
    void MSComm1OnComm();

    void ShowReply(const modbus::StatusReply& Reply);
    void ShowMessage(const QString& Text);
    void StopPolling();
    void ReleasePort();

    MessagePresenter Present = ShowMessageBox;
    std::function<void()> EndProgram;
    bool MessageOpen = false;
};

}  // namespace ui

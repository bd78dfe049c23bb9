#pragma once

// The tool's one window: port and speed choice, the slave address, the receive log, the four
// readings and four status flags, and the send, polling and exit buttons.

#include <QElapsedTimer>
#include <QSet>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "link/reconnect_delay.h"
#include "modbus/slave_address.h"
#include "modbus/status_messages.h"
#include "ui/message_door.h"
#include "ui/reading_text.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace exchange {
class Poller;
struct ReceivedRead;
}

namespace logview {
class LogView;
}

namespace serial {
class PortMap;
class SerialPort;
}  // namespace serial

namespace ui {

class MainWindow : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* Parent = nullptr);
    ~MainWindow() override;

    // The program's one door for messages; until one is handed over the form has its own.
    void SetMessageDoor(MessageDoor* Door);
    MessageDoor* Door() const { return Messages; }
    // Tests replace the modal box and the end of the process.
    void SetMessagePresenter(MessagePresenter Presenter) {
        Messages->SetPresenter(std::move(Presenter));
    }
    void SetProgramEnd(std::function<void()> End) { EndProgram = std::move(End); }
    // Asked before the exit button ends the program, with the ticks held; false keeps it
    // running (polling goes on). None: it ends.
    void SetQuitCheck(std::function<bool()> Check) { QuitCheck = std::move(Check); }

    // The exchange with the device: the port work, the receive event and the judging.
    exchange::Poller* Exchange() const { return Link; }

    // For a run left alone: a tick that finds no port shows no box and stops nothing; the
    // exchange reports it, and the next tick opens the port again by its name. A send by the
    // button still shows the box: someone is there to read it.
    void SetKeepPollingWhenLost(bool Keep) { KeepPolling = Keep; }
    bool KeepsPollingWhenLost() const { return KeepPolling; }

    // The address box read as the send step reads it, with the locale's decimal separator: the
    // one reading for the form and for whatever plans around the form's address.
    modbus::AddressCheck Address() const;

    void SendStatusRequest();
    // The readings on show are no longer true (no good reply for a while, the port lost, a
    // reply that was not good): the boxes keep their texts, drawn faded, and their tooltips say
    // why. An empty text: the readings are live, in the form's own colours.
    void MarkReadingsStale(const QString& Why);
    bool ReadingsMarkedStale() const { return !StaleWhy.isEmpty(); }

    // The port, the speed or the address has changed (Find device's Use counts as well): the
    // exchange forgets what it learnt of the line before, and the old port's error goes.
    void StartAfresh();
    // Ends a gateway's connection being made for the send step, and that send step with it.
    void CancelConnecting();
    // A send step waits for a gateway's connection (the port's ConnectStarted() said so).
    bool AwaitsConnection() const { return AwaitingConnection; }
    // What the receive event does with the bytes of one read: count, log, decode, show. The
    // first `Echo` bytes are the request an adapter handed back: logged, but not decoded.
    void ShowReceivedBytes(const QByteArray& Input, qsizetype Echo = 0);

    // Polling is on after an odd number of presses of the polling button. Whoever needs the
    // line to itself (Find device, Identify device, Identify gateway) stops it, and the scan
    // starts it again; the status line shows it.
    bool Polling() const { return PollingOn; }
    void StartPolling();
    void StopPolling();

    // The port (1 or 2) and the speed (4800 or 9600) the option buttons choose, set as the
    // operator would set them: Find device's Use, and the dialogs that ask on the form's line.
    int PortNumber() const;
    void SetPortNumber(int Port);
    int Baud() const;
    // Any speed but 4800 and 9600 is refused (false) and changes nothing: the form has no other.
    bool SetBaud(int Baud);
    // Written into the address box as the operator would type it, so that its check runs.
    void SetAddress(int Address);
    // What Com1 and Com2 open: the port menu, the command line and the dialogs map them.
    serial::PortMap& Ports() const;

    // What the exit button does; File → Quit and the end asked from outside go the same way.
    void Quit();

    // The counts the two counter labels show: polling ticks, and receive events.
    qint64 TimerTicks() const { return Ticks; }
    qint64 RepliesReceived() const { return Replies; }
    // The receive log as shown, for File → Save log….
    QString LogText() const;

signals:
    // The request has gone out to `Address`; what one receive event read has been shown.
    void RequestWritten(quint8 Address);
    void InputRead(const QByteArray& Bytes);
    void StartedAfresh();
    void PollingChanged(bool Polling);
    // Every tick of the polling timer, also one that sends nothing (a box open, a bad address):
    // after the tick's own work.
    void Ticked();

protected:
    void closeEvent(QCloseEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    // The controls are the form's own; each has its name as its object name, by which the tests
    // and the accessibility tree find it.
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
    // Read and listened to; the exchange alone opens and closes it.
    const serial::SerialPort* MSComm1;

    void CreateControls();
    void SetTabOrder();

    void Command3Click();
    void Command2Click();
    void Command1Click();
    void Text2Change();
    void Timer1Timer();
    void MSComm1OnComm(const exchange::ReceivedRead& Read);

    void OpenAndSend();
    void ConnectionEnded();
    void ShowRead(const exchange::ReceivedRead& Read);
    void ShowReply(const modbus::StatusReply& Reply);
    void ShowFlag(QLineEdit* Box, bool Active, const QString& ActiveText, const QString& RestText);
    void PaintBox(QLineEdit* Box);
    void ShowMessage(const QString& Text);
    void ReleasePort();

    exchange::Poller* Link;
    MessageDoor* Messages;
    std::function<void()> EndProgram;
    std::function<bool()> QuitCheck;
    bool KeepPolling = false;
    bool PollingOn = false;
    qint64 Ticks = 0;
    qint64 Replies = 0;
    bool InTick = false;
    std::optional<std::uint8_t> LastAddress = 1;
    QString StaleWhy;  // the address the box held when last valid
    QSet<const QLineEdit*> ActiveFlags;  // the flag boxes shown red
    // Phases A, B, C and the maximum.
    std::array<ReadingText, 4> Readings;
    // The send step taken up when the gateway's connection ends, and whether a tick began it.
    bool AwaitingConnection = false;
    bool ConnectingInTick = false;
    exchange::ReconnectDelay GatewayRetry;
    QElapsedTimer RetryClock;
};

}  // namespace ui

#pragma once

// The serial port as the window drives it: choose a port and its line settings, open it, be told
// when a whole reply may be waiting, read every waiting byte, write a request. Beneath it is a
// Line: a real port, a network gateway (a device named tcp://HOST:PORT), or one the program plays
// itself; the caller never knows which.

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

#include "serial/line.h"
#include "serial/line_settings.h"
#include "serial/port_map.h"

namespace serial {

class QtSerialLine;
class TcpLine;

class SerialPort : public QObject {
    Q_OBJECT

public:
    explicit SerialPort(QObject* Parent = nullptr);
    ~SerialPort() override;

    bool PortOpen() const { return Current != nullptr && Current->IsOpen(); }
    // Opening applies CommPort and Settings; on failure the port stays closed and OpenFailure()
    // says why. Closing always succeeds. On a network gateway closing keeps the connection up
    // (the gateway serves one client, and reconnecting at every request churns it) and opening
    // connects only when no connection is up; the connection ends when the port opens another
    // device or the port object goes.
    bool SetPortOpen(bool Open);

    int CommPort() const { return PortNumber; }
    // Takes effect at the next opening; refused (false) while the port is open or for n < 1.
    bool SetCommPort(int Number);

    const LineSettings& Settings() const { return InForce; }
    // For this opening and the next; on an open port they apply at once. A text such as
    // "9600,n,8,1" is read where a person typed it (ParseLineSettings), never by the port.
    void SetSettings(const LineSettings& Settings);

    int RThreshold() const { return ReceiveThreshold; }
    // DataReceived() is raised whenever at least this many bytes wait; 0 turns it off.
    void SetRThreshold(int Count) { ReceiveThreshold = Count; }

    // Every byte waiting, in order, removed from the buffer, exactly as received: there is no
    // text input mode and no code page to convert through, and a binary protocol must never be
    // bent by one. Empty when the port is closed.
    QByteArray Input();
    qint64 InBufferCount() const { return PortOpen() ? Current->BytesAvailable() : 0; }
    // Every byte waiting, left where Input() will find it.
    QByteArray Peek() const { return PortOpen() ? Current->Peek() : QByteArray(); }
    // Hands the bytes to the driver at once; false when the port is closed or the bytes did not
    // go out, and OutputError() then says why.
    bool Output(const QByteArray& Bytes);
    QString OutputError() const { return OutputProblem; }

    // Which device each number opens is the program's configuration, kept here because opening
    // reads it: whoever may only read the port (the form, the Port menu) may still set it, since
    // a change applies at the next opening and never touches the line open now.
    PortMap& Ports() const { return Map; }
    QString Device() const { return Map.Device(PortNumber); }

    // A network gateway's connection is given this long, name lookup included; 2 s unless set.
    void SetConnectTimeoutMs(int Milliseconds);
    // For a window: a gateway's connection (name lookup included) is made while the event loop
    // runs. An opening that has to connect first then fails at once with OpenError::Connecting
    // and OpenFailureText() "Connecting to tcp://… (2 s at most)"; ConnectEnded() tells when to
    // ask again, and that opening opens or tells why the connection failed.
    void SetConnectInBackground(bool Background);
    bool Connecting() const;
    // Gives up the connection being made; no failure is told of it, and ConnectEnded() comes.
    void CancelConnecting();
    // Ends a gateway's connection kept up between send steps, so that another client (a probe
    // of the gateway) may have it; the next opening connects again. Nothing while open.
    void EndKeptConnection();

    // The shortest silence after bytes that ends a reply on the line open now, or on the one the
    // next opening would open: 50 ms on a wire, 100 ms through a network gateway.
    int ReplySilenceFloorMs() const;
    // Whether the open line repacks the bytes it carries (Line::RepacksBytes).
    bool RepacksBytes() const { return Current && Current->RepacksBytes(); }

    // On a Modbus TCP gateway, the transaction id of the request written last.
    std::optional<quint16> Transaction() const;

    OpenError OpenFailure() const { return Failure; }
    // For a technician: which port, its device, why it failed and what to do, as in
    // "COM1 (/dev/ttyUSB0): Permission denied: add yourself to the dialout group (sudo adduser
    // $USER dialout) and log in again". Empty after a good opening.
    QString OpenFailureText() const { return FailureText; }
    // After PortLost(): which port, its device and why it went, in the same form ("COM1
    // (tcp://10.0.0.5:4001): the gateway closed the connection").
    QString LossText() const { return LostText; }

signals:
    // An opening failed; `Text` is OpenFailureText(). For whoever shows the reason beside the
    // box that tells the operator of the failure.
    void OpenRefused(const QString& Text);
    // An opening succeeded (not raised for a port that was open already).
    void Opened();
    // A gateway's connection is being made in the background (`Text` is OpenFailureText()), and
    // that attempt has ended, whether it connected or not.
    void ConnectStarted(const QString& Text);
    void ConnectEnded();
    // The line left bytes out (a Modbus TCP gateway's reply to an earlier request): Line::Note.
    void LineNote(const QString& Text);
    // The receive event: at least RThreshold() bytes wait.
    void DataReceived();
    // The device went away under an open port (USB adapter pulled, far end closed): the port has
    // been closed, and `Why` is LossText().
    void PortLost(const QString& Why);
    // Raised whenever bytes arrive, below the receive threshold too, and just before an open port
    // is closed on purpose (what is waiting can still be peeked); for observers of the line.
    void BytesArrived();
    void AboutToClose();

private:
    void OnReadyRead();
    void OnLost(const QString& Reason);
    void Release();
    bool FailOpen(OpenError Error, const QString& Reason);

    QtSerialLine* Hardware;
    TcpLine* Network;
    QPointer<Line> Current;    // the line open now
    QPointer<Line> Connected;  // the line whose signals reach the slots
    QMetaObject::Connection ReadyConnection;
    QMetaObject::Connection LostConnection;
    mutable PortMap Map;
    int PortNumber = 1;
    LineSettings InForce;  // 9600 baud, no parity, 8 data bits, 1 stop bit until set
    QString OutputProblem;
    int ReceiveThreshold = 0;
    OpenError Failure = OpenError::None;
    QString FailureText;
    QString LostText;
};

}  // namespace serial

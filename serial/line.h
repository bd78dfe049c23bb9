#pragma once

// The line beneath the port control, as libmodbus keeps a table of backend operations beneath its
// context: the port control opens, reads and writes a Line and never asks which one it has. A
// QSerialPort serves real ports; a TCP connection serves a network gateway; an in-process line
// serves a device played inside the program.

#include <QByteArray>
#include <QObject>
#include <QString>

#include "serial/line_settings.h"

namespace serial {

enum class OpenError {
    None,
    NoSuchDevice,      // nothing at the mapped path
    PermissionDenied,  // on Linux: the user is not in the dialout group
    Busy,              // another program (or another port object) holds it
    NotASerialPort,    // the terminal the program runs in, or a device without line settings
    NameTooLong,       // a path, or the lock file named after it, longer than the system allows
    // A network gateway's faults.
    ConnectionRefused,   // nothing listens at the port, or the gateway serves another client
    HostNotFound,        // the name does not resolve
    TimedOut,            // no answer to the connection within the connect timeout
    NetworkUnreachable,  // no route from this computer to the address
    // Not a fault: a gateway's connection is being made without holding up the event loop; the
    // opening is asked for again once the line tells that the attempt ended.
    Connecting,
    Other,
};

// What a master waits after the last bytes came before it takes the reply as ended, at the least.
// The program sees a wire through a driver, not a UART: a USB adapter hands bytes over in pieces up
// to 16 ms apart (FTDI's latency timer), and a reply judged at the first such pause would be
// called too short.
inline constexpr int WireReplySilenceFloorMs = 50;

struct LineOpening {
    OpenError Error = OpenError::None;
    QString Reason;  // for a technician: what is wrong with the device, not which port it is
};

class Line : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // What the technician calls it: the device path they gave, or what plays the far end.
    virtual QString Name() const = 0;

    // The receive buffer starts empty at every opening.
    virtual LineOpening Open(const LineSettings& Settings) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual void Apply(const LineSettings& Settings) = 0;

    virtual qint64 BytesAvailable() const = 0;
    // Every byte waiting, removed from the buffer.
    virtual QByteArray Read() = 0;
    // Every byte waiting, left in the buffer.
    virtual QByteArray Peek() = 0;
    // Queues the bytes; Flush hands them to the driver. Both are false when bytes did not go out,
    // and WriteError() then says why.
    virtual bool Write(const QByteArray& Bytes) = 0;
    virtual bool Flush() = 0;
    virtual QString WriteError() const = 0;

    // The shortest silence after bytes that ends a reply on this line, in milliseconds; the
    // master waits the longer of this and 3.5 characters at the line's speed.
    virtual int ReplySilenceFloorMs() const { return WireReplySilenceFloorMs; }
    // A line that repacks the bytes as it likes (a network gateway's TCP segments): a pause
    // there is no end of a frame, and a reply that tells its length is waited for whole.
    virtual bool RepacksBytes() const { return false; }

signals:
    // Bytes have arrived; raised from the event loop.
    void ReadyRead();
    // The far end went away under the open line: the line wants closing.
    void Lost(const QString& Reason);
    // The line left bytes out that the exchange should tell of (a Modbus TCP gateway's reply to
    // an earlier request), in words for a technician.
    void Note(const QString& Text);
};

}  // namespace serial

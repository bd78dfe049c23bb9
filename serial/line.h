#pragma once

// The line beneath the port control, as libmodbus keeps a table of backend operations beneath its
// context: the port control opens, reads and writes a Line and never asks which one it has. A
// QSerialPort serves real ports; an in-process line serves a device played inside the program.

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
    Other,
};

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

signals:
    // Bytes have arrived; raised from the event loop.
    void ReadyRead();
    // The far end went away under the open line: the line wants closing.
    void Lost(const QString& Reason);
};

}  // namespace serial

#pragma once

#include <QSerialPort>

#include "serial/device_node.h"
#include "serial/line.h"

namespace serial {

// A real port through Qt SerialPort: a device path on Linux, COMn on Windows.
class QtSerialLine : public Line {
    Q_OBJECT

public:
    explicit QtSerialLine(QObject* Parent = nullptr);

    // Takes effect at the next opening.
    void SetDevice(const QString& Device) { DeviceName = Device; }
    QString Name() const override { return DeviceName; }

    LineOpening Open(const LineSettings& Settings) override;
    void Close() override;
    bool IsOpen() const override { return Port.isOpen(); }
    void Apply(const LineSettings& Settings) override;

    qint64 BytesAvailable() const override { return Port.bytesAvailable(); }
    // What waits, in a buffer of its size: readAll() sets a whole chunk aside and reads into it
    // until a read comes back empty, also when nothing waits, as most often before a request.
    // Every byte the port has taken in waits in its buffer (it reads the line itself, without
    // a limit), so there is nothing more for readAll() to find.
    QByteArray Read() override {
        const qint64 Waiting = Port.bytesAvailable();
        return Waiting > 0 ? Port.read(Waiting) : QByteArray();
    }
    QByteArray Peek() override { return Port.peek(Port.bytesAvailable()); }
    bool Write(const QByteArray& Bytes) override;
    bool Flush() override;
    QString WriteError() const override { return LastWriteError; }

private:
    void OnError(QSerialPort::SerialPortError Error);
    // Why QSerialPort did not open SystemPath, in the technician's words.
    LineOpening Refused(const QString& SystemPath);

    QSerialPort Port;
    QString DeviceName;
    DeviceInspection Inspection;
    QString PortPath;  // the name Port was given last
    QString LastWriteError;
};

}  // namespace serial

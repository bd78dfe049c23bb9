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
    // readAll(), not read(bytesAvailable()): on Windows it is the read that goes past what the
    // port has buffered that starts the port reading the line again.
    QByteArray Read() override { return Port.readAll(); }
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

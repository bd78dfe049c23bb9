#pragma once

#include <QMap>
#include <QString>

namespace serial {

// Which device a port number opens. By default port n is COMn on Windows and /dev/ttyS{n-1} on
// Linux, the on-board ports; a technician with a USB adapter maps the number to /dev/ttyUSB0 or,
// better, to its stable /dev/serial/by-id/... link.
class PortMap {
public:
    static QString DefaultDevice(int Port);

    void Map(int Port, const QString& Device) { Devices.insert(Port, Device); }
    QString Device(int Port) const { return Devices.value(Port, DefaultDevice(Port)); }

private:
    QMap<int, QString> Devices;
};

}  // namespace serial

#pragma once

#include <QMap>
#include <QPointer>
#include <QString>

#include "serial/line.h"

namespace serial {

// Which device a port number opens. By default port n is COMn on Windows and /dev/ttyS{n-1} on
// Linux, the on-board ports; a technician with a USB adapter maps the number to /dev/ttyUSB0 or,
// better, to its stable /dev/serial/by-id/... link. A port may instead be mapped to a line that
// the program plays itself, such as the demo's simulated device.
class PortMap {
public:
    static QString DefaultDevice(int Port);

    void Map(int Port, const QString& Device);
    // The map does not own the line; once the line is gone the port opens its device again.
    void Map(int Port, Line& Played);

    // The name the technician gave, kept as given (a link is not shown as what it points to).
    QString Device(int Port) const;
    // The line mapped to the port, or none when the port opens its device.
    Line* PlayedLine(int Port) const { return Lines.value(Port).data(); }

private:
    QMap<int, QString> Devices;
    QMap<int, QPointer<Line>> Lines;
};

}  // namespace serial

#include "serial/port_map.h"

namespace serial {

QString PortMap::DefaultDevice(int Port) {
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(Port);
#else
    // Linux counts from zero: port 1 is /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(Port - 1);
#endif
}

void PortMap::Map(int Port, const QString& Device) {
    Lines.remove(Port);
    Devices.insert(Port, Device);
}

void PortMap::Map(int Port, Line& Played) {
    Devices.remove(Port);
    Lines.insert(Port, &Played);
}

QString PortMap::Device(int Port) const {
    if (const Line* Played = PlayedLine(Port)) {
        return Played->Name();
    }
    // The default is made only where it is needed: the name is asked for at every reopening.
    if (const auto Mapped = Devices.constFind(Port); Mapped != Devices.cend()) {
        return *Mapped;
    }
    return DefaultDevice(Port);
}

}  // namespace serial

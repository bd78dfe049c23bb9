#include "serial/port_map.h"

namespace serial {

QString PortMap::DefaultDevice(int Port) {
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(Port);
#else
    return QStringLiteral("/dev/ttyS%1").arg(Port - 1);
#endif
}

}  // namespace serial

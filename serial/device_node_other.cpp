#include "serial/device_node.h"

namespace serial {

// A COM port name is no path: there are no links to resolve and no terminal to mistake it for.
DeviceNode InspectDevice(const QString& Name) {
    return {Name, OpenError::None, {}};
}

bool MayOpen(const QString&) {
    return true;
}

bool HasLineSettings(const QString&) {
    return true;
}

}  // namespace serial

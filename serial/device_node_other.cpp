#include "serial/device_node.h"

namespace serial {

// A COM port name is no path: there are no links to resolve and no terminal to mistake it for.
DeviceNode InspectDevice(const QString& Name) {
    return {Name, OpenError::None, {}};
}

const DeviceNode& DeviceInspection::Of(const QString& Name) {
    if (!Known || Name != Given) {
        Given = Name;
        Found = InspectDevice(Name);
        Known = true;
    }
    return Found;
}

bool MayOpen(const QString&) {
    return true;
}

bool HasLineSettings(const QString&) {
    return true;
}

bool HasHardware(const QString&, const QString&) {
    return true;
}

// Windows opens a COM port for one program at a time and has no lock files to read.
std::optional<LockHolder> PortLockHolder(const QString&) {
    return std::nullopt;
}

PortLock ReadPortLock(const QString&) {
    return {};
}

void RemoveStaleLock(const QString&) {}

std::optional<DeviceAccess> AccessOf(const QString&) {
    return std::nullopt;
}

PortAvailability CheckAvailability(const QString&) {
    return {};
}

}  // namespace serial

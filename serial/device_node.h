#pragma once

// What a device name stands for on this system, looked at before the port opens it. On POSIX
// systems the checks need the file system's own view (links, device numbers, the terminal the
// program runs in), so they live in device_node_posix.cpp; elsewhere a name is taken as given.

#include <QString>

#include "serial/line.h"

namespace serial {

struct DeviceNode {
    // What to open: links resolved, so that one device under two names takes one lock.
    QString SystemPath;
    // Set when the name must not be opened as a serial port at all.
    OpenError Refusal = OpenError::None;
    QString Reason;
};

DeviceNode InspectDevice(const QString& Name);

// After an opening refused for want of rights: whether the user may open it at all. Qt reports a
// port held by someone else and one the user may not open alike.
bool MayOpen(const QString& SystemPath);

// After an opening failed for want of line settings: whether the device has them at all.
bool HasLineSettings(const QString& SystemPath);

}  // namespace serial

#pragma once

// Why a port cannot be had, in the words a technician is shown: the reason and what to do about
// it. The window's status line and its box, the command line's runs and standard error all say
// these same words.

#include <QString>

#include <optional>

#include "serial/device_node.h"

namespace serial {

// "Permission denied: add yourself to the dialout group (sudo adduser $USER dialout) and log in
// again", naming the group that owns the device; where no group may open it, a remedy that does
// not send the user to join one.
QString PermissionDeniedText(const std::optional<DeviceAccess>& Access);

// "In use by another program (PID 4711, minicom)", as far as the lock file tells.
// `User` where the lock file names the holder's user.
QString InUseText(const std::optional<LockHolder>& Holder, const QString& User = {});

// A lock file that names no program that runs (empty, unreadable, in no known form): where it
// is, what it is, and what helps; never "in use", since no one can be named.
QString UnclearLockText(const PortLock& Lock);

// "No such device: ..."; `NoHardware` for an on-board port with no UART behind it.
QString NoSuchDeviceText(bool NoHardware);

// Windows' words for a COM port that another program has open ("Access is denied: another
// program has COM3 open") and for one that is not there ("COM7 does not exist: plug the adapter
// in, or choose another port").
QString ComPortInUseText(const QString& Port);
QString NoSuchComPortText(const QString& Port);

// A few words for a list of ports: "in use (PID 4711, minicom)", "no permission: join group
// dialout"; empty for a port that looks free.
QString AvailabilityWords(const PortAvailability& Port);

}  // namespace serial

#pragma once

// What a device name stands for on this system, looked at before the port opens it. On POSIX
// systems the checks need the file system's own view (links, device numbers, the terminal the
// program runs in), so they live in device_node_posix.cpp; elsewhere a name is taken as given.

#include <QString>

#include <optional>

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

// InspectDevice's finding for a name, kept while the name still leads to the same node (one stat,
// links followed, gives its device numbers and inode): the links, the device's kind and its
// hardware change only with the device, and the send step reopens the port twice a second. A
// refusal is never kept, so a name that was refused is looked at afresh at every opening.
class DeviceInspection {
public:
    const DeviceNode& Of(const QString& Name);
    // After an opening that failed: whatever the device has become, the next one looks again.
    void Forget() { Known = false; }

private:
    QString Given;
    QByteArray Location;       // Given as the system reads it, encoded once
    quint64 Identity[4] = {};  // st_dev, st_ino, st_rdev, st_mode of the node
    bool Known = false;
    DeviceNode Found;
};

// After an opening refused for want of rights: whether the user may open it at all. Qt reports a
// port held by someone else and one the user may not open alike.
bool MayOpen(const QString& SystemPath);

// After an opening failed for want of line settings: whether the device has them at all.
bool HasLineSettings(const QString& SystemPath);

// Whether an on-board port has a UART behind it. Linux makes /dev/ttyS0 to /dev/ttyS3 whether or
// not the machine has the chips; the serial core calls a missing one type 0 ("unknown").
// `TtyClass` is where the system shows its terminals' kinds; tests give a folder of their own.
bool HasHardware(const QString& SystemPath,
                 const QString& TtyClass = QStringLiteral("/sys/class/tty"));

// The program holding a port's lock file, where one does and it still runs.
struct LockHolder {
    qint64 Pid = 0;
    QString Program;  // its name, when the system or the lock file tells
    bool ThisProcess = false;
};
std::optional<LockHolder> PortLockHolder(const QString& SystemPath);

// A port's lock file as it stands, in whichever common form it is written; reading never changes
// it.
struct PortLock {
    enum class State {
        None,        // no lock file
        Held,        // by a program that runs
        Stale,       // its PID is dead
        Empty,       // no PID to check
        Unreadable,  // there, but it cannot be read
        Unknown,     // in no form a lock file is written in
    };
    State Kind = State::None;
    QString Path;       // the lock file, unless None
    LockHolder Holder;  // Held; for Stale, the PID it named
    QString User;       // the holder's user, where the lock file's form tells
    QString Problem;    // Unreadable: the system's reason
};
PortLock ReadPortLock(const QString& SystemPath);

// Takes away the lock file of a dead PID, as every program of the UUCP convention may; a lock of
// a live program, or one that names none, is left as it is.
void RemoveStaleLock(const QString& SystemPath);

// Who may open a device, as its owner, group and mode say, and where the user stands.
struct DeviceAccess {
    QString Owner;
    QString Group;
    unsigned Mode = 0;               // the permission bits, 0660 and the like
    bool UserListedInGroup = false;  // the group database names the user
    bool SessionHasGroup = false;    // this process runs with the group
};
std::optional<DeviceAccess> AccessOf(const QString& SystemPath);

// What can be said of a port without opening it: opening sets the modem lines and may disturb
// a device or another program's exchange.
enum class Availability { Free, Missing, Refused, Busy };
struct PortAvailability {
    Availability State = Availability::Free;
    std::optional<LockHolder> Holder;    // Busy
    std::optional<DeviceAccess> Access;  // Refused
};
PortAvailability CheckAvailability(const QString& SystemPath);

}  // namespace serial

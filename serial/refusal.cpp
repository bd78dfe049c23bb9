/*
 * Turns facts already gathered about a port (its access rights, its lock, its state) into the
 * translated sentences a technician reads. Nothing here touches a device or a lock file: the
 * functions work from their arguments alone and keep no state. Lock states lead either to a text
 * of their own or on to the in-use wording, which names the holder as far as it is known. The
 * permission sentence and the short words for a port list share one test of whether the owning
 * group could open the device, so neither suggests joining a group that would not help.
 */
#include "serial/refusal.h"

#include <QCoreApplication>

namespace serial {
namespace {

// Gives the free functions below a tr() with the context serial::Refusal. Translations are looked
// up by that context, so changing the string detaches the existing ones.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(serial::Refusal)
};

// Read and write for the group: joining it is what lets a user in. A device of group root is
// given to no one by its group.
bool GroupOpens(const DeviceAccess& Access) {
    // Both group bits must be set: 0660 & 060 is 060 and passes, while 0640 leaves 040 and fails.
    return (Access.Mode & 060) == 060 && Access.Group != QLatin1String("root");
}

// Keeps the nine permission bits and drops the file type and special bits, so 020660 is shown as
// "660".
QString Octal(unsigned Mode) {
    return QString::number(Mode & 0777, 8);
}

}  // namespace

// The order of the tests matters: membership is looked at only once the mode shows that the group
// can open the device.
QString PermissionDeniedText(const std::optional<DeviceAccess>& Access) {
    if (!Access) {
        return Texts::tr("Permission denied");
    }
    if (!GroupOpens(*Access)) {
        return Texts::tr(
                   "Permission denied: only its owner, %1, may open it (mode %2), and no "
                   "group membership would help: open it as %1, or have its permissions "
                   "changed")
            .arg(Access->Owner, Octal(Access->Mode));
    }
    if (Access->SessionHasGroup) {
        // In the group and still refused: an access list or a security module says no.
        return Texts::tr(
                   "Permission denied although this session is in the %1 group (mode %2, "
                   "owner %3): the system refuses it by other means")
            .arg(Access->Group, Octal(Access->Mode), Access->Owner);
    }
    // Listed in the group, yet the session lacks it: a process keeps the groups it was given at
    // login.
    if (Access->UserListedInGroup) {
        return Texts::tr(
                   "Permission denied: you are in the %1 group, but this session began "
                   "before you joined it: log out and in again")
            .arg(Access->Group);
    }
    // One arg() fills both places of %1; $USER stays as it is for the shell to expand.
    return Texts::tr(
               "Permission denied: add yourself to the %1 group (sudo adduser $USER %1) and "
               "log in again")
        .arg(Access->Group);
}

QString InUseText(const std::optional<LockHolder>& Holder, const QString& User) {
    if (!Holder) {
        return Texts::tr("In use by another program");
    }
    if (Holder->ThisProcess) {
        return Texts::tr("In use by this program: another of its ports has it open");
    }
    if (Holder->Program.isEmpty()) {
        return Texts::tr("In use by another program (PID %1)").arg(Holder->Pid);
    }
    if (!User.isEmpty()) {
        // The two strings go in through a single arg() call, so a program name that contains "%3"
        // is not taken for a placeholder.
        return Texts::tr("In use by another program (PID %1, %2, user %3)")
            .arg(Holder->Pid)
            .arg(Holder->Program, User);
    }
    return Texts::tr("In use by another program (PID %1, %2)")
        .arg(Holder->Pid)
        .arg(Holder->Program);
}

QString UnclearLockText(const PortLock& Lock) {
    switch (Lock.Kind) {
        case PortLock::State::Empty:
            return Texts::tr(
                       "Its lock file %1 is empty and names no program (one that is "
                       "starting, or one that ended without removing it): it is taken over "
                       "once it is 30 s old; remove it sooner if no program uses the port")
                .arg(Lock.Path);
        case PortLock::State::Unreadable:
            return Texts::tr(
                       "Its lock file %1 cannot be read (%2), so whoever holds the port "
                       "cannot be told: remove it if no program uses the port")
                .arg(Lock.Path, Lock.Problem);
        case PortLock::State::Unknown:
            return Texts::tr(
                       "Its lock file %1 names no PID in any form a lock file is written "
                       "in: it is taken over once it is 30 s old; remove it sooner if no "
                       "program uses the port")
                .arg(Lock.Path);
        case PortLock::State::Held:
            return InUseText(Lock.Holder, Lock.User);
        case PortLock::State::Stale:
        case PortLock::State::None:
            break;
    }
    return InUseText(std::nullopt);
}

// With no hardware behind the port, plugging something in cannot help, so only another choice is
// offered.
QString NoSuchDeviceText(bool NoHardware) {
    if (NoHardware) {
        return Texts::tr(
            "No such device: an on-board port with no hardware behind it; choose "
            "another port");
    }
    return Texts::tr("No such device: plug the adapter in, or choose another port");
}

QString AvailabilityWords(const PortAvailability& Port) {
    switch (Port.State) {
        case Availability::Free:
            return {};
        case Availability::Missing:
            return Texts::tr("missing");
        case Availability::Busy:
            if (Port.Holder && !Port.Holder->Program.isEmpty()) {
                return Texts::tr("in use (PID %1, %2)")
                    .arg(Port.Holder->Pid)
                    .arg(Port.Holder->Program);
            }
            return Port.Holder ? Texts::tr("in use (PID %1)").arg(Port.Holder->Pid)
                               : Texts::tr("in use");
        case Availability::Refused:
            // Without access details, or when the session already has the group, the plain wording
            // below is used.
            if (Port.Access && GroupOpens(*Port.Access) && !Port.Access->SessionHasGroup) {
                return Texts::tr("no permission: join group %1").arg(Port.Access->Group);
            }
            return Texts::tr("no permission");
    }
    return {};
}

}  // namespace serial

#include "serial/device_node.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#if defined(__linux__)
#include <sys/sysmacros.h>
#endif
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "serial/lock_file.h"
#include "serial/refusal.h"

namespace serial {
namespace {

#ifdef NAME_MAX
constexpr int LongestFileName = NAME_MAX;
#else
constexpr int LongestFileName = 255;
#endif

QString SystemError(int Error) {
    return QString::fromLocal8Bit(std::strerror(Error));
}

// Qt SerialPort's reading of a port name: a bare name such as ttyUSB0 lives in /dev. A name
// with a slash anywhere is a path, relative to where the program runs ("rig/a.tty").
QString SystemLocation(const QString& Name) {
    if (Name.contains(QLatin1Char('/'))) {
        return Name;
    }
    return QStringLiteral("/dev/") + Name;
}

// Qt SerialPort locks a port with a file named after the device path below /dev, every slash
// turned into an underscore. A name the file system cannot hold makes the lock fail, and Qt then
// reports the port as taken.
QString LockFileName(const QString& SystemPath) {
    QString Name = SystemPath.startsWith(QLatin1String("/dev/")) ? SystemPath.mid(5) : SystemPath;
    return QStringLiteral("LCK..") + Name.replace(QLatin1Char('/'), QLatin1Char('_'));
}

bool SameDevice(const struct stat& Node, int Fd) {
    struct stat Other {};
    return ::fstat(Fd, &Other) == 0 && S_ISCHR(Other.st_mode) && Other.st_rdev == Node.st_rdev;
}

// /dev/tty stands for the controlling terminal without being it: its own node is not the
// terminal's, so the terminal behind it is asked for.
bool IsControllingTerminal(const char* Path, const struct stat& Node) {
    const int Controlling = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (Controlling < 0) {
        return false;  // none: started from a desktop, not from a shell
    }
    bool Same = false;
#ifdef TIOCGDEV
    Q_UNUSED(Path);
    unsigned int Device = 0;
    Same = ::ioctl(Controlling, TIOCGDEV, &Device) == 0 && dev_t(Device) == Node.st_rdev;
#else
    Q_UNUSED(Node);
    const int Candidate = ::open(Path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (Candidate >= 0) {
        Same = ::isatty(Candidate) && ::tcgetsid(Candidate) == ::getsid(0);
        ::close(Candidate);
    }
#endif
    ::close(Controlling);
    return Same;
}

// A request written there lands in the technician's own terminal, and a program started in the
// background is stopped by the shell as soon as it sets the line up, which freezes the window.
QString AskWhetherTerminalOfThisProgram(const char* Path, const struct stat& Node) {
    struct stat AnyTerminal {};
    if (::stat("/dev/tty", &AnyTerminal) == 0 && S_ISCHR(AnyTerminal.st_mode) &&
        AnyTerminal.st_rdev == Node.st_rdev) {
        return QStringLiteral("it is /dev/tty, the terminal of whichever program opens it");
    }
    if (IsControllingTerminal(Path, Node)) {
        return QStringLiteral("it is the terminal this program was started from");
    }
    for (const int Stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::isatty(Stream) && SameDevice(Node, Stream)) {
            return QStringLiteral(
                "it is the terminal this program reads or writes its messages on");
        }
    }
    return {};
}

QString TerminalOfThisProgram(const char* Path, const struct stat& Node) {
    // The terminals a program runs in stay the same while it runs: a device found to be none of
    // them need not be asked about again at every reopening, twice a second.
    thread_local std::optional<dev_t> Cleared;
    if (Cleared == Node.st_rdev) {
        return {};
    }
    QString Why = AskWhetherTerminalOfThisProgram(Path, Node);
    if (Why.isEmpty()) {
        Cleared = Node.st_rdev;
    }
    return Why;
}

// A multiplexer hands out a new device at every opening: /dev/ptmx (and its instance in
// /dev/pts) gives the master side of a new pseudo-terminal pair, which nothing is behind, so a
// request goes nowhere and no reply can ever come. On Linux the device numbers tell, whatever the
// name of a link to it (5, 2 is the multiplexer; 2 is the old BSD master sides, /dev/ptyXY).
QString MultiplexerOf(const char* Resolved, const struct stat& Node) {
    const QString Why = QStringLiteral(
        "it is the pseudo-terminal multiplexer, which makes a new pseudo-terminal at every "
        "opening");
#if defined(__linux__)
    if (major(Node.st_rdev) == 5 && minor(Node.st_rdev) == 2) {
        return Why;
    }
    if (major(Node.st_rdev) == 2) {
        return QStringLiteral("it is the master side of a pseudo-terminal, not a line");
    }
#else
    Q_UNUSED(Node);
#endif
    const char* Slash = std::strrchr(Resolved, '/');
    return std::strcmp(Slash ? Slash + 1 : Resolved, "ptmx") == 0 ? Why : QString();
}

QString KindOf(mode_t Mode) {
    if (S_ISDIR(Mode)) {
        return QStringLiteral("a directory");
    }
    if (S_ISREG(Mode)) {
        return QStringLiteral("a regular file");
    }
    if (S_ISFIFO(Mode)) {
        return QStringLiteral("a pipe");
    }
    if (S_ISSOCK(Mode)) {
        return QStringLiteral("a socket");
    }
    if (S_ISBLK(Mode)) {
        return QStringLiteral("a block device");
    }
    return QStringLiteral("no character device");
}

}  // namespace

DeviceNode InspectDevice(const QString& Name) {
    const QString Location = SystemLocation(Name);
    const QByteArray Encoded = QFile::encodeName(Location);
    const std::unique_ptr<char, decltype(&std::free)> Resolved(
        ::realpath(Encoded.constData(), nullptr), &std::free);
    if (!Resolved) {
        const int Error = errno;
        switch (Error) {
            case ENOENT:
            case ENOTDIR:
                return {Location, OpenError::NoSuchDevice, NoSuchDeviceText(false)};
            case ENAMETOOLONG:
                return {Location, OpenError::NameTooLong,
                        QStringLiteral("the path is longer than the system allows (%1 characters; "
                                       "at most %2 in each name between slashes)")
                            .arg(Encoded.size())
                            .arg(LongestFileName)};
            case EACCES:
                // A folder on the way that the user may not search: its own owner and mode say
                // nothing of the device.
                return {Location, OpenError::PermissionDenied,
                        PermissionDeniedText(std::nullopt) + QStringLiteral(" (") +
                            SystemError(Error) + QLatin1Char(')')};
            default:
                return {Location, OpenError::Other, SystemError(Error)};
        }
    }

    const QString SystemPath = QFile::decodeName(Resolved.get());
    struct stat Node {};
    if (::stat(Resolved.get(), &Node) != 0) {
        const int Error = errno;
        if (Error == ENOENT) {
            return {SystemPath, OpenError::NoSuchDevice, NoSuchDeviceText(false)};
        }
        return {SystemPath, OpenError::Other, SystemError(Error)};
    }
    if (!S_ISCHR(Node.st_mode)) {
        return {SystemPath, OpenError::NotASerialPort,
                QStringLiteral("it is %1, not a serial device").arg(KindOf(Node.st_mode))};
    }
    if (const QString Why = MultiplexerOf(Resolved.get(), Node); !Why.isEmpty()) {
        return {SystemPath, OpenError::NotASerialPort, Why};
    }
    if (const QString Why = TerminalOfThisProgram(Resolved.get(), Node); !Why.isEmpty()) {
        return {SystemPath, OpenError::NotASerialPort, Why};
    }
    // Opened, such a port takes the settings and the request and says nothing, ever.
    if (!HasHardware(SystemPath)) {
        return {SystemPath, OpenError::NoSuchDevice, NoSuchDeviceText(true)};
    }
    const QString Lock = LockFileName(SystemPath);
    if (QFile::encodeName(Lock).size() > LongestFileName) {
        return {SystemPath, OpenError::NameTooLong,
                QStringLiteral("its lock file would need a name of %1 characters, and a file name "
                               "may have at most %2; keep the device at a shorter path, such as "
                               "one under /dev")
                    .arg(QFile::encodeName(Lock).size())
                    .arg(LongestFileName)};
    }
    return {SystemPath, OpenError::None, {}};
}

const DeviceNode& DeviceInspection::Of(const QString& Name) {
    if (Name != Given) {
        Given = Name;
        Location = QFile::encodeName(SystemLocation(Name));
        Known = false;
    }
    struct stat Node {};
    if (::stat(Location.constData(), &Node) != 0) {
        Known = false;
        Found = InspectDevice(Name);  // it words what is wrong with the name
        return Found;
    }
    const quint64 Seen[4] = {quint64(Node.st_dev), quint64(Node.st_ino), quint64(Node.st_rdev),
                             quint64(Node.st_mode)};
    if (Known && std::equal(std::begin(Seen), std::end(Seen), std::begin(Identity))) {
        return Found;
    }
    Found = InspectDevice(Name);
    std::copy(std::begin(Seen), std::end(Seen), std::begin(Identity));
    Known = Found.Refusal == OpenError::None;
    return Found;
}

bool MayOpen(const QString& SystemPath) {
    const QByteArray Path = QFile::encodeName(SystemPath);
    return ::access(Path.constData(), R_OK | W_OK) == 0 || errno != EACCES;
}

bool HasLineSettings(const QString& SystemPath) {
    const QByteArray Path = QFile::encodeName(SystemPath);
    const int Fd = ::open(Path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0) {
        return true;  // cannot tell; the opening's own reason stands
    }
    termios Settings{};
    const bool Has = ::tcgetattr(Fd, &Settings) == 0;
    ::close(Fd);
    return Has;
}

namespace {

// Where Qt SerialPort puts a port's lock file: the first of these folders that is readable and
// holds the file already or is writable; other programs (minicom, lockdev) use the first two.
QStringList LockFolders() {
    return {QStringLiteral("/var/lock"),
            QStringLiteral("/etc/locks"),
            QStringLiteral("/var/spool/locks"),
            QStringLiteral("/var/spool/uucp"),
            QStringLiteral("/tmp"),
            QStringLiteral("/var/tmp"),
            QStringLiteral("/var/lock/lockdev"),
            QStringLiteral("/run/lock"),
            QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
}

// The lock folders that are there, each once: /var/lock is mostly a link to /run/lock and the
// temporary folder mostly /tmp, and a lock file is looked for in them at every opening. A folder
// comes or goes only when the system is set up anew, so they are looked for again once a minute.
struct LockFolderList {
    QStringList Folders;
    unsigned Generation = 0;  // a new one at every look
};

const LockFolderList& PresentLockFolders() {
    thread_local LockFolderList Present;
    thread_local QDeadlineTimer Due;
    if (Present.Generation != 0 && !Due.hasExpired()) {
        return Present;
    }
    Present.Folders.clear();
    ++Present.Generation;
    std::vector<std::pair<dev_t, ino_t>> Seen;
    for (const QString& Folder : LockFolders()) {
        struct stat Node {};
        if (::stat(QFile::encodeName(Folder).constData(), &Node) != 0 || !S_ISDIR(Node.st_mode)) {
            continue;
        }
        const std::pair<dev_t, ino_t> Identity{Node.st_dev, Node.st_ino};
        if (std::find(Seen.begin(), Seen.end(), Identity) == Seen.end()) {
            Seen.push_back(Identity);
            Present.Folders.append(Folder);
        }
    }
    Due.setRemainingTime(std::chrono::minutes(1));
    return Present;
}

// A port's lock file in each present lock folder, as it is shown and as the system reads it;
// kept for the last port asked about, which is the one being reopened.
struct LockCandidate {
    QString Path;
    QByteArray Encoded;
};

const std::vector<LockCandidate>& LockCandidates(const QString& SystemPath) {
    thread_local QString Port;
    thread_local unsigned Generation = 0;
    thread_local std::vector<LockCandidate> Candidates;
    const LockFolderList& Present = PresentLockFolders();
    if (Generation == Present.Generation && SystemPath == Port) {
        return Candidates;
    }
    Port = SystemPath;
    Generation = Present.Generation;
    Candidates.clear();
    const QString Name = LockFileName(SystemPath);
    for (const QString& Folder : Present.Folders) {
        QString Path = Folder + QLatin1Char('/') + Name;
        QByteArray Encoded = QFile::encodeName(Path);
        Candidates.push_back({std::move(Path), std::move(Encoded)});
    }
    return Candidates;
}

bool Runs(qint64 Pid) {
    return Pid > 0 && (::kill(static_cast<pid_t>(Pid), 0) == 0 || errno == EPERM);
}

QString ProgramName(qint64 Pid, const QString& FromLockFile) {
    QFile Comm(QStringLiteral("/proc/%1/comm").arg(Pid));
    if (Comm.open(QIODevice::ReadOnly)) {
        const QString Name = QString::fromLocal8Bit(Comm.readAll()).trimmed();
        if (!Name.isEmpty()) {
            return Name;
        }
    }
    return FromLockFile;
}

QString UserName(uid_t User) {
    std::vector<char> Buffer(16384);
    passwd Entry{};
    passwd* Found = nullptr;
    if (::getpwuid_r(User, &Entry, Buffer.data(), Buffer.size(), &Found) == 0 && Found) {
        return QString::fromLocal8Bit(Found->pw_name);
    }
    return QString::number(User);
}

}  // namespace

bool HasHardware(const QString& SystemPath, const QString& TtyClass) {
    const QString Name = QFileInfo(SystemPath).fileName();
    QFile Type(QStringLiteral("%1/%2/type").arg(TtyClass, Name));
    if (!Type.open(QIODevice::ReadOnly)) {
        return true;  // no serial-core port (a USB adapter, a pseudo-terminal): nothing to doubt
    }
    bool Number = false;
    const int Kind = Type.readAll().trimmed().toInt(&Number);
    return !Number || Kind != 0;
}

PortLock ReadPortLock(const QString& SystemPath) {
    for (const LockCandidate& Candidate : LockCandidates(SystemPath)) {
        const QByteArray& Path = Candidate.Encoded;
        struct stat Node {};
        if (::lstat(Path.constData(), &Node) != 0) {
            continue;
        }
        PortLock Lock;
        Lock.Path = Candidate.Path;
        // O_NONBLOCK: a FIFO put in its place must not hang the opening of a port.
        const int Fd = ::open(Path.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (Fd < 0 || !S_ISREG(Node.st_mode)) {
            Lock.Kind = PortLock::State::Unreadable;
            Lock.Problem = Fd < 0 ? SystemError(errno) : KindOf(Node.st_mode);
            if (Fd >= 0) {
                ::close(Fd);
            }
            return Lock;
        }
        char Buffer[512];
        const ssize_t Got = ::read(Fd, Buffer, sizeof Buffer);
        const int Error = errno;
        ::close(Fd);
        if (Got < 0) {
            Lock.Kind = PortLock::State::Unreadable;
            Lock.Problem = SystemError(Error);
            return Lock;
        }
        const LockFileText Text = ParseLockFile(QByteArray(Buffer, static_cast<int>(Got)));
        switch (Text.Kind) {
            case LockFileText::Form::Empty:
                Lock.Kind = PortLock::State::Empty;
                return Lock;
            case LockFileText::Form::Unknown:
                Lock.Kind = PortLock::State::Unknown;
                return Lock;
            default:
                break;
        }
        Lock.Holder.Pid = Text.Pid;
        Lock.User = Text.User;
        if (!Runs(Text.Pid)) {
            Lock.Kind = PortLock::State::Stale;
            Lock.Holder.Program = Text.Program;
            return Lock;
        }
        Lock.Kind = PortLock::State::Held;
        Lock.Holder.Program = ProgramName(Text.Pid, Text.Program);
        Lock.Holder.ThisProcess = Text.Pid == ::getpid();
        return Lock;
    }
    return {};
}

std::optional<LockHolder> PortLockHolder(const QString& SystemPath) {
    PortLock Lock = ReadPortLock(SystemPath);
    if (Lock.Kind != PortLock::State::Held) {
        return std::nullopt;  // stale: the next opening takes it over
    }
    return Lock.Holder;
}

void RemoveStaleLock(const QString& SystemPath) {
    const PortLock Lock = ReadPortLock(SystemPath);
    if (Lock.Kind == PortLock::State::Stale) {
        QFile::remove(Lock.Path);
    }
}

std::optional<DeviceAccess> AccessOf(const QString& SystemPath) {
    const QByteArray Path = QFile::encodeName(SystemPath);
    struct stat Node {};
    if (::stat(Path.constData(), &Node) != 0) {
        return std::nullopt;
    }
    DeviceAccess Access;
    Access.Owner = UserName(Node.st_uid);
    Access.Mode = Node.st_mode & 07777;

    std::vector<char> Buffer(65536);
    group Entry{};
    group* Found = nullptr;
    Access.Group = QString::number(Node.st_gid);
    const QString Me = UserName(::getuid());
    if (::getgrgid_r(Node.st_gid, &Entry, Buffer.data(), Buffer.size(), &Found) == 0 && Found) {
        Access.Group = QString::fromLocal8Bit(Found->gr_name);
        for (char** Member = Found->gr_mem; Member && *Member; ++Member) {
            Access.UserListedInGroup |= QString::fromLocal8Bit(*Member) == Me;
        }
    }
    std::vector<char> UserBuffer(16384);
    passwd User{};
    passwd* UserFound = nullptr;
    if (::getpwuid_r(::getuid(), &User, UserBuffer.data(), UserBuffer.size(), &UserFound) == 0 &&
        UserFound && UserFound->pw_gid == Node.st_gid) {
        Access.UserListedInGroup = true;  // the user's own primary group
    }

    Access.SessionHasGroup = ::getgid() == Node.st_gid || ::getegid() == Node.st_gid;
    const int Count = ::getgroups(0, nullptr);
    if (Count > 0) {
        std::vector<gid_t> Groups(static_cast<std::size_t>(Count));
        const int Got = ::getgroups(Count, Groups.data());
        for (int Index = 0; Index < Got; ++Index) {
            Access.SessionHasGroup |= Groups[static_cast<std::size_t>(Index)] == Node.st_gid;
        }
    }
    return Access;
}

PortAvailability CheckAvailability(const QString& SystemPath) {
    const QByteArray Path = QFile::encodeName(SystemPath);
    struct stat Node {};
    if (::stat(Path.constData(), &Node) != 0) {
        return {Availability::Missing, std::nullopt, std::nullopt};
    }
    if (::access(Path.constData(), R_OK | W_OK) != 0 && errno == EACCES) {
        return {Availability::Refused, std::nullopt, AccessOf(SystemPath)};
    }
    if (std::optional<LockHolder> Holder = PortLockHolder(SystemPath)) {
        return {Availability::Busy, Holder, std::nullopt};
    }
    return {};
}

}  // namespace serial

#include "files/file_access.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace files {
namespace {

NodeKind KindOfMode(mode_t Mode) {
    if (S_ISREG(Mode)) {
        return NodeKind::RegularFile;
    }
    if (S_ISDIR(Mode)) {
        return NodeKind::Directory;
    }
    if (S_ISFIFO(Mode)) {
        return NodeKind::Fifo;
    }
    if (S_ISSOCK(Mode)) {
        return NodeKind::Socket;
    }
    if (S_ISCHR(Mode)) {
        return NodeKind::CharacterDevice;
    }
    if (S_ISBLK(Mode)) {
        return NodeKind::BlockDevice;
    }
    return NodeKind::Other;
}

QString Identity(const struct stat& Node) {
    return QStringLiteral("%1:%2").arg(quint64(Node.st_dev)).arg(quint64(Node.st_ino));
}

// The name the kernel keeps for a process (at most 15 characters): Linux only; elsewhere the
// holder is named by its number alone.
QString ProgramNameOf(const QString& Process) {
    QFile Comm(QStringLiteral("/proc/%1/comm").arg(Process));
    if (!Comm.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromLocal8Bit(Comm.readLine(64)).trimmed();
}

}  // namespace

NodeKind KindOfPath(const QString& Path) {
    const QByteArray Native = QFile::encodeName(Path);
    struct stat Node {};
    if (::stat(Native.constData(), &Node) != 0) {
        return NodeKind::Missing;  // or out of reach: the opening gives the reason
    }
    return KindOfMode(Node.st_mode);
}

std::optional<QString> OpenForAppend(QFile& File, const QString& Path, NodeKind* Opened) {
    const QByteArray Native = QFile::encodeName(Path);
    // O_NONBLOCK: opening a FIFO without a reader would wait for one for ever. O_NOCTTY: a
    // terminal put there must not become the program's.
    const int Fd = ::open(Native.constData(),
                          O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (Fd < 0) {
        *Opened = NodeKind::Missing;
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    struct stat Node {};
    if (::fstat(Fd, &Node) != 0) {
        const int Error = errno;
        ::close(Fd);
        *Opened = NodeKind::Missing;
        return QString::fromLocal8Bit(std::strerror(Error));
    }
    *Opened = KindOfMode(Node.st_mode);
    if (*Opened != NodeKind::RegularFile) {
        ::close(Fd);
        return QStringLiteral("it is %1, not a regular file").arg(KindWords(*Opened));
    }
    if (!File.open(Fd, QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        ::close(Fd);
        return File.errorString();
    }
    return std::nullopt;
}

QString IdentityOf(const QString& Path) {
    const QByteArray Native = QFile::encodeName(Path);
    struct stat Node {};
    return ::stat(Native.constData(), &Node) == 0 ? Identity(Node) : QString();
}

QString IdentityOf(const QFile& Open) {
    struct stat Node {};
    return ::fstat(Open.handle(), &Node) == 0 ? Identity(Node) : QString();
}

std::optional<LockHolder> TryLock(const QFile& Open) {
    // The holder may let go between the refusal and the question who it is: ask again then.
    for (int Try = 0; Try < 3; ++Try) {
        struct flock Whole {};
        Whole.l_type = F_WRLCK;
        Whole.l_whence = SEEK_SET;
        Whole.l_start = 0;
        Whole.l_len = 0;  // to the end, however long the file grows
        if (::fcntl(Open.handle(), F_SETLK, &Whole) == 0) {
            return std::nullopt;
        }
        if (errno != EACCES && errno != EAGAIN) {
            // A file system without locks (some network and FUSE mounts): recording goes on
            // unguarded, as it did before there was a lock.
            return std::nullopt;
        }
        struct flock Held {};
        Held.l_type = F_WRLCK;
        Held.l_whence = SEEK_SET;
        if (::fcntl(Open.handle(), F_GETLK, &Held) != 0) {
            return LockHolder{};
        }
        if (Held.l_type != F_UNLCK) {
            LockHolder Holder;
            Holder.Pid = Held.l_pid > 0 ? qint64(Held.l_pid) : 0;
            if (Holder.Pid > 0) {
                Holder.Program = ProgramNameOf(QString::number(Holder.Pid));
            }
            return Holder;
        }
    }
    return LockHolder{};
}

QString OwnProgramName() {
    const QString Name = ProgramNameOf(QStringLiteral("self"));
    return Name.isEmpty() ? QCoreApplication::applicationName() : Name;
}

}  // namespace files

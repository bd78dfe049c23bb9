#pragma once

// What the tool asks of the file system before and while it writes a file of its own (a
// recording, a saved log, a chart image): what a path names, an opening that cannot block, the
// identity of an open file, and the advisory lock that keeps a recording to one writer. On POSIX
// systems this needs the system's own calls (file_access_posix.cpp); elsewhere it is done with
// what Qt offers, without the lock between processes (file_access_other.cpp).

#include <QFile>
#include <QFileDevice>
#include <QString>

#include <optional>

namespace files {

// What a path names, its links followed.
enum class NodeKind {
    Missing,  // nothing yet: a new file will be made
    RegularFile,
    Directory,
    Fifo,
    Socket,
    CharacterDevice,  // a terminal, a serial port, /dev/null, /dev/full, ...
    BlockDevice,
    Other,
};

// Looks at the path without opening it, so that a FIFO or a device is never touched.
NodeKind KindOfPath(const QString& Path);

// "a pipe (FIFO)": English, for standard error and for the reason of a failure.
QString KindWords(NodeKind Kind);

// Opens `Path` for reading and appending, made when missing, without ever waiting: a FIFO put in
// its place after it was looked at must not hang the program. Returns the system's reason when
// it cannot, and the kind of what was opened in `Opened` (a FIFO or a device is closed again and
// reported as such).
std::optional<QString> OpenForAppend(QFile& File, const QString& Path, NodeKind* Opened);

// The same file whatever the name it was reached by (device and inode on POSIX). Empty when the
// path names nothing.
QString IdentityOf(const QString& Path);
QString IdentityOf(const QFile& Open);

// Who holds the write lock of a file.
struct LockHolder {
    qint64 Pid = 0;   // 0 when the system does not say (a lock over the network, for instance)
    QString Program;  // the holder's program name, when the system tells it
};

// Takes the advisory write lock of the whole file, or names its holder. A lock of this kind
// belongs to the process and goes with any descriptor of the file the process closes: the
// caller keeps a registry of its own files (recording.cpp) and never opens one of them twice.
std::optional<LockHolder> TryLock(const QFile& Open);

// The name of this program as the system gives it to others ("ardelvane"), so that a holder
// of the same name can be called another one of ours.
QString OwnProgramName();

// Every byte, in as many writes as the disk takes; false when one fails, and the file's
// errorString() says why. Opened unbuffered, the reason is the system's, not a late flush's.
bool WriteAll(QFileDevice& File, const QByteArray& Bytes);

// Past the page cache onto the device, so that a power cut loses at most what was in flight.
// Elsewhere than POSIX the bytes reach the system only: Qt gives no portable sync to the device.
bool SyncToDevice(QFile& File);

// The system's words for an errno value.
QString SystemReason(int Error);

}  // namespace files

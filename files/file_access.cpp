/*
 * Gives the file helpers shared by both platforms: names for node kinds, a complete write, a sync
 * and the text of an errno value.
 */
#include "files/file_access.h"

#include <cerrno>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace files {

QString KindWords(NodeKind Kind) {
    switch (Kind) {
        case NodeKind::Missing:
            return QStringLiteral("nothing yet");
        case NodeKind::RegularFile:
            return QStringLiteral("a regular file");
        case NodeKind::Directory:
            return QStringLiteral("a directory");
        case NodeKind::Fifo:
            return QStringLiteral("a pipe (FIFO)");
        case NodeKind::Socket:
            return QStringLiteral("a socket");
        case NodeKind::CharacterDevice:
            return QStringLiteral("a character device");
        case NodeKind::BlockDevice:
            return QStringLiteral("a block device");
        case NodeKind::Other:
            // Leaves the switch for the general wording below, which also serves a value outside
            // the enum.
            break;
    }
    return QStringLiteral("a special file");
}

bool WriteAll(QFileDevice& File, const QByteArray& Bytes) {
    qint64 Done = 0;
    while (Done < Bytes.size()) {
        // A write may take only part: if 4 of 10 bytes go, the next starts at offset 4 with 6
        // left.
        const qint64 Written = File.write(Bytes.constData() + Done, Bytes.size() - Done);
        // Zero counts as failure too, since retrying without progress could loop for ever.
        if (Written <= 0) {
            return false;
        }
        Done += Written;
    }
    return true;
}

bool SyncToDevice(QFile& File) {
#if defined(Q_OS_UNIX)
    // Works on the descriptor, so bytes still in QFile's own buffer are not covered.
    return ::fdatasync(File.handle()) == 0 || errno == EINVAL;  // EINVAL: nothing to sync to
#else
    return File.flush();
#endif
}

QString SystemReason(int Error) {
    return QString::fromLocal8Bit(std::strerror(Error));
}

}  // namespace files

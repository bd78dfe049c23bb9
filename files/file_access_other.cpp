#include "files/file_access.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace files {

// Qt tells a directory and a file apart, and little more: anything else is refused as other.
NodeKind KindOfPath(const QString& Path) {
    const QFileInfo Info(Path);
    if (!Info.exists()) {
        return NodeKind::Missing;
    }
    if (Info.isDir()) {
        return NodeKind::Directory;
    }
    return Info.isFile() ? NodeKind::RegularFile : NodeKind::Other;
}

std::optional<QString> OpenForAppend(QFile& File, const QString& Path, NodeKind* Opened) {
    *Opened = KindOfPath(Path);
    if (*Opened != NodeKind::Missing && *Opened != NodeKind::RegularFile) {
        return QStringLiteral("it is %1, not a regular file").arg(KindWords(*Opened));
    }
    File.setFileName(Path);
    if (!File.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered)) {
        return File.errorString();
    }
    *Opened = NodeKind::RegularFile;
    return std::nullopt;
}

QString IdentityOf(const QString& Path) {
    return QFileInfo(Path).canonicalFilePath();
}

QString IdentityOf(const QFile& Open) {
    return QFileInfo(Open.fileName()).canonicalFilePath();
}

// Windows opens a file for writing with sharing that lets others append; the registry of the
// process keeps its own windows apart, and no lock is asked of the system here.
std::optional<LockHolder> TryLock(const QFile&) {
    return std::nullopt;
}

QString OwnProgramName() {
    return QCoreApplication::applicationName();
}

}  // namespace files

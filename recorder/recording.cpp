#include "recorder/recording.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif

namespace recorder {
namespace {

QString SystemReason(int Error) {
    return QString::fromLocal8Bit(std::strerror(Error));
}

// A file-size limit (ulimit -f) kills a process that writes past it unless it ignores the
// signal; ignored, the write fails with EFBIG and the recording stops like on a full disk.
void LetFileSizeLimitFailWrites() {
#if defined(Q_OS_UNIX)
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

// Past the page cache onto the device: a power cut then loses at most the row in flight.
bool SyncToDevice(QFile& File) {
#if defined(Q_OS_UNIX)
    return ::fdatasync(File.handle()) == 0 || errno == EINVAL;  // EINVAL: nothing to sync to
#else
    // Elsewhere the row reaches the system, unbuffered; Qt gives no portable sync to the device.
    return File.flush();
#endif
}

}  // namespace

Recording::~Recording() {
    Close();
}

std::optional<Failure> Recording::Open(const QString& Path) {
    Close();
    LetFileSizeLimitFailWrites();
    const QByteArray Header = HeaderLine();
    bool NeedsHeader = true;
    bool NeedsLineEnd = false;
    if (QFileInfo::exists(Path)) {
        QFile Existing(Path);
        if (!Existing.open(QIODevice::ReadOnly)) {
            return Failure{Failure::Kind::CannotOpen, Existing.errorString()};
        }
        const qint64 Size = Existing.size();
        if (Size > 0) {
            // The header ends in CRLF as we write it; a spreadsheet that saved the file again
            // may have left LF.
            QByteArray First = Existing.readLine(Header.size() + 2);
            const bool Ended = First.endsWith('\n') || Existing.atEnd();
            if (First.endsWith("\r\n")) {
                First.chop(2);
            } else if (First.endsWith('\n')) {
                First.chop(1);
            }
            if (!Ended || First != Header.chopped(2)) {
                return Failure{Failure::Kind::NotARecording,
                               QStringLiteral("its first line is not the header of a recording")};
            }
            NeedsHeader = false;
            // A row torn by a crash of another program, or the header alone without its end:
            // the next row starts on a line of its own.
            Existing.seek(Size - 1);
            NeedsLineEnd = Existing.read(1) != "\n";
        }
    }

    File.setFileName(Path);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        const QString Reason = File.errorString();
        return Failure{Failure::Kind::CannotOpen, Reason};
    }
    WholeSize = File.size();
    Rows = 0;
#if defined(Q_OS_UNIX)
    struct stat Opened {};
    if (::fstat(File.handle(), &Opened) == 0) {
        Device = Opened.st_dev;
        Inode = Opened.st_ino;
    }
#endif
    const QByteArray Lead = (NeedsLineEnd ? QByteArrayLiteral("\r\n") : QByteArray()) +
                            (NeedsHeader ? Header : QByteArray());
    if (!Lead.isEmpty()) {
        if (std::optional<Failure> Failed = WriteWhole(Lead)) {
            Failed->What = Failure::Kind::CannotOpen;
            return Failed;
        }
    }
    return std::nullopt;
}

std::optional<Failure> Recording::Append(const Row& Values) {
    if (!File.isOpen()) {
        return Failure{Failure::Kind::WriteFailed, QStringLiteral("the recording is not open")};
    }
    if (!StillThere()) {
        Close();
        return Failure{Failure::Kind::FileGone, SystemReason(ENOENT)};
    }
    if (std::optional<Failure> Failed = WriteWhole(FormatLine(RowFields(Values)))) {
        return Failed;
    }
    ++Rows;
    return std::nullopt;
}

std::optional<Failure> Recording::WriteWhole(const QByteArray& Line) {
    qint64 Written = File.write(Line);
    QString Reason;
    if (Written >= 0 && Written < Line.size()) {
        // The disk took part of the row: the rest either goes too, or says why it cannot.
        const qint64 Rest = File.write(Line.constData() + Written, Line.size() - Written);
        if (Rest >= 0) {
            Written += Rest;
        }
    }
    if (Written != Line.size()) {
        Reason = File.errorString();
    } else if (!SyncToDevice(File)) {
        Reason = SystemReason(errno);
    } else {
        WholeSize += Line.size();
        return std::nullopt;
    }
    File.resize(WholeSize);
    Close();
    return Failure{Failure::Kind::WriteFailed, Reason};
}

// Writing on to a file that was deleted (or whose folder was removed) succeeds on POSIX and
// reaches nobody: the path must still lead to the file that was opened.
bool Recording::StillThere() const {
#if defined(Q_OS_UNIX)
    struct stat Now {};
    const QByteArray Native = QFile::encodeName(File.fileName());
    return ::stat(Native.constData(), &Now) == 0 && Now.st_dev == Device && Now.st_ino == Inode;
#else
    return QFileInfo::exists(File.fileName());
#endif
}

void Recording::Close() {
    if (File.isOpen()) {
        File.close();
    }
}

}  // namespace recorder

#include "traffic/capture_file.h"

#include <QFileInfo>

#include "files/file_access.h"
#include "files/file_texts.h"

#include <cerrno>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#endif

namespace traffic {

using files::SyncToDevice;
using files::SystemReason;

CaptureFile::~CaptureFile() {
    Close();
}

std::optional<CaptureFailure> CaptureFile::Refuse(CaptureFailure::Kind What,
                                                  const QString& Reason) {
    File.close();
    return CaptureFailure{What, Reason};
}

// Advisory, as every lock between programs on POSIX is: it keeps out a second ardelvane, and any
// other program that asks.
bool CaptureFile::Lock() {
#if defined(Q_OS_UNIX)
    return ::flock(File.handle(), LOCK_EX | LOCK_NB) == 0;
#else
    return true;
#endif
}

std::optional<CaptureFailure> CaptureFile::Open(const QString& Path, std::uint32_t LinkType) {
    Close();
    Given = Path;
#if defined(Q_OS_UNIX)
    // Over a file-size limit a write fails (EFBIG) instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    Written = 0;
    // A capture goes to a regular file only: a terminal or a serial port given by mistake would
    // get the pcap header on its line, and a FIFO could block the program.
    if (const std::optional<QString> Refused = files::RefusalToWrite(Path)) {
        return CaptureFailure{CaptureFailure::Kind::NotARegularFile, *Refused};
    }
    const bool Existed = QFileInfo::exists(Path);
    files::NodeKind Opened = files::NodeKind::Missing;
    if (const std::optional<QString> Reason = files::OpenForAppend(File, Path, &Opened)) {
        return CaptureFailure{
            Opened == files::NodeKind::RegularFile || Opened == files::NodeKind::Missing
                ? CaptureFailure::Kind::CannotOpen
                : CaptureFailure::Kind::NotARegularFile,
            *Reason};
    }
    if (!Lock()) {
        return Refuse(CaptureFailure::Kind::InUse, QStringLiteral("another program is writing it"));
    }
    const qint64 Size = File.size();
    if (Size == 0) {
        Format = pcap::FileHeader{};
        Format.LinkType = LinkType;
        if (QSysInfo::ByteOrder == QSysInfo::BigEndian) {
            Format.Order = pcap::ByteOrder::Big;
        }
        WholeSize = 0;
        if (std::optional<CaptureFailure> Failed = Write(pcap::EncodeFileHeader(Format))) {
            Failed->What = CaptureFailure::Kind::CannotOpen;
            if (!Existed) {
                QFile::remove(Path);
            }
            return Failed;
        }
        Written = 0;
        return std::nullopt;
    }

    // Mapped, not read: a capture of a long run is large, and only its packet headers are read.
    const uchar* Mapped = File.map(0, Size);
    if (Mapped == nullptr) {
        return Refuse(CaptureFailure::Kind::CannotOpen, File.errorString());
    }
    const pcap::Contents Found =
        pcap::Read(QByteArrayView(reinterpret_cast<const char*>(Mapped), Size), false, LinkType);
    File.unmap(const_cast<uchar*>(Mapped));
    switch (Found.Trouble) {
        case pcap::Contents::Problem::None:
            break;
        case pcap::Contents::Problem::NotACapture:
            return Refuse(CaptureFailure::Kind::NotACapture,
                          QStringLiteral("it does not begin as a pcap file does"));
        case pcap::Contents::Problem::NanosecondTimes:
            return Refuse(CaptureFailure::Kind::OtherCapture,
                          QStringLiteral("its times are in nanoseconds"));
        case pcap::Contents::Problem::OtherLinkType:
            return Refuse(
                CaptureFailure::Kind::OtherCapture,
                QStringLiteral("its link type is %1, not %2 (%3)")
                    .arg(Found.Header.LinkType)
                    .arg(LinkType)
                    .arg(LinkType == pcap::LinkTypeUser0 ? QStringLiteral("DLT_USER0")
                                                         : QStringLiteral("LINKTYPE_IPV4")));
        case pcap::Contents::Problem::Damaged:
            return Refuse(CaptureFailure::Kind::Damaged,
                          QStringLiteral("the packet at byte %1 is longer than any it may hold")
                              .arg(Found.DamagedAt));
    }
    Format = Found.Header;
    // A packet cut short by a kill or a full disk: the next one starts where the last whole
    // one ended.
    if (Found.WholeEnd < Size && !File.resize(Found.WholeEnd)) {
        return Refuse(CaptureFailure::Kind::CannotOpen, File.errorString());
    }
    WholeSize = Found.WholeEnd;
    return std::nullopt;
}

std::optional<CaptureFailure> CaptureFile::Write(const QByteArray& Packets) {
    if (!File.isOpen()) {
        return CaptureFailure{CaptureFailure::Kind::WriteFailed,
                              QStringLiteral("the capture is not open")};
    }
    QString Reason;
    if (!files::WriteAll(File, Packets)) {
        Reason = File.errorString();
    } else if (!SyncToDevice(File)) {
        Reason = SystemReason(errno);
    } else {
        WholeSize += Packets.size();
        Written += Packets.size();
        return std::nullopt;
    }
    File.resize(WholeSize);
    Close();
    return CaptureFailure{CaptureFailure::Kind::WriteFailed, Reason};
}

void CaptureFile::Close() {
    if (File.isOpen()) {
        File.close();  // and with it the lock
    }
}

}  // namespace traffic

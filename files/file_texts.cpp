/*
 * Puts the kind of thing a path leads to into translated words: RefusalToWrite asks KindOfPath,
 * lets a missing or regular file through with an empty optional, and sets KindText's phrase for
 * any other kind into its sentence.
 */
#include "files/file_texts.h"

#include <QCoreApplication>

namespace files {
namespace {

// The recording's context, where these texts were first translated.
struct Wording {
    Q_DECLARE_TR_FUNCTIONS(recorder::Wording)
};

}  // namespace

QString KindText(NodeKind Kind) {
    switch (Kind) {
        case NodeKind::Missing:
        case NodeKind::RegularFile:
            return Wording::tr("a regular file");
        case NodeKind::Directory:
            return Wording::tr("a directory");
        case NodeKind::Fifo:
            return Wording::tr("a pipe (FIFO)");
        case NodeKind::Socket:
            return Wording::tr("a socket");
        case NodeKind::CharacterDevice:
            return Wording::tr("a device (a terminal, a serial port or the like)");
        case NodeKind::BlockDevice:
            return Wording::tr("a disk device");
        case NodeKind::Other:
            // Leaves the switch rather than returning, so a value outside the listed kinds also
            // gets the general phrase below.
            break;
    }
    return Wording::tr("a special file");
}

std::optional<QString> RefusalToWrite(const QString& Path) {
    const NodeKind Kind = KindOfPath(Path);
    if (Kind == NodeKind::Missing || Kind == NodeKind::RegularFile) {
        return std::nullopt;
    }
    return Wording::tr("it is %1, not a regular file").arg(KindText(Kind));
}

}  // namespace files

/*
 * Gives each kind of file-system node an English phrase with its article, ready to be set into a
 * refusal such as "it is a directory, not a regular file".
 */
#include "recorder/file_access.h"

namespace recorder {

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
        // Shares the final return with values outside the enumeration; without a default,
        // compilers can warn about an unhandled kind.
        case NodeKind::Other:
            break;
    }
    return QStringLiteral("a special file");
}

}  // namespace recorder

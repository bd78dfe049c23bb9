#pragma once

// An open recording: a CSV file that gets one whole row per finished exchange.
//
// Every row goes to the disk in one write and is flushed to the device before the next, so that
// a crash or a power cut loses at most the row in flight. A write that the disk cuts short (full,
// over a size limit, pulled away) is taken back to the size the file had just before that write,
// so that rows another program appended stay, before the recording stops: the file never ends in
// a torn row. An existing file is appended to only when it is a recording already (its first
// line is the header); anything else is refused, and no file is ever replaced. Only regular files
// are written: a device, a FIFO, a socket or a directory is refused before anything opens it.
//
// One writer per file: the recording holds an advisory lock on its file (fcntl on POSIX), and a
// second recording of the same file, in this process or in another that asks for the lock, is
// refused with the holder named.
//
// What others did to the file is mended at the next row: a file emptied or cut short under the
// recording gets the header again before that row (and a notice), a torn last row ending in CR
// gets the LF that completes it.
//
// With a rotation the recording goes on in a new file at midnight, at every hour or before a row
// would pass a size (recorder/rotation.h). Each file starts with the header; the row that falls
// due at the switch is the new file's first; a finished file is closed and never written again.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "files/file_access.h"
#include "recorder/csv_row.h"
#include "recorder/rotation.h"

namespace recorder {

struct Failure {
    enum class Kind {
        CannotOpen,       // the path cannot be opened for writing (or read to check its header)
        NotARecording,    // the file holds something else: its first line is not our header
        WriteFailed,      // the disk refused a row: full, over a size limit, gone
        FileGone,         // the file was deleted, or its folder removed, while recording
        NotARegularFile,  // a device, a FIFO, a socket or a directory: never written
        HeldByAnother,    // another recording holds the file's lock
    };
    Kind What;
    QString Reason;  // the system's words, in English, for standard error
    QString File;    // the file concerned: under a rotation, not always the path given
    files::NodeKind Node = files::NodeKind::Missing;  // for NotARegularFile
    // For HeldByAnother: the holder, unless it is this process (another window of it).
    std::optional<files::LockHolder> Holder;
};

// Something the recording did on its own that the operator should hear of once.
struct Notice {
    enum class Kind {
        CutShort,  // someone else emptied the file or cut it short; it was mended before the row
        NextFile,  // the rotation moved the recording on to a new file
    };
    Kind What;
    QString File;              // the file concerned (for NextFile, the new one)
    qint64 Expected = 0;       // for CutShort: the size the file had after our last row
    qint64 Found = 0;          // and the size it had before the next
    bool HeaderAgain = false;  // for CutShort: the header was lost and written again
};

class Recording {
public:
    // The local time, asked when the recording starts and at every row to place it under a
    // rotation; tests give a clock of their own.
    using Clock = std::function<QDateTime()>;

    explicit Recording(Clock Now = &QDateTime::currentDateTime);
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // Starts recording to `Path` (or, under a rotation, to the file of the current period, or the
    // last of the sequence by size): a new file gets the header; an existing recording is
    // appended to. Nothing is written when it fails.
    std::optional<Failure> Open(const QString& Path, Rotation Rotate = {});

    // Writes one row. On failure the recording is closed and the file holds every row before.
    std::optional<Failure> Append(const Row& Values);

    void Close();
    bool IsOpen() const { return File.isOpen(); }
    // The path the recording was started with.
    QString Path() const { return Given; }
    // The file being written now: the path given, or under a rotation the current one.
    QString CurrentPath() const { return Current; }
    Rotation Rotated() const { return Rotate; }
    qint64 RowsWritten() const { return Rows; }

    // What happened since the last call, oldest first.
    QList<Notice> TakeNotices();

private:
    std::optional<Failure> OpenFile(const QString& Path);
    std::optional<QString> DueFile(qint64 SizeNow, qint64 RowSize);
    std::optional<Failure> WriteWhole(const QByteArray& Bytes, qint64 SizeBefore);
    bool StillThere() const;

    Clock Now;
    QFile File;
    QString Given;
    QString Current;
    Rotation Rotate;
    QString Period;          // the period of the current file, under a rotation by time
    int Number = 1;          // the current file's place in the sequence, under a rotation by size
    QString Identity;        // of the open file, in the registry of this process's recordings
    qint64 WrittenUpTo = 0;  // the file's size after our last write: less means it was cut
    qint64 Rows = 0;
    QList<Notice> Notices;
};

}  // namespace recorder

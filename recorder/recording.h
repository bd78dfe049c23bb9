#pragma once

// An open recording: a CSV file that gets one whole row per finished exchange.
//
// Every row goes to the disk in one write and is flushed to the device before the next, so that
// a crash or a power cut loses at most the row in flight. A write that the disk cuts short (full,
// over a size limit, pulled away) is taken back to the last whole row before the recording stops:
// the file never ends in a torn row. An existing file is appended to only when it is a recording
// already (its first line is the header); anything else is refused, and no file is ever
// truncated or replaced.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

#include "recorder/csv_row.h"

namespace recorder {

struct Failure {
    enum class Kind {
        CannotOpen,     // the path cannot be opened for writing (or read to check its header)
        NotARecording,  // the file holds something else: its first line is not our header
        WriteFailed,    // the disk refused a row: full, over a size limit, gone
        FileGone,       // the file was deleted, or its folder removed, while recording
    };
    Kind What;
    QString Reason;  // the system's words, for the operator and standard error
};

class Recording {
public:
    Recording() = default;
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // Starts recording to `Path`: a new file gets the header; an existing recording is appended
    // to. Nothing is written when it fails.
    std::optional<Failure> Open(const QString& Path);

    // Writes one row. On failure the recording is closed and the file holds every row before.
    std::optional<Failure> Append(const Row& Values);

    void Close();
    bool IsOpen() const { return File.isOpen(); }
    QString Path() const { return File.fileName(); }
    qint64 RowsWritten() const { return Rows; }

private:
    std::optional<Failure> WriteWhole(const QByteArray& Line);
    bool StillThere() const;

    QFile File;
    qint64 WholeSize = 0;  // the file's length up to the end of its last whole row
    qint64 Rows = 0;
#if defined(Q_OS_UNIX)
    unsigned long long Device = 0, Inode = 0;
#endif
};

}  // namespace recorder

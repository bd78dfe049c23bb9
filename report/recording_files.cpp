#include "report/recording_files.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstring>

#include "files/file_access.h"
#include "recorder/csv_row.h"
#include "recorder/recording_texts.h"

namespace report {
namespace {

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(report::RecordingFiles)
};

constexpr qint64 ChunkBytes = 1 << 20;

QByteArray HeaderWithoutEnd() {
    QByteArray Header = recorder::HeaderLine();
    Header.chop(2);
    return Header;
}

// The line without its CR; false for a line the file ends in without a line end.
struct Line {
    const char* Begin;
    const char* End;
};

// Reads `File` line by line, handing each to `Take(Line, Number, Whole)`; `Whole` is false for a
// last line without its line end. Returns false when a read fails.
template <typename Handler>
bool EachLine(QFile& File, Handler&& Take) {
    QByteArray Buffer;
    qint64 Number = 0;
    while (true) {
        const qsizetype Kept = Buffer.size();
        Buffer.resize(Kept + ChunkBytes);
        const qint64 Read = File.read(Buffer.data() + Kept, ChunkBytes);
        if (Read < 0) {
            return false;
        }
        Buffer.resize(Kept + Read);
        const char* Begin = Buffer.constData();
        const char* const End = Begin + Buffer.size();
        while (true) {
            const char* NewLine = static_cast<const char*>(std::memchr(Begin, '\n', End - Begin));
            if (NewLine == nullptr) {
                break;
            }
            const char* LineEnd = NewLine > Begin && NewLine[-1] == '\r' ? NewLine - 1 : NewLine;
            if (!Take(Line{Begin, LineEnd}, ++Number, true)) {
                return true;
            }
            Begin = NewLine + 1;
        }
        Buffer.remove(0, Begin - Buffer.constData());
        if (Read == 0) {
            if (!Buffer.isEmpty()) {
                Take(Line{Buffer.constData(), Buffer.constData() + Buffer.size()}, ++Number, false);
            }
            return true;
        }
    }
}

struct Source {
    QString Path;
    std::optional<std::int64_t> FirstMs;  // of its first readable row
};

}  // namespace

std::optional<QString> ReadRecordings(const QStringList& Paths, RunFigures& Figures) {
    const QByteArray Header = HeaderWithoutEnd();
    QList<Source> Sources;
    QStringList Seen;
    for (const QString& Path : Paths) {
        const files::NodeKind Kind = files::KindOfPath(Path);
        if (Kind == files::NodeKind::Missing) {
            return Texts::tr("%1 cannot be read: there is no such file").arg(Path);
        }
        if (Kind != files::NodeKind::RegularFile) {
            return Texts::tr("%1 is %2, not a regular file: a recording is a regular file")
                .arg(Path, files::KindText(Kind));
        }
        QFile File(Path);
        if (!File.open(QIODevice::ReadOnly)) {
            return Texts::tr("%1 cannot be read: %2").arg(Path, File.errorString());
        }
        // The same file named twice (by a glob and by hand, or through a link) is read once.
        const QString Identity = files::IdentityOf(Path);
        if (!Identity.isEmpty() && Seen.contains(Identity)) {
            continue;
        }
        Seen << Identity;
        Source Found{Path, std::nullopt};
        EachLine(File, [&](const Line& Read, qint64 Number, bool) {
            if (Number == 1) {
                // A file of something else is not searched for a row.
                return Read.End - Read.Begin == Header.size() &&
                       std::memcmp(Read.Begin, Header.constData(), Header.size()) == 0;
            }
            if (std::optional<Entry> Row = ReadLine(Read.Begin, Read.End, nullptr)) {
                Found.FirstMs = Row->AtMs;
                return false;
            }
            return true;
        });
        Sources.append(Found);
    }
    // A rotation by size names its files heat-run.csv, heat-run-2.csv, ...: a shell's glob puts
    // the first last. The files go in the order of their first rows; a file without one goes
    // where it was named.
    std::stable_sort(Sources.begin(), Sources.end(), [](const Source& Left, const Source& Right) {
        return Left.FirstMs && Right.FirstMs && *Left.FirstMs < *Right.FirstMs;
    });
    for (const Source& Each : Sources) {
        QFile File(Each.Path);
        if (!File.open(QIODevice::ReadOnly)) {
            return Texts::tr("%1 cannot be read: %2").arg(Each.Path, File.errorString());
        }
        Figures.NoteFile(Each.Path);
        if (File.size() == 0) {
            Figures.NoteUnreadable(Each.Path, 0, Texts::tr("the file is empty"));
            continue;
        }
        bool Foreign = false;
        QString Why;
        const bool Read = EachLine(File, [&](const Line& Got, qint64 Number, bool Whole) {
            const bool IsHeader = Got.End - Got.Begin == Header.size() &&
                                  std::memcmp(Got.Begin, Header.constData(), Header.size()) == 0;
            if (Number == 1 && !IsHeader) {
                Foreign = true;
                return false;
            }
            if (IsHeader) {
                return true;  // each file of a rotation starts with it; a mended file has it again
            }
            if (!Whole) {
                Figures.NoteUnreadable(Each.Path, Number,
                                       Texts::tr("the last row has no line end: it was cut short"));
                return true;
            }
            if (Got.Begin == Got.End) {
                Figures.NoteUnreadable(Each.Path, Number, Texts::tr("an empty line"));
                return true;
            }
            if (std::optional<Entry> Row = ReadLine(Got.Begin, Got.End, &Why)) {
                Figures.Add(*Row);
            } else {
                Figures.NoteUnreadable(Each.Path, Number, Why);
            }
            return true;
        });
        if (!Read) {
            return Texts::tr("%1 cannot be read: %2").arg(Each.Path, File.errorString());
        }
        if (Foreign) {
            Figures.NoteUnreadable(
                Each.Path, 1,
                Texts::tr("not a recording: its first line is not the recording's header"));
        }
    }
    return std::nullopt;
}

}  // namespace report

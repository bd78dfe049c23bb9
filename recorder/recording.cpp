#include "recorder/recording.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#if defined(Q_OS_UNIX)
#include <unistd.h>

#include <csignal>
#endif

namespace recorder {
namespace {

Failure MakeFailure(Failure::Kind What, const QString& Reason, const QString& File) {
    Failure Made{What, Reason, File, files::NodeKind::Missing, std::nullopt};
    return Made;
}

// A file-size limit (ulimit -f) kills a process that writes past it unless it ignores the
// signal; ignored, the write fails with EFBIG and the recording stops like on a full disk.
void LetFileSizeLimitFailWrites() {
#if defined(Q_OS_UNIX)
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

// The files this process records to. The system's lock does not keep two windows of one process
// apart (a process never conflicts with its own lock), and it goes with the first descriptor of
// the file the process closes: a second recording must be refused before it opens the file.
// Entries are for the process that made them: a child of fork() starts with a copy.
struct Registered {
    const QFile* Open;
    qint64 Pid;
};
std::mutex RegistryGuard;
std::map<QString, Registered>& Registry() {
    static std::map<QString, Registered> Files;
    return Files;
}

const QFile* HolderInThisProcess(const QString& Identity) {
    if (Identity.isEmpty()) {
        return nullptr;
    }
    const std::lock_guard<std::mutex> Guard(RegistryGuard);
    const auto Found = Registry().find(Identity);
    if (Found == Registry().end()) {
        return nullptr;
    }
    if (Found->second.Pid != QCoreApplication::applicationPid()) {
        Registry().erase(Found);
        return nullptr;
    }
    return Found->second.Open;
}

void Register(const QString& Identity, const QFile* Open) {
    const std::lock_guard<std::mutex> Guard(RegistryGuard);
    Registry()[Identity] = Registered{Open, QCoreApplication::applicationPid()};
}

void Unregister(const QString& Identity) {
    const std::lock_guard<std::mutex> Guard(RegistryGuard);
    Registry().erase(Identity);
}

Failure HeldHere(const QString& Path) {
    Failure Held =
        MakeFailure(Failure::Kind::HeldByAnother,
                    QStringLiteral("it is being recorded already, by this program"), Path);
    return Held;
}

Failure HeldElsewhere(const QString& Path, const files::LockHolder& Holder) {
    QString Reason = QStringLiteral("it is locked by another program");
    if (Holder.Pid > 0) {
        Reason =
            QStringLiteral("it is locked by %1, PID %2")
                .arg(Holder.Program.isEmpty() ? QStringLiteral("another program") : Holder.Program)
                .arg(Holder.Pid);
    }
    Failure Held = MakeFailure(Failure::Kind::HeldByAnother, Reason, Path);
    Held.Holder = Holder;
    return Held;
}

// Looked at without opening it: a device, a FIFO, a socket or a directory is refused.
std::optional<Failure> NoRegularFile(const QString& Path) {
    const files::NodeKind Kind = files::KindOfPath(Path);
    if (Kind == files::NodeKind::Missing || Kind == files::NodeKind::RegularFile) {
        return std::nullopt;
    }
    Failure Refused = MakeFailure(
        Failure::Kind::NotARegularFile,
        QStringLiteral("it is %1, not a regular file").arg(files::KindWords(Kind)), Path);
    Refused.Node = Kind;
    return Refused;
}

// What ends the file's last line, so that the next row starts a line of its own: nothing after
// an LF, the LF alone after a bare CR, CRLF after anything else (a note appended without a line
// end, a row torn inside).
std::optional<QByteArray> EndOfLastLine(QFile& File, qint64 Size) {
    if (Size == 0) {
        return QByteArray();
    }
    if (!File.seek(Size - 1)) {
        return std::nullopt;
    }
    const QByteArray Last = File.read(1);
    if (Last == "\n") {
        return QByteArray();
    }
    return Last == "\r" ? QByteArrayLiteral("\n") : QByteArrayLiteral("\r\n");
}

// What must come before the next row for the file to be a whole recording: the header, or what
// is missing of it, in a file emptied or torn inside it; the end of a torn last line (the LF
// alone after a bare CR). Nothing when the file is not a recording of ours.
std::optional<QByteArray> LeadFor(QFile& File) {
    const QByteArray Header = HeaderLine();
    const qint64 Size = File.size();
    if (Size == 0) {
        return Header;
    }
    if (!File.seek(0)) {
        return std::nullopt;
    }
    const QByteArray Start = File.read(Header.size());
    if (Start.size() == Size && Header.startsWith(Start)) {
        return Header.mid(Start.size());
    }
    // The header ends in CRLF as we write it; a spreadsheet that saved the file again may have
    // left LF.
    const qsizetype End = Start.indexOf('\n');
    if (End < 0 && Start.size() < Size) {
        return std::nullopt;  // a first line longer than the header
    }
    QByteArray First = End < 0 ? Start : Start.left(End);
    if (First.endsWith('\r')) {
        First.chop(1);
    }
    if (First != Header.chopped(2)) {
        return std::nullopt;
    }
    return EndOfLastLine(File, Size);
}

// The system's limits on a name: 255 bytes between slashes on the file systems in use (ext4,
// XFS, btrfs, tmpfs, NTFS), and 4096 for the whole path on Linux.
constexpr qsizetype LongestName = 255;
constexpr qsizetype LongestPath = 4095;

std::optional<Failure> NameTooLongUnder(const QString& Given, const Rotation& Rotate) {
    if (Rotate.When == Rotation::Every::Never) {
        return std::nullopt;  // the given name is tried as it is, and its opening says why
    }
    const QString Longest = LongestFileOf(Given, Rotate);
    const qsizetype Name = QFile::encodeName(QFileInfo(Longest).fileName()).size();
    const qsizetype Whole = QFile::encodeName(QFileInfo(Longest).absoluteFilePath()).size();
    if (Name <= LongestName && Whole <= LongestPath) {
        return std::nullopt;
    }
    return MakeFailure(
        Failure::Kind::CannotOpen,
        Name > LongestName
            ? QStringLiteral("File name too long: under this rotation its files are named up to "
                             "%1, %2 bytes, and a file name may have at most %3")
                  .arg(QFileInfo(Longest).fileName())
                  .arg(Name)
                  .arg(LongestName)
            : QStringLiteral("File name too long: under this rotation its paths go up to %1 "
                             "bytes, and a path may have at most %2")
                  .arg(Whole)
                  .arg(LongestPath),
        Given);
}

// The highest place in the sequence by size that a file of the folder takes; 1 when there is
// none.
int HighestInSequence(const QString& Given) {
    const QFileInfo Info(Given);
    int Highest = 1;
    const QStringList Names =
        QDir(Info.path()).entryList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& Name : Names) {
        if (const std::optional<int> Number = NumberOfFile(Given, Name)) {
            Highest = std::max(Highest, *Number);
        }
    }
    return Highest;
}

}  // namespace

Recording::Recording(Clock Now) : Now(std::move(Now)) {}

Recording::~Recording() {
    Close();
}

std::optional<Failure> Recording::Open(const QString& Path, Rotation Rotate) {
    Close();
    LetFileSizeLimitFailWrites();
    Given = Path;
    this->Rotate = Rotate;
    Rows = 0;
    Notices.clear();
    // Under a rotation the given path names the files without being one of them (by time), yet
    // a directory or a device there is a mistake all the same.
    if (std::optional<Failure> Refused = NoRegularFile(Path)) {
        return Refused;
    }
    // Refused now rather than at a switch hours later, when the recording would stop.
    if (std::optional<Failure> Refused = NameTooLongUnder(Path, Rotate)) {
        return Refused;
    }
    QString First = Path;
    switch (Rotate.When) {
        case Rotation::Every::Day:
        case Rotation::Every::Hour:
            Period = PeriodOf(Rotate, Now());
            First = FileOfPeriod(Path, Period);
            break;
        case Rotation::Every::Size:
            // A run started again goes on where the last one ended: after the highest-numbered
            // file, whichever older ones were taken away meanwhile.
            Number = HighestInSequence(Path);
            First = FileOfNumber(Path, Number);
            break;
        case Rotation::Every::Never:
            break;
    }
    return OpenFile(First);
}

std::optional<Failure> Recording::OpenFile(const QString& Path) {
    Current = Path;
    // Looked at first, opened only once it is known to be a file: opening a serial port raises
    // its control lines, and opening a FIFO can wait for ever.
    if (std::optional<Failure> Refused = NoRegularFile(Path)) {
        return Refused;
    }
    if (HolderInThisProcess(files::IdentityOf(Path))) {
        return HeldHere(Path);
    }
    files::NodeKind Opened = files::NodeKind::Missing;
    if (const std::optional<QString> Why = files::OpenForAppend(File, Path, &Opened)) {
        if (Opened != files::NodeKind::Missing && Opened != files::NodeKind::RegularFile) {
            Failure Refused = MakeFailure(Failure::Kind::NotARegularFile, *Why, Path);
            Refused.Node = Opened;
            return Refused;
        }
        return MakeFailure(Failure::Kind::CannotOpen, *Why, Path);
    }
    const QString Opening = files::IdentityOf(File);
    if (const QFile* Holder = HolderInThisProcess(Opening)) {
        // Made under another name between the look and the opening: closing this descriptor
        // took the holder's lock with it, so it is taken again.
        File.close();
        files::TryLock(*Holder);
        return HeldHere(Path);
    }
    if (const std::optional<files::LockHolder> Holder = files::TryLock(File)) {
        File.close();
        return HeldElsewhere(Path, *Holder);
    }
    const std::optional<QByteArray> Lead = LeadFor(File);
    if (!Lead) {
        File.close();
        return MakeFailure(Failure::Kind::NotARecording,
                           QStringLiteral("its first line is not the header of a recording"), Path);
    }
    Identity = Opening;
    Register(Identity, &File);
    WrittenUpTo = File.size();
    if (!Lead->isEmpty()) {
        if (std::optional<Failure> Failed = WriteWhole(*Lead, WrittenUpTo)) {
            Failed->What = Failure::Kind::CannotOpen;
            return Failed;
        }
    }
    return std::nullopt;
}

std::optional<Failure> Recording::Append(const Row& Values) {
    if (!File.isOpen()) {
        return MakeFailure(Failure::Kind::WriteFailed, QStringLiteral("the recording is not open"),
                           Current);
    }
    if (!StillThere()) {
        Close();
        return MakeFailure(Failure::Kind::FileGone, files::SystemReason(ENOENT), Current);
    }
    const QByteArray Line = FormatLine(RowFields(Values));
    // Measured before every write rather than counted: another program may have appended rows
    // of its own, or cut the file, since our last one.
    qint64 SizeBefore = File.size();
    if (const std::optional<QString> Next = DueFile(SizeBefore, Line.size())) {
        Close();  // finished: never written again
        if (std::optional<Failure> Failed = OpenFile(*Next)) {
            return Failed;
        }
        Notices.append(Notice{Notice::Kind::NextFile, Current});
        SizeBefore = File.size();
    }
    QByteArray Bytes = Line;
    if (SizeBefore < WrittenUpTo) {
        const std::optional<QByteArray> Lead = LeadFor(File);
        if (!Lead) {
            Close();
            return MakeFailure(
                Failure::Kind::NotARecording,
                QStringLiteral("its first line is no longer the header of a recording"), Current);
        }
        Notice Cut{Notice::Kind::CutShort, Current, WrittenUpTo, SizeBefore};
        Cut.HeaderAgain = SizeBefore < HeaderLine().size();
        Notices.append(Cut);
        Bytes = *Lead + Line;  // the mend and the row in one write: both or neither
    } else if (SizeBefore > WrittenUpTo) {
        // Another program appended, perhaps without ending its line (`printf 'note' >> file`):
        // the row must not be glued onto it.
        if (const std::optional<QByteArray> End = EndOfLastLine(File, SizeBefore)) {
            Bytes = *End + Line;
        }
    }
    if (std::optional<Failure> Failed = WriteWhole(Bytes, SizeBefore)) {
        return Failed;
    }
    ++Rows;
    return std::nullopt;
}

// The file the next row must go to when it is not the current one.
std::optional<QString> Recording::DueFile(qint64 SizeNow, qint64 RowSize) {
    switch (Rotate.When) {
        case Rotation::Every::Day:
        case Rotation::Every::Hour: {
            // Only forward: a clock set back must not reopen a finished file.
            const QString Due = PeriodOf(Rotate, Now());
            if (Due > Period) {
                Period = Due;
                return FileOfPeriod(Given, Period);
            }
            break;
        }
        case Rotation::Every::Size:
            // A file holds at least one row, however small the size asked for. The next file is
            // after every file of the sequence there is, so that a file made meanwhile is not
            // appended to past its size, nor a gap filled that would sort before newer rows.
            if (SizeNow + RowSize > Rotate.MaxBytes && SizeNow > HeaderLine().size()) {
                Number = std::max(Number, HighestInSequence(Given)) + 1;
                return FileOfNumber(Given, Number);
            }
            break;
        case Rotation::Every::Never:
            break;
    }
    return std::nullopt;
}

std::optional<Failure> Recording::WriteWhole(const QByteArray& Bytes, qint64 SizeBefore) {
    QString Reason;
    if (!files::WriteAll(File, Bytes)) {
        Reason = File.errorString();
    } else if (!files::SyncToDevice(File)) {
        Reason = files::SystemReason(errno);
    } else {
        WrittenUpTo = File.size();
        return std::nullopt;
    }
    File.resize(SizeBefore);
    Close();
    return MakeFailure(Failure::Kind::WriteFailed, Reason, Current);
}

// Writing on to a file that was deleted (or whose folder was removed) succeeds on POSIX and
// reaches nobody: the path must still lead to the file that was opened.
bool Recording::StillThere() const {
    return files::IdentityOf(Current) == Identity;
}

QList<Notice> Recording::TakeNotices() {
    return std::exchange(Notices, {});
}

void Recording::Close() {
    if (!Identity.isEmpty()) {
        Unregister(Identity);
        Identity.clear();
    }
    if (File.isOpen()) {
        File.close();  // the lock goes with it
    }
}

}  // namespace recorder

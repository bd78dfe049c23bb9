/*
 * Sorts line events into two gatherings, one for the exchange a request opened and one for bytes
 * that came with no request open. Add fills them, and Finished puts the verdict on the exchange.
 * Both end in Commit, which writes the capture, appends to the store, empties the gathering and
 * then signals. The unsolicited gathering is committed before a request or an outcome is taken in,
 * so rows keep the order of the line.
 */
#include "traffic/traffic_log.h"

#include "serial/network_device.h"

#include <QLoggingCategory>

#include <algorithm>

#include "logging/categories.h"

namespace traffic {
namespace {

// Rounds to the nearest microsecond: 1,500 ns gives (1500 + 500) / 1000 = 2. The clamp turns a
// negative span into 0 and keeps a long one within 32 bits.
std::uint32_t MicrosecondsBetween(std::int64_t FromNs, std::int64_t ToNs) {
    const std::int64_t Us = (ToNs - FromNs + 500) / 1000;
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(Us, 0, 0xFFFFFFFE));
}

}  // namespace

TrafficLog::TrafficLog(Limits Bounds, QObject* Parent) : QObject(Parent), Kept(Bounds) {
    UnsolicitedQuiet.setSingleShot(true);
    connect(&UnsolicitedQuiet, &QTimer::timeout, this, [this] { Commit(Unsolicited); });
}

TrafficLog::~TrafficLog() {
    Flush();
}

QString TrafficLog::StartCapture(const QString& Path, const QString& Device) {
    // Has to come before ModbusTcp changes: if a capture is already open, the frame still
    // gathering is written to it in the format that capture began with.
    Flush();
    ModbusTcp.reset();
    if (serial::IsModbusTcpDevice(Device)) {
        ModbusTcp = pcap::StreamFor(Device);
    }
    // The link type follows the same ModbusTcp that WriteCapture tests, so the file's header and
    // its packets agree.
    const std::optional<CaptureFailure> Failed =
        Capture.Open(Path, ModbusTcp ? pcap::LinkTypeIPv4 : pcap::LinkTypeUser0);
    if (!Failed) {
        qCInfo(logging::Traffic, "capturing to %s", qUtf8Printable(Path));
        return {};
    }
    switch (Failed->What) {
        case CaptureFailure::Kind::NotACapture:
        case CaptureFailure::Kind::OtherCapture:
        case CaptureFailure::Kind::Damaged:
            return tr("%1 is not a capture this tool can append to (%2). Nothing was written to "
                      "it; choose another file.")
                .arg(Path, Failed->Reason);
        case CaptureFailure::Kind::InUse:
            return tr("Capturing cannot start: another program is writing to %1.").arg(Path);
        case CaptureFailure::Kind::NotARegularFile:
            return tr("Capturing cannot start: %1 is no file to capture to (%2). A capture is "
                      "written to a regular file only; choose another.")
                .arg(Path, Failed->Reason);
        case CaptureFailure::Kind::CannotOpen:
        case CaptureFailure::Kind::WriteFailed:
            break;
    }
    return tr("Capturing cannot start: %1 cannot be written (%2).").arg(Path, Failed->Reason);
}

void TrafficLog::StopCapture() {
    Flush();
    Capture.Close();
}

void TrafficLog::Add(const exchange::LineEvent& Event) {
    if (Event.Way == exchange::LineEvent::Direction::Request) {
        // At most one gathering is open after this: while an exchange is open, every reply goes to
        // it.
        Commit(Unsolicited);
        // A request while the last one is still open: that one never finished.
        Commit(Exchange);
        Exchange.Open = true;
        Exchange.Frame.WallUs = Event.WallUs;
        Exchange.Frame.Request = Event.Bytes.first(std::min<qsizetype>(Event.Bytes.size(), FrameByteLimit));
        Exchange.StartNs = Event.MonotonicNs;
        Exchange.LastNs = Event.MonotonicNs;
        Exchange.Transaction = Event.Transaction;
        return;
    }
    if (Event.Bytes.isEmpty()) {
        return;
    }
    if (Exchange.Open) {
        AddReply(Exchange, Event);
        return;
    }
    // A frame of unsolicited bytes ends at a pause, and before it would outgrow what is kept of
    // one: a device that talks without end gives one frame after another, none of it lost.
    if (Unsolicited.Open &&
        (Event.MonotonicNs - Unsolicited.LastNs > std::int64_t(UnsolicitedGapMs) * 1'000'000 ||
         Unsolicited.Frame.ReplyLength + std::uint64_t(Event.Bytes.size()) > FrameByteLimit)) {
        Commit(Unsolicited);
    }
    if (!Unsolicited.Open) {
        Unsolicited.Open = true;
        Unsolicited.Frame.Unsolicited = true;
        Unsolicited.Frame.WallUs = Event.WallUs;
        Unsolicited.StartNs = Event.MonotonicNs;
        Unsolicited.LastNs = Event.MonotonicNs;
    }
    AddReply(Unsolicited, Event);
    // Each read restarts the timer, which closes the last frame when no further event comes. The
    // time stamps above split frames even if the timer has not run: reads at 0, 10 and 90 ms give
    // two frames, since 90 - 10 exceeds 50.
    UnsolicitedQuiet.start(UnsolicitedGapMs);
}

void TrafficLog::AddReply(Gathering& Into, const exchange::LineEvent& Event) {
    Entry& Frame = Into.Frame;
    if (Frame.ReplyLength == 0) {
        Frame.ReplyWallUs = Event.WallUs;
    }
    // Never earlier than the read before, so the times of the pieces do not run backwards.
    const std::int64_t AtNs = std::max(Event.MonotonicNs, Into.LastNs);
    Into.LastNs = AtNs;
    // Bytes past the limit are counted but not kept. With a limit of 65,535 and reads of 4,096,
    // the sixteenth finds room for 4,095; the seventeenth adds no piece, only length, which
    // reaches 69,632.
    const qsizetype Room = qsizetype(FrameByteLimit) - Frame.Reply.size();
    if (Room > 0) {
        // Pushed before the append, because the size so far is where this piece begins: reads of 8
        // and 7 bytes begin at 0 and 8.
        Frame.Pieces.push_back(Piece{static_cast<std::uint32_t>(Frame.Reply.size()),
                                     MicrosecondsBetween(Into.StartNs, AtNs)});
        Frame.Reply.append(Event.Bytes.constData(), std::min(Room, Event.Bytes.size()));
    }
    Frame.ReplyLength += std::uint64_t(Event.Bytes.size());
}

void TrafficLog::Finished(const exchange::ExchangeOutcome& Outcome) {
    Commit(Unsolicited);
    if (!Exchange.Open) {
        // No request went out (the port refused it): a row for its verdict all the same.
        Exchange.Open = true;
        // The outcome's time is in milliseconds, the entry's in microseconds. The request stays
        // empty, so the row shows a length of 0.
        Exchange.Frame.WallUs = Outcome.FinishedAt.toMSecsSinceEpoch() * 1000;
    }
    Exchange.Frame.Ended =
        Ending{Outcome.End, Outcome.Check, Outcome.ResponseMs, Outcome.PortProblem};
    Exchange.Frame.Port = Outcome.PortPath;
    Exchange.Frame.Address = Outcome.Address;
    Commit(Exchange);
}

void TrafficLog::Flush() {
    Commit(Unsolicited);
}

void TrafficLog::Commit(Gathering& Done) {
    if (!Done.Open) {
        return;
    }
    if (&Done == &Unsolicited) {
        // A timeout left running could close the next unsolicited frame too early.
        UnsolicitedQuiet.stop();
    }
    WriteCapture(Done);
    Kept.Append(Done.Frame);
    // Emptied before the signals, so a slot that calls back into the log finds this gathering
    // closed and cannot commit it twice.
    Done = Gathering{};
    emit Appended(1);
    // Checked after the append, so the new exchange counts too: with room for 5, the sixth pushes
    // out the first. AboutToDrop goes out while the oldest can still be read, Dropped once they
    // are gone.
    if (const std::size_t Excess = Kept.Excess()) {
        emit AboutToDrop(Excess);
        Kept.DropOldest(Excess);
        emit Dropped(Excess);
    }
}

void TrafficLog::WriteCapture(const Gathering& Gathered) {
    if (!Capture.IsOpen()) {
        return;
    }
    const Entry& Done = Gathered.Frame;
    QByteArray Packets;
    if (ModbusTcp) {
        pcap::AppendModbusTcpExchange(Packets, Capture.Header(), *ModbusTcp, Done.WallUs,
                                      Done.Request, Done.ReplyWallUs, Done.Reply,
                                      Gathered.Transaction);
    } else {
        pcap::AppendExchange(Packets, Capture.Header(), Done.WallUs, Done.Request, Done.ReplyWallUs,
                             Done.Reply, Done.ReplyLength);
    }
    if (Packets.isEmpty()) {
        return;
    }
    // Taken before the write, so the message does not depend on what a failed write leaves in
    // Capture.
    const QString Path = Capture.Path();
    if (const std::optional<CaptureFailure> Failed = Capture.Write(Packets)) {
        qCWarning(logging::Traffic, "capturing to %s stopped: %s", qUtf8Printable(Path),
                  qUtf8Printable(Failed->Reason));
        emit CaptureFailed(tr("Capturing stopped: %1 could not be written (%2). Every exchange "
                              "before is in the file; polling goes on.")
                               .arg(Path, Failed->Reason));
    }
}

}  // namespace traffic

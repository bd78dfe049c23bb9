/*
 * Keeps the newest exchanges within bounds on their number and bytes, and finds any of them by
 * number or by table row. Fixed-size records sit in a ring, while their frames and later pieces
 * lie end to end in one arena, in the same order. Chunks hold the running row counts at the start
 * of each run of ChunkRecords exchanges, which keeps row lookups short; Contexts note the port and
 * address only where they change. Append adds to all four and drops nothing: Excess tells how many
 * to drop and DropOldest takes them out. Exchange numbers and row counts run on across drops.
 */
#include "traffic/traffic_store.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace traffic {
namespace {

constexpr std::uint8_t UnsolicitedFlag = 1;
constexpr std::uint8_t EndedFlag = 2;
constexpr std::uint8_t GoodFlag = 4;

// The clamp is done in Wide, so Wide must be able to hold both limits of Narrow.
template <typename Narrow, typename Wide>
Narrow Clamped(Wide Value) {
    return static_cast<Narrow>(std::clamp<Wide>(Value, std::numeric_limits<Narrow>::min(),
                                                std::numeric_limits<Narrow>::max()));
}

}  // namespace

exchange::ExchangeOutcome Ending::AsOutcome() const {
    exchange::ExchangeOutcome Outcome;
    Outcome.End = End;
    Outcome.Check = Check;
    Outcome.ResponseMs = ResponseMs;
    Outcome.PortProblem = PortProblem;
    return Outcome;
}

TrafficStore::TrafficStore(Limits Bounds) : Bound(Bounds) {
    // Positions in the arena are kept modulo 2^32.
    Bound.Bytes = std::min<std::size_t>(Bound.Bytes, std::size_t(1) << 30);
}

static_assert(TrafficStore::RecordBytes() <= 48, "an exchange's record grew");

void TrafficStore::Append(const Entry& New) {
    Record R{};
    R.WallUs = New.WallUs;
    R.ReplyWallOffsetUs = Clamped<std::int32_t>(New.ReplyWallUs - New.WallUs);
    R.ReplySinceUs = New.Pieces.empty() ? 0 : New.Pieces.front().SinceStartUs;
    // Taken before the frames are added, as this is where they will begin. At finds the reply and
    // the pieces from here by adding up lengths.
    R.BytesAt = static_cast<std::uint32_t>(ArenaStart + Arena.size());
    R.ReplyLength = Clamped<std::uint32_t>(New.ReplyLength);
    R.ResponseUs = NoTime;
    R.RequestLength = static_cast<std::uint16_t>(std::min<qsizetype>(New.Request.size(), FrameByteLimit));
    R.ReplyKept = static_cast<std::uint16_t>(std::min<qsizetype>(New.Reply.size(), FrameByteLimit));
    R.Flags = New.Unsolicited ? UnsolicitedFlag : 0;
    if (New.Ended) {
        const Ending& E = *New.Ended;
        // An entry without an ending gets no good flag, so unsolicited and cut-short ones count
        // among the not good.
        R.Flags |= EndedFlag | (E.IsGood() ? GoodFlag : 0);
        R.End = static_cast<std::uint8_t>(E.End);
        R.Verdict = static_cast<std::uint8_t>(E.Check.Verdict);
        R.CheckCount = Clamped<std::uint32_t>(E.Check.Length);
        R.Address = E.Check.Address;
        R.Function = E.Check.Function;
        R.ByteCount = E.Check.ByteCount;
        R.ExceptionCode = E.Check.ExceptionCode;
        if (E.ResponseMs) {
            // Half a microsecond is added to round to the nearest: 1.2346 ms becomes 1235 and
            // reads back as 1.235 ms. The top stops below NoTime, which marks an exchange without
            // a response time.
            R.ResponseUs = std::min<double>(std::max(0.0, *E.ResponseMs * 1000.0 + 0.5), NoTime - 1);
        }
    }

    Arena.insert(Arena.end(), New.Request.constData(), New.Request.constData() + R.RequestLength);
    Arena.insert(Arena.end(), New.Reply.constData(), New.Reply.constData() + R.ReplyKept);
    // Pieces that begin past the kept bytes are not kept either: there is nothing to point at.
    for (std::size_t Index = 1; Index < New.Pieces.size() && R.LaterPieces < FrameByteLimit;
         ++Index) {
        // Stopping at the first such piece relies on the offsets rising. Piece 0 is not stored: At
        // rebuilds it from ReplySinceUs.
        if (New.Pieces[Index].Offset >= R.ReplyKept) {
            break;
        }
        char Packed[sizeof(Piece)];
        std::memcpy(Packed, &New.Pieces[Index], sizeof Packed);
        Arena.insert(Arena.end(), Packed, Packed + sizeof Packed);
        ++R.LaterPieces;
    }
    // This comes before the row totals grow, so a chunk holds the counts ahead of its first
    // exchange.
    if (End() % ChunkRecords == 0) {
        Chunks.push_back(Chunk{RowsEnd, NotGoodRowsEnd});
    }
    // An exchange cut short by the next request was never told where it went: it stays with
    // the one before.
    if (!New.Unsolicited && New.Ended) {
        const bool NotOpened = New.Ended && New.Ended->End == modbus::ExchangeEnd::NotOpened;
        // Unless the port failed to open, the previous problem is carried over, so successes and
        // failures that alternate on one port add no contexts. At hands the problem out only for
        // NotOpened, so the carried text does not show elsewhere.
        const QString Problem = NotOpened          ? New.Ended->PortProblem
                                : Contexts.empty() ? QString()
                                                   : Contexts.back().PortProblem;
        if (Contexts.empty() || Contexts.back().Port != New.Port ||
            Contexts.back().Address != New.Address || Contexts.back().PortProblem != Problem) {
            Contexts.push_back(Context{End(), New.Port, New.Address, Problem});
        }
    }
    if (Size == Ring.size()) {
        // Full: twice the room, up to the bound and the one that waits to be dropped.
        std::vector<Record> Larger;
        // With a bound of 3000 exchanges the sizes asked for are 1024, 2048 and 3001. Copying
        // through Nth puts the oldest first, which is why Head goes back to 0.
        Larger.reserve(std::min(std::max<std::size_t>(2 * Ring.size(), 1024), Bound.Exchanges + 1));
        for (std::size_t Index = 0; Index < Size; ++Index) {
            Larger.push_back(Nth(Index));
        }
        Larger.resize(std::max(Larger.capacity(), Size + 1));
        Ring = std::move(Larger);
        Head = 0;
    }
    Ring[(Head + Size) % Ring.size()] = R;
    ++Size;
    RowsEnd += static_cast<std::uint32_t>(RecordRows(R));
    if (!RecordIsGood(R)) {
        NotGoodRowsEnd += static_cast<std::uint32_t>(RecordRows(R));
    }
}

// Counts first what exceeds the number allowed, then goes on while the bytes from the next
// exchange to the arena's end exceed the bound. With exchanges starting at 0, 400 and 900, an end
// of 1000 and a bound of 700 bytes, one goes: the 600 bytes left fit.
std::size_t TrafficStore::Excess() const {
    if (Size == 0) {
        return 0;
    }
    const std::uint32_t ArenaEnd = static_cast<std::uint32_t>(ArenaStart + Arena.size());
    std::size_t Count = Size > Bound.Exchanges ? Size - Bound.Exchanges : 0;
    // The newest stays whatever it holds.
    while (Count + 1 < Size && std::uint32_t(ArenaEnd - Nth(Count).BytesAt) > Bound.Bytes) {
        ++Count;
    }
    return Count;
}

void TrafficStore::DropOldest(std::size_t Count) {
    Count = std::min(Count, Size);
    if (Count == 0) {
        return;
    }
    const std::uint32_t Until = Count < Size
                                    ? Nth(Count).BytesAt
                                    : static_cast<std::uint32_t>(ArenaStart + Arena.size());
    const std::uint32_t Bytes = Until - ArenaStart;
    Arena.erase(Arena.begin(), Arena.begin() + Bytes);
    ArenaStart = Until;
    const std::uint64_t NewFirst = Dropped + Count;
    // RowStart still needs the old records and chunks, so this comes before Head, Dropped and
    // Chunks change. With runs of 64, dropping up to 70 makes the run of 64 to 127 hold the counts
    // at 70, where RowStart will begin adding.
    if (NewFirst % ChunkRecords != 0) {
        // The run the new first exchange is in: it now starts at that exchange.
        Chunk Moved{RowStart(NewFirst, false), RowStart(NewFirst, true)};
        Chunks[NewFirst / ChunkRecords - Dropped / ChunkRecords] = Moved;
    }
    Chunks.erase(Chunks.begin(), Chunks.begin() + static_cast<std::ptrdiff_t>(
                                                      NewFirst / ChunkRecords - Dropped / ChunkRecords));
    Head = (Head + Count) % Ring.size();
    Size -= Count;
    Dropped = NewFirst;
    // The front context may begin before the first kept exchange, and goes only when the next one
    // already covers that exchange.
    while (Contexts.size() > 1 && Contexts[1].From <= Dropped) {
        Contexts.pop_front();
    }
}

const TrafficStore::Context* TrafficStore::ContextOf(std::uint64_t Number) const {
    // Finds the first context that starts after the exchange and steps back one: with contexts
    // from 0 and 40, exchange 39 belongs to the first and 40 to the second.
    const auto After = std::upper_bound(
        Contexts.begin(), Contexts.end(), Number,
        [](std::uint64_t Wanted, const Context& Each) { return Wanted < Each.From; });
    return After == Contexts.begin() ? nullptr : &*(After - 1);
}

bool TrafficStore::RecordIsGood(const Record& R) {
    return (R.Flags & GoodFlag) != 0;
}

int TrafficStore::RecordRows(const Record& R) {
    // An exchange has at least one row, even with neither request nor reply bytes.
    return (R.Flags & UnsolicitedFlag) == 0 && R.RequestLength > 0 && R.ReplyLength > 0 ? 2 : 1;
}

bool TrafficStore::IsGood(std::uint64_t Number) const {
    return RecordIsGood(RecordAt(Number));
}

int TrafficStore::RowsOf(std::uint64_t Number) const {
    return RecordRows(RecordAt(Number));
}

void TrafficStore::CopyOut(std::uint32_t At, std::size_t Length, char* Into) const {
    const auto From = Arena.begin() + static_cast<std::ptrdiff_t>(std::uint32_t(At - ArenaStart));
    std::copy(From, From + static_cast<std::ptrdiff_t>(Length), Into);
}

Kept TrafficStore::At(std::uint64_t Number) const {
    const Record& R = RecordAt(Number);
    Kept K;
    K.Unsolicited = (R.Flags & UnsolicitedFlag) != 0;
    K.WallUs = R.WallUs;
    K.ReplyWallUs = R.WallUs + R.ReplyWallOffsetUs;
    K.ReplySinceUs = R.ReplySinceUs;
    K.ReplyLength = R.ReplyLength;
    K.Request.resize(R.RequestLength);
    CopyOut(R.BytesAt, R.RequestLength, K.Request.data());
    K.Reply.resize(R.ReplyKept);
    CopyOut(R.BytesAt + R.RequestLength, R.ReplyKept, K.Reply.data());
    if (R.ReplyLength > 0) {
        K.Pieces.push_back(Piece{0, R.ReplySinceUs});
        std::uint32_t At = R.BytesAt + R.RequestLength + R.ReplyKept;
        for (int Index = 0; Index < R.LaterPieces; ++Index, At += sizeof(Piece)) {
            char Packed[sizeof(Piece)];
            CopyOut(At, sizeof Packed, Packed);
            Piece P;
            std::memcpy(&P, Packed, sizeof P);
            K.Pieces.push_back(P);
        }
    }
    if ((R.Flags & EndedFlag) != 0) {
        Ending E;
        E.End = static_cast<modbus::ExchangeEnd>(R.End);
        E.Check.Verdict = static_cast<modbus::ReplyVerdict>(R.Verdict);
        E.Check.Length = R.CheckCount;
        E.Check.Address = R.Address;
        E.Check.Function = R.Function;
        E.Check.ByteCount = R.ByteCount;
        E.Check.ExceptionCode = R.ExceptionCode;
        // The record has no field for the extra bytes; they follow from the checked length.
        if (E.Check.Verdict == modbus::ReplyVerdict::GoodWithExtra) {
            E.Check.ExtraBytes = R.CheckCount - modbus::StatusReplyLength;
        }
        if (R.ResponseUs != NoTime) {
            E.ResponseMs = R.ResponseUs / 1000.0;
        }
        K.Ended = E;
    }
    if (const Context* Where = ContextOf(Number)) {
        K.Port = Where->Port;
        if (!K.Unsolicited) {
            K.Address = Where->Address;
            if (K.Ended && K.Ended->End == modbus::ExchangeEnd::NotOpened) {
                K.Ended->PortProblem = Where->PortProblem;
            }
        }
    }
    return K;
}

std::uint32_t TrafficStore::RowStart(std::uint64_t Number, bool NotGood) const {
    // The end has no record and may have no chunk yet, so the running totals answer for it.
    if (Number == End()) {
        return NotGood ? NotGoodRowsEnd : RowsEnd;
    }
    // From the start of its run (or the first kept exchange in it), at most 63 exchanges on.
    std::uint64_t At = std::max(Number / ChunkRecords * ChunkRecords, Dropped);
    std::uint32_t Start = ChunkOf(Number).Of(NotGood);
    for (; At < Number; ++At) {
        Start += static_cast<std::uint32_t>(RecordRows(RecordAt(At), NotGood));
    }
    return Start;
}

// Row counts from the first row of From. The search finds the run, then a walk finds the exchange.
// With runs of 64, two rows each, From 10 and To 200, runs 1, 2 and 3 start at rows 108, 236 and
// 364. Row 240 falls in run 2, and the walk from exchange 128 at row 236 stops at 130, whose rows
// are 240 and 241.
std::uint64_t TrafficStore::RecordOfRow(std::uint64_t From, std::uint64_t To, std::uint32_t Row,
                                        bool NotGood) const {
    const std::uint32_t Base = RowStart(From, NotGood);
    // The last run after From's that starts at or before the row; none, and it is From's.
    const std::uint64_t FirstRun = From / ChunkRecords + 1;
    const std::uint64_t EndRun = (To + ChunkRecords - 1) / ChunkRecords;
    std::uint64_t Low = FirstRun, High = std::max(FirstRun, EndRun);
    while (Low < High) {
        const std::uint64_t Middle = Low + (High - Low) / 2;
        const std::uint32_t Starts =
            Chunks[Middle - Dropped / ChunkRecords].Of(NotGood) - Base;
        // Equality moves on too: runs without any not-good rows share their start with the next
        // run, and the last of them is the one that holds the row.
        if (Starts <= Row) {
            Low = Middle + 1;
        } else {
            High = Middle;
        }
    }
    std::uint64_t Number = Low == FirstRun ? From : (Low - 1) * ChunkRecords;
    std::uint32_t Start = Number == From ? 0 : Chunks[Low - 1 - Dropped / ChunkRecords].Of(NotGood) - Base;
    // Within the run: counted among the exchanges that were not good, a good one has no rows and
    // is passed over.
    for (; Number + 1 < To; ++Number) {
        const std::uint32_t Rows = static_cast<std::uint32_t>(RecordRows(RecordAt(Number), NotGood));
        if (Row < Start + Rows) {
            break;
        }
        Start += Rows;
    }
    // The walk stops at the last exchange without testing it, so a row past the end gives To - 1.
    return Number;
}

}  // namespace traffic

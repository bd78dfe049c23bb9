#include "traffic/traffic_store.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace traffic {
namespace {

constexpr std::uint8_t UnsolicitedFlag = 1;
constexpr std::uint8_t EndedFlag = 2;
constexpr std::uint8_t GoodFlag = 4;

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
    return Outcome;
}

TrafficStore::TrafficStore(Limits Bounds) : Bound(Bounds) {
    // Positions in the arena are kept modulo 2^32.
    Bound.Bytes = std::min<std::size_t>(Bound.Bytes, std::size_t(1) << 30);
}

static_assert(TrafficStore::RecordBytes() <= 56, "an exchange's record grew");

void TrafficStore::Append(const Entry& New) {
    Record R{};
    R.WallUs = New.WallUs;
    R.ReplyWallOffsetUs = Clamped<std::int32_t>(New.ReplyWallUs - New.WallUs);
    R.ReplySinceUs = New.Pieces.empty() ? 0 : New.Pieces.front().SinceStartUs;
    R.BytesAt = static_cast<std::uint32_t>(ArenaStart + Arena.size());
    R.RowStart = RowsEnd;
    R.NotGoodRowStart = NotGoodRowsEnd;
    R.ReplyLength = Clamped<std::uint32_t>(New.ReplyLength);
    R.ResponseUs = NoTime;
    R.RequestLength = static_cast<std::uint16_t>(std::min<qsizetype>(New.Request.size(), FrameByteLimit));
    R.ReplyKept = static_cast<std::uint16_t>(std::min<qsizetype>(New.Reply.size(), FrameByteLimit));
    R.Flags = New.Unsolicited ? UnsolicitedFlag : 0;
    if (New.Ended) {
        const Ending& E = *New.Ended;
        R.Flags |= EndedFlag | (E.IsGood() ? GoodFlag : 0);
        R.End = static_cast<std::uint8_t>(E.End);
        R.Verdict = static_cast<std::uint8_t>(E.Check.Verdict);
        R.CheckCount = Clamped<std::uint32_t>(E.Check.Length);
        R.Address = E.Check.Address;
        R.Function = E.Check.Function;
        R.ByteCount = E.Check.ByteCount;
        R.ExceptionCode = E.Check.ExceptionCode;
        if (E.ResponseMs) {
            R.ResponseUs = std::min<double>(std::max(0.0, *E.ResponseMs * 1000.0 + 0.5), NoTime - 1);
        }
    }

    Arena.insert(Arena.end(), New.Request.constData(), New.Request.constData() + R.RequestLength);
    Arena.insert(Arena.end(), New.Reply.constData(), New.Reply.constData() + R.ReplyKept);
    // Pieces that begin past the kept bytes are not kept either: there is nothing to point at.
    for (std::size_t Index = 1; Index < New.Pieces.size() && R.LaterPieces < FrameByteLimit;
         ++Index) {
        if (New.Pieces[Index].Offset >= R.ReplyKept) {
            break;
        }
        char Packed[sizeof(Piece)];
        std::memcpy(Packed, &New.Pieces[Index], sizeof Packed);
        Arena.insert(Arena.end(), Packed, Packed + sizeof Packed);
        ++R.LaterPieces;
    }
    Records.push_back(R);
    RowsEnd += static_cast<std::uint32_t>(RecordRows(R));
    if (!RecordIsGood(R)) {
        NotGoodRowsEnd += static_cast<std::uint32_t>(RecordRows(R));
    }
}

std::size_t TrafficStore::Excess() const {
    if (Records.empty()) {
        return 0;
    }
    const std::uint32_t ArenaEnd = static_cast<std::uint32_t>(ArenaStart + Arena.size());
    std::size_t Count = Records.size() > Bound.Exchanges ? Records.size() - Bound.Exchanges : 0;
    // The newest stays whatever it holds.
    while (Count + 1 < Records.size() &&
           std::uint32_t(ArenaEnd - Records[Count].BytesAt) > Bound.Bytes) {
        ++Count;
    }
    return Count;
}

void TrafficStore::DropOldest(std::size_t Count) {
    Count = std::min(Count, Records.size());
    if (Count == 0) {
        return;
    }
    const std::uint32_t Until = Count < Records.size()
                                    ? Records[Count].BytesAt
                                    : static_cast<std::uint32_t>(ArenaStart + Arena.size());
    const std::uint32_t Bytes = Until - ArenaStart;
    Arena.erase(Arena.begin(), Arena.begin() + Bytes);
    ArenaStart = Until;
    Records.erase(Records.begin(), Records.begin() + static_cast<std::ptrdiff_t>(Count));
    Dropped += Count;
}

bool TrafficStore::RecordIsGood(const Record& R) {
    return (R.Flags & GoodFlag) != 0;
}

int TrafficStore::RecordRows(const Record& R) {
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
        if (E.Check.Verdict == modbus::ReplyVerdict::GoodWithExtra) {
            E.Check.ExtraBytes = R.CheckCount - modbus::StatusReplyLength;
        }
        if (R.ResponseUs != NoTime) {
            E.ResponseMs = R.ResponseUs / 1000.0;
        }
        K.Ended = E;
    }
    return K;
}

std::uint32_t TrafficStore::RowStart(std::uint64_t Number, bool NotGood) const {
    if (Number == End()) {
        return NotGood ? NotGoodRowsEnd : RowsEnd;
    }
    const Record& R = RecordAt(Number);
    return NotGood ? R.NotGoodRowStart : R.RowStart;
}

std::uint64_t TrafficStore::RecordOfRow(std::uint64_t From, std::uint64_t To, std::uint32_t Row,
                                        bool NotGood) const {
    const std::uint32_t Base = RowStart(From, NotGood);
    const auto Begin = Records.begin() + static_cast<std::ptrdiff_t>(From - Dropped);
    const auto Finish = Records.begin() + static_cast<std::ptrdiff_t>(To - Dropped);
    // The first exchange that starts past the row; the one before it holds the row. Counted
    // among the exchanges that were not good, a good one before it starts where the next one
    // does, so the one before is never good.
    const auto After = std::upper_bound(Begin, Finish, Row, [&](std::uint32_t Wanted, const Record& R) {
        return Wanted < std::uint32_t((NotGood ? R.NotGoodRowStart : R.RowStart) - Base);
    });
    return Dropped + static_cast<std::uint64_t>(After - Records.begin()) - 1;
}

}  // namespace traffic

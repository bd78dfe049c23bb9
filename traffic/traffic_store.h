#pragma once

// The traffic kept for the window: the last exchanges with every byte each way and its times.
//
// A week of polling is over a million exchanges, so the store keeps the newest ones only, and
// keeps them small: one flat arena of bytes and one fixed record of 48 bytes an exchange, which
// names where its bytes lie and how the exchange ended. A reply read in one piece costs nothing
// more; one that came in pieces adds 8 bytes for each piece after the first. Where each
// exchange's rows start is kept once for every 64 exchanges, not in each record. Positions and
// row numbers are kept modulo 2^32, which is enough to tell apart everything a store can hold.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "link/exchange_outcome.h"

namespace traffic {

// The most the store keeps of one frame. A Modbus RTU frame is at most 256 bytes; more than
// this is a flood, of which the first bytes are kept and the rest only counted.
inline constexpr std::size_t FrameByteLimit = 65535;

struct Limits {
    std::size_t Exchanges = 100'000;
    // The arena's bound: a device that floods the line fills it long before the count, and
    // the oldest exchanges go first either way.
    std::size_t Bytes = 64u << 20;
};

enum class FrameKind : std::uint8_t { Request, Reply, Unsolicited };

// One read of a reply: where its bytes start in the frame, and when it came, counted from the
// start of its exchange (the written request) or of its unsolicited frame (the first read).
struct Piece {
    std::uint32_t Offset = 0;
    std::uint32_t SinceStartUs = 0;
    friend bool operator==(const Piece&, const Piece&) = default;
};

// How an exchange ended, as much of an ExchangeOutcome as its verdict is told from.
struct Ending {
    modbus::ExchangeEnd End = modbus::ExchangeEnd::NoReply;
    modbus::ReplyCheck Check;
    std::optional<double> ResponseMs;
    QString PortProblem;  // why the port could not be opened (NotOpened)

    bool IsGood() const { return End == modbus::ExchangeEnd::Judged && Check.IsGood(); }
    exchange::ExchangeOutcome AsOutcome() const;
};

// What the log hands the store for one exchange or one unsolicited frame.
struct Entry {
    bool Unsolicited = false;
    std::int64_t WallUs = 0;  // when the request went out, or the first unsolicited read came
    QByteArray Request;       // as written
    QByteArray Reply;         // as kept (the first FrameByteLimit bytes)
    std::uint64_t ReplyLength = 0;  // as counted, kept or not
    std::int64_t ReplyWallUs = 0;   // when the first piece came
    std::vector<Piece> Pieces;      // every kept piece, the first included
    std::optional<Ending> Ended;    // nothing: the exchange never finished
    // Where the request went: the port's device and the slave's address (none for unsolicited
    // bytes, which came on the port of the exchange before).
    QString Port;
    std::uint8_t Address = 0;
};

// One kept exchange, read back.
struct Kept {
    bool Unsolicited = false;
    std::int64_t WallUs = 0;
    std::int64_t ReplyWallUs = 0;
    std::uint32_t ReplySinceUs = 0;  // the first piece, since the request
    QByteArray Request;
    QByteArray Reply;
    std::uint64_t ReplyLength = 0;
    std::vector<Piece> Pieces;
    std::optional<Ending> Ended;
    QString Port;
    std::uint8_t Address = 0;

    bool IsGood() const { return !Unsolicited && Ended && Ended->IsGood(); }
    // A row for each frame that crossed the line; an exchange that never wrote its request has
    // one all the same, for its verdict.
    int Rows() const { return !Unsolicited && !Request.isEmpty() && ReplyLength > 0 ? 2 : 1; }
};

class TrafficStore {
public:
    explicit TrafficStore(Limits Bounds = {});

    // Adds one exchange at the end; the oldest go by DropOldest(), so that a model can be told
    // of each change apart.
    void Append(const Entry& New);
    // How many of the oldest must go to bring the store within its limits.
    std::size_t Excess() const;
    void DropOldest(std::size_t Count);

    // Exchanges are numbered from 0 for the first ever appended; the kept ones are
    // [First(), End()).
    std::uint64_t First() const { return Dropped; }
    std::uint64_t End() const { return Dropped + Size; }
    std::size_t Count() const { return Size; }
    std::uint64_t DroppedCount() const { return Dropped; }
    const Limits& Bounds() const { return Bound; }

    Kept At(std::uint64_t Number) const;
    bool IsGood(std::uint64_t Number) const;
    int RowsOf(std::uint64_t Number) const;

    // Rows counted from the first exchange ever, to the start of exchange `Number` (First() to
    // End(), inclusive), modulo 2^32; `NotGood` counts the rows of exchanges that were not good.
    std::uint32_t RowStart(std::uint64_t Number, bool NotGood) const;
    // The exchange in [From, To) whose rows hold row `Row` counted from the start of `From`.
    std::uint64_t RecordOfRow(std::uint64_t From, std::uint64_t To, std::uint32_t Row,
                              bool NotGood) const;

    // What the store holds beside the records: the arena's bytes.
    std::size_t ArenaBytes() const { return Arena.size(); }
    static constexpr std::size_t RecordBytes();

private:
    struct Record {
        std::int64_t WallUs;
        std::int32_t ReplyWallOffsetUs;  // the first piece's wall time, from WallUs
        std::uint32_t ReplySinceUs;
        std::uint32_t BytesAt;  // in the arena, counted from the first byte ever
        std::uint32_t ReplyLength;  // as counted, up to 2^32 - 1
        std::uint32_t ResponseUs;   // NoTime when there is none
        std::uint32_t CheckCount;   // the verdict's number: the length of a short reply, the extra bytes
        std::uint16_t RequestLength;
        std::uint16_t ReplyKept;
        std::uint16_t LaterPieces;  // pieces after the first, kept in the arena after the bytes
        std::uint8_t Flags;
        std::uint8_t End;
        std::uint8_t Verdict;
        std::uint8_t Address;
        std::uint8_t Function;
        std::uint8_t ByteCount;
        std::uint8_t ExceptionCode;
    };
    static constexpr std::uint32_t NoTime = 0xFFFFFFFF;
    // Where the rows of the first kept exchange of each run of ChunkRecords start, counted as
    // RowStart() counts them.
    static constexpr std::uint64_t ChunkRecords = 64;
    struct Chunk {
        std::uint32_t RowStart;
        std::uint32_t NotGoodRowStart;
        std::uint32_t Of(bool NotGood) const { return NotGood ? NotGoodRowStart : RowStart; }
    };

    const Record& Nth(std::size_t Index) const { return Ring[(Head + Index) % Ring.size()]; }
    const Record& RecordAt(std::uint64_t Number) const { return Nth(Number - Dropped); }
    static bool RecordIsGood(const Record& R);
    static int RecordRows(const Record& R);
    static int RecordRows(const Record& R, bool NotGood) {
        return NotGood && RecordIsGood(R) ? 0 : RecordRows(R);
    }
    const Chunk& ChunkOf(std::uint64_t Number) const {
        return Chunks[Number / ChunkRecords - Dropped / ChunkRecords];
    }
    void CopyOut(std::uint32_t At, std::size_t Length, char* Into) const;

    Limits Bound;
    // The records oldest first, from Head round the end and on from the start: no block of a
    // deque to fill, and a dropped record's place is the next one's.
    std::vector<Record> Ring;
    std::size_t Head = 0;
    std::size_t Size = 0;
    std::deque<Chunk> Chunks;
    // The port, the address and the reason a port could not be opened change seldom: each is
    // kept once from the exchange at which it changed, not in every record.
    struct Context {
        std::uint64_t From;
        QString Port;
        std::uint8_t Address;
        QString PortProblem;
    };
    std::deque<Context> Contexts;
    const Context* ContextOf(std::uint64_t Number) const;
    std::deque<char> Arena;
    std::uint64_t Dropped = 0;
    std::uint32_t ArenaStart = 0;  // the position of Arena's first byte, modulo 2^32
    std::uint32_t RowsEnd = 0;
    std::uint32_t NotGoodRowsEnd = 0;
};

constexpr std::size_t TrafficStore::RecordBytes() {
    return sizeof(Record);
}

}  // namespace traffic

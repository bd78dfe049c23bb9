#pragma once

// What crossed the line, as the poller reports it: one write or one read, with its times.

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace exchange {

struct LineEvent {
    enum class Direction { Request, Reply };
    Direction Way = Direction::Request;
    QByteArray Bytes;             // exactly the bytes written, or read in one go
    std::int64_t MonotonicNs = 0;  // steady clock, for intervals
    std::int64_t WallUs = 0;       // system clock, microseconds since the epoch, for the row's time
    // A request to a Modbus TCP gateway: the transaction id it went out with.
    std::optional<std::uint16_t> Transaction = std::nullopt;
};

}  // namespace exchange

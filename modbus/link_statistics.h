#pragma once

// Per-link counts of a polling master, as a plain value: the caller supplies every time, so the
// core stays without a clock.

#include <cstdint>
#include <optional>

#include "modbus/reply_check.h"

namespace modbus {

enum class ExchangeEnd {
    Judged,      // a reply was judged: see the ReplyCheck
    NoReply,     // nothing came within the response timeout
    CutShort,    // nothing came before the next request went out
    PortLost,    // the device vanished under the open port
    NotWritten,  // the request never went out
    NotOpened,   // the port could not be opened for the request (polling goes on regardless)
    Released,    // the port was given up with the request unanswered: the device had no say
};

struct LinkStatistics {
    // Requests sent: written, or refused by the line (counted among the errors as well).
    std::uint64_t Requests = 0;
    std::uint64_t Good = 0;
    std::uint64_t NoReply = 0;
    std::uint64_t TooShort = 0;
    std::uint64_t Exceptions = 0;
    std::uint64_t BadCRC = 0;
    std::uint64_t WrongAddress = 0;
    std::uint64_t WrongFunction = 0;
    std::uint64_t WrongByteCount = 0;
    std::uint64_t PortLost = 0;
    std::uint64_t NotWritten = 0;
    std::uint64_t NotOpened = 0;  // ticks that found no port: an outage, not a device's error
    // Exchanges the port's release ended (Find device took the port, the program ended): not
    // the device's silence, and counted among the errors so that the counts add up.
    std::uint64_t Released = 0;

    // Response times of good replies, in milliseconds.
    std::optional<double> LastMs, MinMs, MaxMs;
    double TotalMs = 0;
    std::uint64_t Timed = 0;  // good replies with a response time
    // When the last good reply came, in the caller's clock (milliseconds since the epoch).
    std::optional<std::int64_t> LastGoodAtMs;

    void CountRequest() { ++Requests; }
    // One finished exchange. `ResponseMs` is the time from the request to the read that completed
    // the reply; `AtMs` the caller's clock at the end.
    void Count(ExchangeEnd End, const ReplyCheck& Check, std::optional<double> ResponseMs,
               std::int64_t AtMs);

    // Every failure but silence, which the status line counts on its own.
    std::uint64_t Errors() const;
    std::optional<double> MeanMs() const;
};

}  // namespace modbus

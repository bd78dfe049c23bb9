/*
 * Sorts each finished exchange into one counter and keeps response times for the good replies.
 * Count looks first at how the exchange ended; only a judged one goes on to the verdict, and only
 * a good verdict reaches the timing at the end. Errors and MeanMs are worked out from these counts
 * when asked.
 */
#include "modbus/link_statistics.h"

#include <algorithm>

namespace modbus {

void LinkStatistics::Count(ExchangeEnd End, const ReplyCheck& Check,
                           std::optional<double> ResponseMs, std::int64_t AtMs) {
    switch (End) {
        case ExchangeEnd::NoReply:
        case ExchangeEnd::CutShort:
            ++NoReply;
            return;
        case ExchangeEnd::PortLost:
            ++PortLost;
            return;
        case ExchangeEnd::NotWritten:
            ++NotWritten;
            return;
        case ExchangeEnd::NotOpened:
            ++NotOpened;
            return;
        case ExchangeEnd::Released:
            ++Released;
            return;
        case ExchangeEnd::Judged:
            break;
    }
    switch (Check.Verdict) {
        // Shares its counter with the exchanges that ended in silence.
        case ReplyVerdict::NothingReceived:
            ++NoReply;
            return;
        case ReplyVerdict::TooShort:
            ++TooShort;
            return;
        case ReplyVerdict::Exception:
            ++Exceptions;
            return;
        case ReplyVerdict::BadCRC:
            ++BadCRC;
            return;
        case ReplyVerdict::WrongAddress:
            ++WrongAddress;
            return;
        case ReplyVerdict::WrongFunction:
            ++WrongFunction;
            return;
        case ReplyVerdict::WrongByteCount:
            ++WrongByteCount;
            return;
        case ReplyVerdict::Good:
        case ReplyVerdict::GoodWithExtra:
            break;
    }
    ++Good;
    LastGoodAtMs = AtMs;
    // A good reply without a measured time still counts as good but leaves the timing figures
    // alone.
    if (ResponseMs) {
        LastMs = *ResponseMs;
        // The first measured time becomes both minimum and maximum.
        MinMs = MinMs ? std::min(*MinMs, *ResponseMs) : *ResponseMs;
        MaxMs = MaxMs ? std::max(*MaxMs, *ResponseMs) : *ResponseMs;
        TotalMs += *ResponseMs;
        ++Timed;
    }
}

std::uint64_t LinkStatistics::Errors() const {
    // NotOpened is left out as well as NoReply.
    return TooShort + Exceptions + BadCRC + WrongAddress + WrongFunction + WrongByteCount +
           PortLost + NotWritten + Released;
}

std::optional<double> LinkStatistics::MeanMs() const {
    if (Timed == 0) {
        return std::nullopt;
    }
    // Divides by the timed replies, not the good ones: 10 ms, 20 ms and one untimed reply give 15.
    return TotalMs / static_cast<double>(Timed);
}

}  // namespace modbus

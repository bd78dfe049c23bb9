#pragma once

// What a device answered to one status request, judged against the address that was asked.
// The window shows every read as it came; this says in one word whether it was the reply.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "modbus/status_messages.h"

namespace modbus {

inline constexpr std::uint8_t ExceptionFlag = 0x80;
inline constexpr std::size_t ExceptionReplyLength = 5;
inline constexpr std::size_t MinimumReplyLength = ExceptionReplyLength;

enum class ReplyVerdict {
    NothingReceived,
    TooShort,   // fewer bytes than any reply has
    Exception,  // the device refused the request; ExceptionCode says why
    BadCRC,
    WrongAddress,  // from another slave
    WrongFunction,
    WrongByteCount,
    Good,
    GoodWithExtra,  // a good reply followed by bytes that belong to none
};

struct ReplyCheck {
    ReplyVerdict Verdict = ReplyVerdict::NothingReceived;
    std::size_t Length = 0;          // bytes judged
    std::uint8_t Address = 0;        // as received (WrongAddress)
    std::uint8_t Function = 0;       // as received (WrongFunction)
    std::uint8_t ByteCount = 0;      // as received (WrongByteCount)
    std::uint8_t ExceptionCode = 0;  // Exception
    std::size_t ExtraBytes = 0;      // GoodWithExtra

    bool IsGood() const {
        return Verdict == ReplyVerdict::Good || Verdict == ReplyVerdict::GoodWithExtra;
    }
    friend bool operator==(const ReplyCheck&, const ReplyCheck&) = default;
};

// The CRC-16/MODBUS of a whole frame, as the register computes it (high byte * 256 + low byte;
// on the wire the low byte goes first).
std::uint16_t CRC16(std::span<const std::uint8_t> Bytes);

// The frame with its CRC appended, low byte first.
std::vector<std::uint8_t> WithCRC(std::vector<std::uint8_t> Frame);

// Whether the last two bytes of `Frame` are the CRC of the rest. No frame is shorter than an
// address, a function code and the CRC.
bool HasValidCRC(std::span<const std::uint8_t> Frame);

// Judges the bytes the line delivered for one status request to `Address`, in this order:
// nothing, too short, an exception reply (address, function | 0x80, code, good CRC), a bad CRC
// over the first 15 bytes, another address, another function, a byte count other than 10, good,
// good with bytes after it.
ReplyCheck CheckStatusReply(std::span<const std::uint8_t> Bytes, std::uint8_t Address);

// The exception codes the Modbus application protocol names, with its names in English. The one
// table of them: whoever shows an exception looks its name up here (the status line marks the
// names for translation where it shows them).
struct NamedException {
    std::uint8_t Code;
    const char* Name;
};
inline constexpr NamedException StandardExceptions[] = {
    {0x01, "illegal function"},
    {0x02, "illegal data address"},
    {0x03, "illegal data value"},
    {0x04, "server device failure"},
    {0x05, "acknowledge"},
    {0x06, "server device busy"},
    {0x08, "memory parity error"},
    {0x0A, "gateway path unavailable"},
    {0x0B, "gateway target device failed to respond"},
};

// The standard name of an exception code ("illegal data address"), or nothing for a code the
// standard does not name.
const char* StandardExceptionName(std::uint8_t Code);

}  // namespace modbus

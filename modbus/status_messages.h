#pragma once

// The one exchange this tool speaks: Read Holding Registers 0..4 of one slave, and the reply
// that carries a status byte and four readings.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "modbus/crc_register.h"

namespace modbus {

// The one function this tool asks for.
inline constexpr std::uint8_t ReadHoldingRegisters = 3;

using RequestFrame = std::array<std::uint8_t, 8>;

// Address, function, byte count, five registers, CRC. Bytes past these in one read (two replies
// run together, line noise) are logged but never decoded.
inline constexpr std::size_t StatusReplyLength = 15;

struct StatusReply {
    std::uint16_t PhaseA = 0;
    std::uint16_t PhaseB = 0;
    std::uint16_t PhaseC = 0;
    std::uint16_t MaxReading = 0;
    std::uint8_t StatusByte = 0;
    bool Trip = false;
    bool Fault = false;
    bool OverTemp = false;
    bool FanRunning = false;

    friend bool operator==(const StatusReply&, const StatusReply&) = default;
};

// The four flags of the status byte, in the order the window shows them.
enum class StatusFlag : std::uint8_t { Trip, Fault, OverTemp, Fan };
inline constexpr std::array<StatusFlag, 4> StatusFlags{StatusFlag::Trip, StatusFlag::Fault,
                                                       StatusFlag::OverTemp, StatusFlag::Fan};

// Two bits a flag, the highest pair first; either bit of its pair sets a flag. A device sets the
// pair's low bit: 0x40 trip, 0x10 fault, 0x04 over-temperature, 0x01 fan.
constexpr std::uint8_t DeviceBit(StatusFlag Flag) {
    return static_cast<std::uint8_t>(0x40u >> (2 * static_cast<unsigned>(Flag)));
}

// One bit a flag, bit n for flag n: how a sample that keeps only the flags holds them.
constexpr std::uint8_t FlagMask(StatusFlag Flag) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(Flag));
}

// Builds the request for `Address` (1..255). The frame's CRC is computed in `Register`, which is
// reset first and left holding the frame's CRC.
RequestFrame BuildStatusRequest(std::uint8_t Address, CRCRegister& Register);

// Each byte in decimal followed by one space, e.g. "1 3 10 ". No line break.
std::string FormatReplyLog(std::span<const std::uint8_t> Bytes);

// The reply carried by the first 15 bytes of a read, or nothing when the read is shorter.
// Nothing of the reply is checked (address, function, byte count, CRC): a technician polling a
// misbehaving device wants to see what it sent.
std::optional<StatusReply> DecodeStatusReply(std::span<const std::uint8_t> Bytes);

bool IsSet(const StatusReply& Reply, StatusFlag Flag);
// The reply's four flags, one FlagMask each.
std::uint8_t PackFlags(const StatusReply& Reply);

// A raw reading shown as tenths: 234 -> "23.4", 230 -> "23", 5 -> "0.5". The separator is the
// user's locale's, passed in because this library has no locale of its own.
std::string FormatReading(std::uint16_t Raw, std::string_view DecimalSeparator);

// The same tenths for a column of numbers, where every value keeps its digit ("23.0"): a
// recording, the chart's values.
enum class TenthsDigit { WhenNotZero, Always };
std::string FormatTenths(std::uint16_t Raw, std::string_view DecimalSeparator,
                         TenthsDigit Digit);

}  // namespace modbus

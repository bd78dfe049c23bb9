#pragma once

// Modbus TCP's framing: the same PDU as on a serial line, behind a 7-byte MBAP header instead of
// the address and CRC: transaction id (2 bytes), protocol id (2 bytes, 0 for Modbus), length
// (2 bytes: the unit id and the PDU that follow), unit id (1 byte). All numbers high byte first.
// A gateway to a serial bus uses the unit id as the slave address.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace modbus {

inline constexpr std::size_t MbapHeaderLength = 7;
inline constexpr std::uint16_t ModbusProtocolId = 0;
// The length field counts the unit id and the PDU: a PDU is a function code and at most 252
// bytes of data (the 256 bytes of a serial frame less the address and the CRC).
inline constexpr std::uint16_t LeastMbapLength = 2;
inline constexpr std::uint16_t MostMbapLength = 254;
inline constexpr std::uint16_t ModbusTcpPort = 502;

struct MbapFrame {
    std::uint16_t Transaction = 0;
    std::uint16_t Protocol = ModbusProtocolId;
    std::uint8_t Unit = 0;
    std::vector<std::uint8_t> Pdu;
};

// The frame's bytes on the connection.
std::vector<std::uint8_t> EncodeMbap(const MbapFrame& Frame);

// A serial frame (address, PDU, CRC) as the same request in Modbus TCP: the address becomes the
// unit id and the CRC is left off. Nothing for a frame shorter than an address, a function
// code and a CRC. The CRC is not checked: the serial frame is the program's own.
std::optional<MbapFrame> MbapFromRtu(std::span<const std::uint8_t> Rtu, std::uint16_t Transaction);

// A Modbus TCP frame as the serial frame it stands for: the unit id as the address, the PDU,
// and the CRC of the two, so that what judges serial replies judges it alike.
std::vector<std::uint8_t> RtuFromMbap(const MbapFrame& Frame);

// One step of reading frames out of what came on the connection.
struct MbapSplit {
    enum class Kind {
        NeedMore,   // not a whole frame yet
        Frame,      // a whole frame, `Consumed` bytes long
        BadLength,  // a length no Modbus TCP frame has: the bytes cannot be framed any more
    };
    Kind What = Kind::NeedMore;
    std::size_t Consumed = 0;
    MbapFrame Frame;
    std::uint16_t Length = 0;  // the header's length field, once the header is in
};

// The first frame of `Received`, as far as it has come.
MbapSplit SplitMbap(std::span<const std::uint8_t> Received);

}  // namespace modbus

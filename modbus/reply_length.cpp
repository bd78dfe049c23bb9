#include "modbus/reply_length.h"

#include "modbus/reply_check.h"

namespace modbus {
namespace {

// Address, function and byte count before the registers; the CRC after them.
constexpr std::size_t HeaderLength = 3;
constexpr std::size_t CRCLength = 2;
// A Read Holding Registers reply carries 1 to 125 registers of two bytes each.
constexpr std::size_t MostRegisterBytes = 250;

}  // namespace

std::optional<std::size_t> ExpectedReplyLength(std::span<const std::uint8_t> Received,
                                               std::uint8_t Address) {
    if (Received.size() < 2 || Received[0] != Address) {
        return std::nullopt;
    }
    if (Received[1] == (ReadHoldingRegisters | ExceptionFlag)) {
        return ExceptionReplyLength;
    }
    if (Received[1] != ReadHoldingRegisters || Received.size() < HeaderLength) {
        return std::nullopt;
    }
    const std::size_t ByteCount = Received[2];
    if (ByteCount == 0 || ByteCount % 2 != 0 || ByteCount > MostRegisterBytes) {
        return std::nullopt;
    }
    return HeaderLength + ByteCount + CRCLength;
}

}  // namespace modbus

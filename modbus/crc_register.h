#pragma once

#include <cstdint>

namespace modbus {

// The running CRC-16/MODBUS register. It is deliberately a plain value that its owner (the main
// window) keeps between sends: a message is checked by assigning 255 to both halves, folding every
// byte in transmission order, and then reading the two halves back.
struct CRCRegister {
    std::uint8_t CRCHi = 0;
    std::uint8_t CRCLo = 0;

    // Folds one message byte into the register, bit by bit: reflected polynomial 0xA001, no
    // lookup table. Only the low eight bits of CheckCode are folded in, so a caller that passes
    // something wider than a byte cannot push the register past 16 bits.
    void CRCCheck(std::int32_t CheckCode);

    std::uint16_t Value() const { return static_cast<std::uint16_t>(CRCHi * 256 + CRCLo); }
};

}  // namespace modbus

/*
 * Joins the two halves into one 16-bit value, runs eight shift steps for one message byte, and
 * splits the result back for the next call.
 */
#include "modbus/crc_register.h"

namespace modbus {

void CRCRegister::CRCCheck(std::int32_t CheckCode) {
    std::int32_t Register = CRCHi * 256 + CRCLo;
    Register ^= CheckCode & 0xFF;
    for (std::uint8_t Bit = 0; Bit <= 7; ++Bit) {
        if (Register & 1) {
            Register = (Register >> 1) ^ 0xA001;
        } else {
            Register >>= 1;
        }
    }
    CRCHi = static_cast<std::uint8_t>(Register / 256);
    CRCLo = static_cast<std::uint8_t>(Register % 256);
}

}  // namespace modbus

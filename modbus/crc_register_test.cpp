/*
 * Pins the bitwise CRC fold to known results for nine ASCII digits, a single zero byte and a code
 * wider than a byte. Each test starts with both halves at 255, because a default-constructed
 * register holds zero.
 */
#include "modbus/crc_register.h"

#include <gtest/gtest.h>

#include <string_view>

namespace modbus {
namespace {

CRCRegister ResetRegister() {
    CRCRegister Register;
    Register.CRCHi = 255;
    Register.CRCLo = 255;
    return Register;
}

TEST(CRCRegister, StandardCheckValueOfTheDigitsOneToNine) {
    CRCRegister Register = ResetRegister();
    for (char Digit : std::string_view("123456789")) {
        Register.CRCCheck(Digit);
    }
    EXPECT_EQ(Register.CRCHi, 0x4B);
    EXPECT_EQ(Register.CRCLo, 0x37);
}

TEST(CRCRegister, SingleZeroByteFromTheStartValue) {
    CRCRegister Register = ResetRegister();
    Register.CRCCheck(0);
    EXPECT_EQ(Register.Value(), 0x40BF);
}

TEST(CRCRegister, FoldsOnlyTheLowByteOfAWiderCheckCode) {
    CRCRegister Byte = ResetRegister();
    Byte.CRCCheck(0x37);
    CRCRegister Wide = ResetRegister();
    // Ends in the same 0x37, so any upper bit that leaked in would make the values differ.
    Wide.CRCCheck(0x7FFFFF37);
    EXPECT_EQ(Wide.Value(), Byte.Value());
}

}  // namespace
}  // namespace modbus

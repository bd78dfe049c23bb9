#pragma once

// What the operator types as a slave address, and whether it names one.

#include <cstdint>
#include <string_view>

namespace modbus {

struct AddressCheck {
    enum class Verdict { NotANumber, OutOfRange, Valid };
    Verdict Result = Verdict::NotANumber;
    std::uint8_t Address = 0;  // meaningful only when Result is Valid
};

// A number is plain decimal with optional blanks around it, a sign, a fraction and an exponent:
// " 12 ", "+3", "1.5", ".5", "2e1". The fraction may be written with '.' or with the locale's
// `DecimalSeparator` (a German operator types "1,5"). Group separators, hexadecimal, "inf" and
// "nan" are not numbers. The value is rounded to the nearest whole number, halves to even
// (1.5 and 2.5 both give 2), and must then lie in 1..255.
AddressCheck CheckAddressText(std::string_view Text, char DecimalSeparator = '.');

}  // namespace modbus

// Any text in the address box, against the C library's own reading of decimal numbers.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "modbus/slave_address.h"

namespace {

void Require(bool Condition) {
    if (!Condition) {
        std::abort();
    }
}

// Whatever the check takes for a number, strtod must read whole, to the same verdict.
void CompareWithStrtod(std::string_view Text, char Separator) {
    using Verdict = modbus::AddressCheck::Verdict;
    const modbus::AddressCheck Check = modbus::CheckAddressText(Text, Separator);
    if (Check.Result == Verdict::Valid) {
        Require(Check.Address >= 1 && Check.Address <= 255);
    }
    if (Check.Result == Verdict::NotANumber) {
        return;
    }
    std::string Plain(Text);
    for (char& Character : Plain) {
        if (Character == Separator) {
            Character = '.';
        }
    }
    char* End = nullptr;
    const double Value = std::strtod(Plain.c_str(), &End);
    while (*End == ' ' || *End == '\t') {
        ++End;
    }
    Require(End == Plain.c_str() + Plain.size());
    const double Rounded = std::nearbyint(Value);  // the default mode rounds halves to even
    const bool InRange = Rounded >= 1 && Rounded <= 255;
    Require(InRange == (Check.Result == Verdict::Valid));
    if (InRange) {
        Require(Check.Address == static_cast<int>(Rounded));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string Text(reinterpret_cast<const char*>(Data), Size);
    if (Text.find('\0') != std::string::npos) {
        return 0;  // a text box holds no NUL, and strtod would stop at one
    }
    CompareWithStrtod(Text, '.');
    CompareWithStrtod(Text, ',');
    return 0;
}

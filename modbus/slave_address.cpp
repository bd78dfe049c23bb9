#include "modbus/slave_address.h"

#include <charconv>
#include <cmath>
#include <string>

namespace modbus {
namespace {

bool IsBlank(char Character) {
    return Character == ' ' || Character == '\t';
}
bool IsDigit(char Character) {
    return Character >= '0' && Character <= '9';
}

std::string_view TrimBlanks(std::string_view Text) {
    while (!Text.empty() && IsBlank(Text.front())) {
        Text.remove_prefix(1);
    }
    while (!Text.empty() && IsBlank(Text.back())) {
        Text.remove_suffix(1);
    }
    return Text;
}

// Copies a well-formed decimal number into `Normalised` with '.' as its separator; false when the
// text is not one. from_chars alone would accept "inf", "nan" and hexadecimal floats.
bool NormaliseNumber(std::string_view Text, char DecimalSeparator, std::string& Normalised) {
    std::size_t Position = 0;
    const auto Peek = [&] { return Position < Text.size() ? Text[Position] : '\0'; };
    const auto TakeDigits = [&] {
        const std::size_t Start = Position;
        while (IsDigit(Peek())) {
            Normalised += Text[Position++];
        }
        return Position - Start;
    };

    if (Peek() == '+' || Peek() == '-') {
        if (Peek() == '-') {
            Normalised += '-';
        }
        ++Position;
    }
    std::size_t Digits = TakeDigits();
    if (Peek() == '.' || (DecimalSeparator != '\0' && Peek() == DecimalSeparator)) {
        Normalised += '.';
        ++Position;
        Digits += TakeDigits();
    }
    if (Digits == 0) {
        return false;
    }
    if (Peek() == 'e' || Peek() == 'E') {
        Normalised += 'e';
        ++Position;
        if (Peek() == '+' || Peek() == '-') {
            Normalised += Text[Position++];
        }
        if (TakeDigits() == 0) {
            return false;
        }
    }
    return Position == Text.size();
}

// Spelled out rather than left to std::nearbyint, whose result follows the floating-point
// rounding mode of whoever runs us.
double RoundHalfToEven(double Value) {
    const double Floor = std::floor(Value);
    const double Fraction = Value - Floor;
    if (Fraction > 0.5) {
        return Floor + 1;
    }
    if (Fraction < 0.5) {
        return Floor;
    }
    return std::fmod(Floor, 2.0) == 0 ? Floor : Floor + 1;
}

}  // namespace

AddressCheck CheckAddressText(std::string_view Text, char DecimalSeparator) {
    using Verdict = AddressCheck::Verdict;
    std::string Normalised;
    if (!NormaliseNumber(TrimBlanks(Text), DecimalSeparator, Normalised)) {
        return {Verdict::NotANumber, 0};
    }
    double Value = 0;
    const auto [End, Error] =
        std::from_chars(Normalised.data(), Normalised.data() + Normalised.size(), Value);
    if (Error == std::errc::result_out_of_range) {
        // Well formed but huge ("1e999") or vanishingly small ("1e-999"): either way no address.
        return {Verdict::OutOfRange, 0};
    }
    if (Error != std::errc{} || End != Normalised.data() + Normalised.size()) {
        return {Verdict::NotANumber, 0};
    }
    const double Rounded = RoundHalfToEven(Value);
    if (Rounded < 1 || Rounded > 255) {
        return {Verdict::OutOfRange, 0};
    }
    return {Verdict::Valid, static_cast<std::uint8_t>(Rounded)};
}

}  // namespace modbus

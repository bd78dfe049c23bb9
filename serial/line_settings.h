#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace serial {

enum class StopBits { One, OneAndHalf, Two };

enum class Parity { None, Even, Odd, Mark, Space };

// The letter a settings text gives the parity by: n e o m s.
char ParityLetter(Parity Bit);

// The line settings of a "baud,parity,data,stop" text such as "9600,n,8,1".
struct LineSettings {
    int Baud = 9600;
    serial::Parity Parity = serial::Parity::None;
    int DataBits = 8;
    StopBits Stop = StopBits::One;

    friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

struct ParsedLineSettings {
    std::optional<LineSettings> Settings;
    std::string Error;  // why the text was refused, when Settings is empty
};

// Accepts the standard baud rates from 50 to 4,000,000 (and the PC ones of 14400, 56000, 128000
// and 256000), parity n/e/o/m/s in either case, 5 to 8 data bits and 1, 1.5 or 2 stop bits.
// Anything else is refused with a reason rather than bent into something that would open the
// port at a speed the operator did not ask for.
ParsedLineSettings ParseLineSettings(std::string_view Text);

// The speed a text such as "9600" names, when it is one of the standard rates above.
std::optional<int> StandardBaud(std::string_view Text);

}  // namespace serial

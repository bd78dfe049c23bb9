/*
 * Turns a text such as "9600,n,8,1" into a LineSettings, or into a refusal that quotes the text
 * and gives the reason. ParseLineSettings cuts the text at its commas and checks the trimmed
 * fields from left to right, so with several bad fields the leftmost is the one reported. The
 * settings are filled in a local value and leave the function only when all four fields have
 * passed.
 */
#include "serial/line_settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <vector>

namespace serial {
namespace {

constexpr std::array StandardBauds = {50,      75,      110,     134,     150,     200,     300,
                                      600,     1200,    1800,    2400,    4800,    9600,    14400,
                                      19200,   38400,   56000,   57600,   115200,  128000,  230400,
                                      256000,  460800,  500000,  576000,  921600,  1000000, 1152000,
                                      1500000, 2000000, 2500000, 3000000, 3500000, 4000000};

// In the order of Parity's values.
constexpr std::string_view ParityLetters = "neoms";

// The result is a view into the caller's characters, empty when Text is all blanks. The casts
// matter: isspace is undefined for a negative char, which a byte above 127 can be.
std::string_view Trim(std::string_view Text) {
    while (!Text.empty() && std::isspace(static_cast<unsigned char>(Text.front()))) {
        Text.remove_prefix(1);
    }
    while (!Text.empty() && std::isspace(static_cast<unsigned char>(Text.back()))) {
        Text.remove_suffix(1);
    }
    return Text;
}

// Gives one field more than there are commas: an empty text yields one empty field, and
// "9600,n,8," yields four, the last empty.
std::vector<std::string_view> SplitFields(std::string_view Text) {
    std::vector<std::string_view> Fields;
    for (std::size_t Comma; (Comma = Text.find(',')) != std::string_view::npos;) {
        Fields.push_back(Trim(Text.substr(0, Comma)));
        Text.remove_prefix(Comma + 1);
    }
    Fields.push_back(Trim(Text));
    return Fields;
}

std::optional<int> ParseWhole(std::string_view Text) {
    int Value = 0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    // from_chars stops at the first character that doesn't belong to the number, so "8x" gives 8
    // with End short of the text's end and is refused. A number too large for int sets Error.
    if (Text.empty() || Error != std::errc{} || End != Text.data() + Text.size()) {
        return std::nullopt;
    }
    return Value;
}

ParsedLineSettings Refuse(std::string_view Text, std::string_view Why) {
    return {std::nullopt, "line settings \"" + std::string(Text) + "\": " + std::string(Why)};
}

}  // namespace

std::optional<int> StandardBaud(std::string_view Text) {
    const std::optional<int> Baud = ParseWhole(Text);
    if (!Baud ||
        std::find(StandardBauds.begin(), StandardBauds.end(), *Baud) == StandardBauds.end()) {
        return std::nullopt;
    }
    return Baud;
}

char ParityLetter(Parity Bit) {
    // The index is not checked, so Bit must be one of the enumerators.
    return ParityLetters[static_cast<std::size_t>(Bit)];
}

ParsedLineSettings ParseLineSettings(std::string_view Text) {
    const std::vector<std::string_view> Fields = SplitFields(Text);
    if (Fields.size() != 4) {
        return Refuse(Text, "expected baud,parity,data bits,stop bits as in \"9600,n,8,1\"");
    }
    LineSettings Settings;

    const std::optional<int> Baud = StandardBaud(Fields[0]);
    if (!Baud) {
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "\"" + std::string.
        std::string Why = "\"";
        Why.append(Fields[0]).append("\" is not a standard baud rate");
        return Refuse(Text, Why);
    }
    Settings.Baud = *Baud;

    // The letter's position is the enum's value: "E" is lowered to 'e', found at 1, and 1 is
    // Parity::Even. The length test comes first, as front() must not be called on an empty field.
    const std::size_t Letter =
        Fields[1].size() != 1 ? std::string_view::npos
                              : ParityLetters.find(static_cast<char>(
                                    std::tolower(static_cast<unsigned char>(Fields[1].front()))));
    if (Letter == std::string_view::npos) {
        return Refuse(Text, "parity must be one of n, e, o, m, s");
    }
    Settings.Parity = static_cast<Parity>(Letter);

    const std::optional<int> DataBits = ParseWhole(Fields[2]);
    if (!DataBits || *DataBits < 5 || *DataBits > 8) {
        return Refuse(Text, "data bits must be 5, 6, 7 or 8");
    }
    Settings.DataBits = *DataBits;

    // Compared as text, not as a number: "1.0" is refused.
    if (Fields[3] == "1") {
        Settings.Stop = StopBits::One;
    } else if (Fields[3] == "1.5") {
        Settings.Stop = StopBits::OneAndHalf;
    } else if (Fields[3] == "2") {
        Settings.Stop = StopBits::Two;
    } else {
        return Refuse(Text, "stop bits must be 1, 1.5 or 2");
    }
    return {Settings, {}};
}

}  // namespace serial

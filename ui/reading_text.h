#pragma once

// A reading's text as its box shows it, kept with the raw value and the decimal separator it was
// written with: a device's readings seldom change from one poll to the next, and a box that keeps
// its value need not have the text written out again.

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace ui {

class ReadingText {
public:
    const QString& Of(std::uint16_t Raw, const std::string& DecimalSeparator);

private:
    std::optional<std::uint16_t> Raw;
    std::string Separator;
    QString Text;
};

}  // namespace ui

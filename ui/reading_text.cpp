/*
 * Keeps one formatted reading and writes it again only when the value or the separator differs.
 */
#include "ui/reading_text.h"

#include "modbus/status_messages.h"

namespace ui {

const QString& ReadingText::Of(std::uint16_t Value, const std::string& DecimalSeparator) {
    // Raw starts empty, which is unequal to any number, so a first reading of 0 is still
    // formatted.
    if (Raw != Value || Separator != DecimalSeparator) {
        Raw = Value;
        Separator = DecimalSeparator;
        Text = QString::fromStdString(modbus::FormatReading(Value, DecimalSeparator));
    }
    return Text;
}

}  // namespace ui

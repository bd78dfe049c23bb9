/*
 * Takes the port from any state to a written request. The old connection is closed before the new
 * text is parsed, so malformed settings leave the port closed.
 */
#include "tests/support/send_step.h"

#include "tests/support/status_request.h"

namespace support {

bool SendStep(serial::SerialPort& Port, quint8 Address, const QString& Settings) {
    if (Port.PortOpen()) {
        Port.SetPortOpen(false);
    }
    const serial::ParsedLineSettings Parsed = serial::ParseLineSettings(Settings.toStdString());
    if (!Parsed.Settings) {
        return false;
    }
    Port.SetSettings(*Parsed.Settings);
    if (!Port.SetPortOpen(true)) {
        return false;
    }
    Port.SetRThreshold(15);
    Port.Input();
    return Port.Output(Request(Address));
}

}  // namespace support

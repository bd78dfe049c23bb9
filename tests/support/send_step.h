#pragma once

// The window's send step, as far as the port goes, for the tests of the port's lines.

#include <QString>

#include "serial/serial_port.h"

namespace support {

// Close if open, the settings, open, the threshold, the discarding read, binary mode, the status
// request to `Address`. False where the settings text is malformed, the port does not open or the
// request is not written.
bool SendStep(serial::SerialPort& Port, quint8 Address,
              const QString& Settings = QStringLiteral("4800,n,8,1"));

}  // namespace support

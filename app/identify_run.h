#pragma once

// `ardelvane --identify [--port PATH] [--address N] [--baud B] [--json]`: asks one device its
// name without a window. One line on standard output ("address 1 on /dev/ttyUSB0: Acme TTC-300
// 1.2"), or a JSON object with --json; exit 0 when it named itself, 1 when it does not tell its
// name, 3 when the port cannot be opened.

#include "app/command_line.h"
#include "link/identifier.h"

namespace app {

// Needs the application object.
int RunIdentify(const Choices& Chosen);

// The output line and its JSON object for what the device at `Port` said.
QString IdentityLine(const QString& Port, const exchange::DeviceIdentity& Identity);
QString IdentityJson(const QString& Port, const exchange::DeviceIdentity& Identity);

}  // namespace app

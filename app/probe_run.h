#pragma once

// `ardelvane --probe HOST:PORT [--address N] [--json]`: which kind of network gateway answers
// there, without a window. One line on standard output, or one JSON object; exit 0 when a kind
// answered, 1 when nothing answered a Modbus request, 3 when no connection could be made.

#include "app/command_line.h"

namespace app {

// Needs the application object.
int RunProbe(const Choices& Chosen);

}  // namespace app

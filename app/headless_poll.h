#pragma once

// A run without a window: the same poller the window drives, on the command line's port, one
// line per exchange on standard output. Needs no display.

#include "app/command_line.h"
#include "app/exit_status.h"

namespace app {


// Runs the exchanges the choices ask for; the application object must exist.
int PollWithoutWindow(const Choices& Chosen);

}  // namespace app

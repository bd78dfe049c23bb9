#pragma once

// A run without a window: the same poller the window drives, on the command line's port, one
// line per exchange on standard output. Needs no display.

#include "app/command_line.h"

namespace app {

// Exit statuses, as the manual page gives them.
inline constexpr int AllGood = 0;
inline constexpr int SomeNotGood = 1;
inline constexpr int PortNotOpened = 3;

// Runs the exchanges the choices ask for; the application object must exist.
int PollWithoutWindow(const Choices& Chosen);

}  // namespace app

#pragma once

// The program's exit statuses, as the manual page gives them; what each means depends on what
// the run was asked to do.

namespace app {

// The window was ended by its exit button; every exchange of a run without a window was good; a
// scan found a device; help or version was printed.
inline constexpr int Done = 0;
// No window could be shown; an exchange was not good; a scan found nothing; a file given for
// writing was refused; standard output could not be written.
inline constexpr int NotDone = 1;
inline constexpr int UsageError = 2;
// A run without a window could not open its port.
inline constexpr int PortNotOpened = 3;

}  // namespace app

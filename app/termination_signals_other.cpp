// Where there are no POSIX signals, the program is ended through its window or by the system;
// nothing is watched.

#include "app/termination_signals.h"

namespace app {

TerminationSignals::TerminationSignals(QObject* Parent) : QObject(Parent) {}

TerminationSignals::~TerminationSignals() = default;

void TerminationSignals::Deliver() {}

}  // namespace app

#include "app/termination_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "logging/categories.h"

namespace app {

namespace {

constexpr std::array Handled = {SIGTERM, SIGINT, SIGHUP};

// The self-pipe: the handler writes the signal's number, the event loop reads it.
int PipeEnds[2] = {-1, -1};
std::array<struct sigaction, Handled.size()> Previous{};

extern "C" void NoteSignal(int Number) {
    const int SavedErrno = errno;
    const unsigned char Byte = static_cast<unsigned char>(Number);
    // A full pipe already holds a note to end; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t Written = ::write(PipeEnds[1], &Byte, 1);
    errno = SavedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* Parent) : QObject(Parent) {
    if (::pipe2(PipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(logging::AppLog, "cannot watch for termination signals: %s",
                  std::strerror(errno));
        return;
    }
    Notifier = new QSocketNotifier(PipeEnds[0], QSocketNotifier::Read, this);
    connect(Notifier, &QSocketNotifier::activated, this, &TerminationSignals::Deliver);

    struct sigaction Action {};
    Action.sa_handler = NoteSignal;
    sigemptyset(&Action.sa_mask);
    // SA_RESETHAND: the next signal of the kind gets the default action, so that a program that
    // cannot end the orderly way can still be ended from the keyboard. SA_RESTART: no system
    // call of the event loop fails for the signal's sake.
    Action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (std::size_t Index = 0; Index < Handled.size(); ++Index) {
        ::sigaction(Handled[Index], &Action, &Previous[Index]);
    }
}

TerminationSignals::~TerminationSignals() {
    if (!Notifier) {
        return;
    }
    for (std::size_t Index = 0; Index < Handled.size(); ++Index) {
        ::sigaction(Handled[Index], &Previous[Index], nullptr);
    }
    ::close(PipeEnds[0]);
    ::close(PipeEnds[1]);
    PipeEnds[0] = PipeEnds[1] = -1;
}

void TerminationSignals::Deliver() {
    unsigned char Byte = 0;
    while (::read(PipeEnds[0], &Byte, 1) == 1) {
        if (First == 0) {
            First = Byte;
        }
        emit EndRequested(Byte);
    }
}

}  // namespace app

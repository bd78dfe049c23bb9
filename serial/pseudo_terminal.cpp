/*
 * Opens a pseudo-terminal pair in raw mode, so that binary bytes pass unchanged, and holds both
 * ends. CloseMaster() gives up one end early; the other stays open until destruction.
 */
#include "serial/pseudo_terminal.h"

#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace serial {

PseudoTerminal::PseudoTerminal() {
    char Name[256] = {};
    termios Raw{};
    cfmakeraw(&Raw);
    if (::openpty(&Master, &Keeper, Name, &Raw, nullptr) != 0) {
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    }
    Path = QString::fromLocal8Bit(Name);
}

PseudoTerminal::~PseudoTerminal() {
    CloseMaster();
    if (Keeper >= 0) {
        ::close(Keeper);
    }
}

int PseudoTerminal::UnreadByProgram() const {
    // Every descriptor of the device shares one input queue, so ours sees the program's.
    int Waiting = 0;
    // A failed query gives -1, distinct from 0 for an empty queue.
    return ::ioctl(Keeper, FIONREAD, &Waiting) == 0 ? Waiting : -1;
}

void PseudoTerminal::CloseMaster() {
    if (Master >= 0) {
        ::close(Master);
        // Makes a second call harmless, such as the destructor's after a test has pulled the
        // cable.
        Master = -1;
    }
}

}  // namespace serial

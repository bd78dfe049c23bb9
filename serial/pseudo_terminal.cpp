#include "serial/pseudo_terminal.h"

#include <pty.h>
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

void PseudoTerminal::CloseMaster() {
    if (Master >= 0) {
        ::close(Master);
        Master = -1;
    }
}

}  // namespace serial

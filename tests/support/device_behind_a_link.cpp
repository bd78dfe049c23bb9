#include "tests/support/device_behind_a_link.h"

#include <QFile>

namespace support {

void DeviceBehindALink::Plug(const std::array<std::uint16_t, 5>& Registers) {
    Cable = std::make_unique<serial::PseudoTerminal>();
    Slave = std::make_unique<ModbusSlave>(Cable->MasterFd(), 1, Registers);
    QFile::remove(Link);
    QFile::link(Cable->DevicePath(), Link);
}

void DeviceBehindALink::Pull() {
    QFile::remove(Link);
    Slave.reset();
    Cable.reset();
}

}  // namespace support

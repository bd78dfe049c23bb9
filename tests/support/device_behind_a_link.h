#pragma once

// A device behind a link that stays where the program was pointed, whatever pseudo-terminal it
// leads to now: as /dev/serial/by-id/... does for a USB adapter. Pulled and put back.

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

#include "serial/pseudo_terminal.h"
#include "tests/support/modbus_slave.h"

namespace support {

class DeviceBehindALink {
public:
    explicit DeviceBehindALink(const QString& Link) : Link(Link) {}
    // A new pseudo-terminal with the slave at address 1 behind it, and the link to it.
    void Plug(const std::array<std::uint16_t, 5>& Registers = {85, 234, 235, 236, 236});
    void Set(const std::array<std::uint16_t, 5>& Registers) { Slave->SetRegisters(Registers); }
    // The link gone, and the device with it.
    void Pull();

private:
    QString Link;
    std::unique_ptr<serial::PseudoTerminal> Cable;
    std::unique_ptr<ModbusSlave> Slave;
};

}  // namespace support

#pragma once

#include <QString>

#include <memory>

namespace serial {
class PseudoTerminal;
}
namespace sim {
class DeviceRunner;
}

// A simulated transformer temperature controller at address 1 on the far end of a
// pseudo-terminal, for trying the tool without hardware.
class DemoDevice {
public:
    DemoDevice();  // throws std::runtime_error when no pseudo-terminal can be had
    ~DemoDevice();

    QString DevicePath() const;
    std::size_t RepliesSent() const;

private:
    std::unique_ptr<serial::PseudoTerminal> Cable;
    std::unique_ptr<sim::DeviceRunner> Runner;
};

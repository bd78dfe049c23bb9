#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "serial/port_map.h"

namespace app {

// Where the demo's simulated device sits and how a port reaches it.
class DemoFarEnd {
public:
    virtual ~DemoFarEnd() = default;
    virtual void PutOn(serial::PortMap& Ports, int Port) = 0;
    virtual QString Where() const = 0;
    virtual std::size_t RepliesSent() const = 0;
};

#ifdef ARDELVANE_DEMO_ON_PSEUDO_TERMINAL
// In demo_device_pty.cpp, built where pseudo-terminals are; throws std::runtime_error when none
// can be had.
std::unique_ptr<DemoFarEnd> MakePseudoTerminalFarEnd(std::uint32_t Seed);
#endif

// A simulated transformer temperature controller at address 1, for trying the tool without
// hardware. On Linux it answers at the far end of a pseudo-terminal, so that the demo goes through
// the same port code as a USB adapter does; elsewhere, where no pseudo-terminal can be had, or
// with ARDELVANE_DEMO_LINE=in-process in the environment, it answers on an in-process line.
class DemoDevice {
public:
    DemoDevice();
    ~DemoDevice();

    // Maps the port to the device.
    void PutOn(serial::PortMap& Ports, int Port) { Far->PutOn(Ports, Port); }
    // For the technician: a pseudo-terminal's path, or the in-process line's name.
    QString DevicePath() const { return Far->Where(); }
    std::size_t RepliesSent() const { return Far->RepliesSent(); }

private:
    std::unique_ptr<DemoFarEnd> Far;
};

}  // namespace app

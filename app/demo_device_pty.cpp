// The demo's device behind a pseudo-terminal: the window opens its path as it opens a USB
// adapter's, through the real port code.

#include <cstdint>
#include <memory>

#include "app/demo_device.h"
#include "serial/pseudo_terminal.h"
#include "sim/device_runner.h"

namespace app {
namespace {

class PseudoTerminalFarEnd : public DemoFarEnd {
public:
    explicit PseudoTerminalFarEnd(std::uint32_t Seed)
        : Runner(Cable.MasterFd(), sim::SimulatedDevice(1, Seed)) {}

    void PutOn(serial::PortMap& Ports, int Port) override { Ports.Map(Port, Cable.DevicePath()); }
    QString Where() const override { return Cable.DevicePath(); }
    std::size_t RepliesSent() const override { return Runner.RepliesSent(); }

private:
    serial::PseudoTerminal Cable;  // first, so that it outlives the runner reading it
    sim::DeviceRunner Runner;
};

}  // namespace

std::unique_ptr<DemoFarEnd> MakePseudoTerminalFarEnd(std::uint32_t Seed) {
    return std::make_unique<PseudoTerminalFarEnd>(Seed);
}

}  // namespace app

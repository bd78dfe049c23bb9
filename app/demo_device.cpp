#include "app/demo_device.h"

#include <random>

#include "serial/pseudo_terminal.h"
#include "sim/device_runner.h"

DemoDevice::DemoDevice()
    : Cable(std::make_unique<serial::PseudoTerminal>()),
      Runner(std::make_unique<sim::DeviceRunner>(
          Cable->MasterFd(), sim::SimulatedDevice(1, std::random_device{}()))) {}

DemoDevice::~DemoDevice() {
    Runner.reset();  // before the descriptor it reads goes
    Cable.reset();
}

QString DemoDevice::DevicePath() const {
    return Cable->DevicePath();
}

std::size_t DemoDevice::RepliesSent() const {
    return Runner->RepliesSent();
}

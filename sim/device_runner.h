#pragma once

#include <atomic>
#include <cstddef>
#include <thread>

#include "sim/simulated_device.h"

namespace sim {

// Plays `Device` on a file descriptor (the device side of a pseudo-terminal) in a thread of its
// own, so that a window on the other side never waits for it. Requests are framed as on a real
// line: a frame ends where the line falls silent.
class DeviceRunner {
public:
    DeviceRunner(int Fd, SimulatedDevice Device);
    ~DeviceRunner();  // stops and joins the thread
    DeviceRunner(const DeviceRunner&) = delete;
    DeviceRunner& operator=(const DeviceRunner&) = delete;

    std::size_t FramesReceived() const { return Frames; }
    std::size_t RepliesSent() const { return Replies; }

private:
    void Run();

    int Fd;
    int WakePipe[2] = {-1, -1};
    SimulatedDevice Device;
    std::atomic<std::size_t> Frames{0};
    std::atomic<std::size_t> Replies{0};
    std::thread Thread;
};

}  // namespace sim

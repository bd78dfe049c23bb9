#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/device_thread.h"
#include "sim/paced_slave.h"
#include "sim/simulated_device.h"

namespace sim {

enum class ReplyTiming {
    // As a slave on a real line: a frame ends after 3.5 characters of silence, and the reply
    // goes out one character at a time, both at the speed the line is set to.
    AsOnTheLine,
    // The reply goes out whole as soon as the request stops coming, to measure the master alone.
    AtOnce,
};

// Plays `Device` on a file descriptor (the device side of a pseudo-terminal) on a device thread.
// POSIX only.
class DeviceRunner {
public:
    DeviceRunner(int Fd, SimulatedDevice Device, ReplyTiming Timing = ReplyTiming::AsOnTheLine);
    ~DeviceRunner();  // stops and joins the thread
    DeviceRunner(const DeviceRunner&) = delete;
    DeviceRunner& operator=(const DeviceRunner&) = delete;

    std::size_t FramesReceived() const { return Frames; }
    std::size_t RepliesSent() const { return Replies; }
    // The speed the line was set to when the last frame began; 0 before the first.
    std::uint32_t LastFrameBaud() const { return FrameBaud; }

private:
    void Answer(const std::vector<std::uint8_t>& Frame, const LineSetting& Setting,
                DeviceThread::Clock::time_point EndedAt);

    PacedSlave Slave;
    ReplyTiming Timing;
    std::atomic<std::size_t> Frames{0};
    std::atomic<std::size_t> Replies{0};
    std::atomic<std::uint32_t> FrameBaud{0};
    DeviceThread Thread;  // last: it stops before the slave it answers with goes
};

}  // namespace sim

#pragma once

// The simulated device on a line, whatever keeps the time: it gathers a request's bytes as they
// come, and when the line has been silent for 3.5 characters it lets the device's time pass and
// answers the frame. The line's own timing (when a frame ends, when each character of the reply
// has crossed) is the protocol core's; a thread on a pseudo-terminal and timers on an in-process
// line both drive this one slave.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sim/simulated_device.h"

namespace sim {

class PacedSlave {
public:
    using Clock = std::chrono::steady_clock;

    // The device's time runs from now.
    explicit PacedSlave(SimulatedDevice Device)
        : Device(std::move(Device)), LastFrameAt(Clock::now()) {}

    // Bytes of a request, in the order the line brought them.
    void Take(std::span<const std::uint8_t> Bytes) {
        Frame.insert(Frame.end(), Bytes.begin(), Bytes.end());
    }
    // A frame has begun and waits for its silence.
    bool Collecting() const { return !Frame.empty(); }

    // The line fell silent at `At`: the frame gathered so far is complete. The device's time
    // moves on to `At`, and its answer comes back, empty where a slave stays silent.
    std::vector<std::uint8_t> EndFrame(Clock::time_point At);

    std::size_t FramesReceived() const { return Frames; }

private:
    SimulatedDevice Device;
    std::vector<std::uint8_t> Frame;
    Clock::time_point LastFrameAt;
    std::size_t Frames = 0;
};

}  // namespace sim

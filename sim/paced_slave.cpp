/*
 * Advances the device to the frame's end before it answers, so the reply shows the registers at
 * `At`.
 */
#include "sim/paced_slave.h"

namespace sim {

std::vector<std::uint8_t> PacedSlave::EndFrame(Clock::time_point At) {
    Device.Advance(std::chrono::duration<double>(At - LastFrameAt).count());
    LastFrameAt = At;
    ++Frames;
    std::vector<std::uint8_t> Answer = Device.HandleFrame(Frame);
    Frame.clear();
    return Answer;
}

}  // namespace sim

#include "sim/device_runner.h"

#include <utility>

#include "modbus/line_timing.h"

namespace sim {
namespace {

// What a port opens at when nobody sets a speed; also taken where the descriptor is no terminal.
constexpr std::uint32_t UnknownSpeedBaud = 9600;

}  // namespace

DeviceRunner::DeviceRunner(int DeviceFd, SimulatedDevice Simulated, ReplyTiming Pacing)
    : Slave(std::move(Simulated)),
      Timing(Pacing),
      Thread(DeviceFd,
             Pacing == ReplyTiming::AtOnce ? FrameEnd::WhenBytesStop : FrameEnd::AfterSilence,
             [this](const std::vector<std::uint8_t>& Frame, const LineSetting& Setting,
                    DeviceThread::Clock::time_point EndedAt) { Answer(Frame, Setting, EndedAt); }) {
}

DeviceRunner::~DeviceRunner() = default;

void DeviceRunner::Answer(const std::vector<std::uint8_t>& Frame, const LineSetting& Setting,
                          DeviceThread::Clock::time_point EndedAt) {
    const std::uint32_t Baud = Setting.Baud == 0 ? UnknownSpeedBaud : Setting.Baud;
    FrameBaud = Baud;
    Slave.Take(Frame);
    const std::vector<std::uint8_t> Reply = Slave.EndFrame(EndedAt);
    Frames = Slave.FramesReceived();
    if (Reply.empty()) {
        return;
    }
    const bool Sent = Timing == ReplyTiming::AtOnce
                          ? Thread.Write(Reply)
                          : Thread.WritePaced(Reply, Baud, modbus::BitsPerCharacter8N1);
    if (Sent) {
        ++Replies;
    }
}

}  // namespace sim

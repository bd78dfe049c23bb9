#include "sim/device_runner.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <span>
#include <utility>
#include <vector>

#include "modbus/line_timing.h"

namespace sim {
namespace {

using Clock = std::chrono::steady_clock;

// What a port opens at when nobody sets a speed; also taken where the descriptor is no terminal.
constexpr std::uint32_t UnknownSpeedBaud = 9600;

constexpr std::pair<speed_t, std::uint32_t> Speeds[] = {
    {B1200, 1200},   {B2400, 2400},   {B4800, 4800},   {B9600, 9600},
    {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200},
};

// A pseudo-terminal's two ends share one set of line settings, so the device side reads the
// speed the program set on its end.
std::uint32_t LineBaud(int Fd) {
    termios Settings{};
    if (::tcgetattr(Fd, &Settings) != 0) {
        return UnknownSpeedBaud;
    }
    const speed_t Code = ::cfgetospeed(&Settings);
    for (const auto& [Known, Baud] : Speeds) {
        if (Known == Code) {
            return Baud;
        }
    }
    return UnknownSpeedBaud;
}

timespec ToTimespec(std::chrono::nanoseconds Duration) {
    const auto Seconds = std::chrono::duration_cast<std::chrono::seconds>(Duration);
    return {static_cast<time_t>(Seconds.count()), static_cast<long>((Duration - Seconds).count())};
}

bool WriteAll(int Fd, const std::uint8_t* Bytes, std::size_t Count) {
    std::size_t Done = 0;
    while (Done < Count) {
        const ssize_t Written = ::write(Fd, Bytes + Done, Count - Done);
        if (Written < 0 && errno == EINTR) {
            continue;
        }
        if (Written <= 0) {
            return false;
        }
        Done += static_cast<std::size_t>(Written);
    }
    return true;
}

}  // namespace

DeviceRunner::DeviceRunner(int DeviceFd, SimulatedDevice Simulated, ReplyTiming ReplyTiming)
    : Fd(DeviceFd), Slave(std::move(Simulated)), Timing(ReplyTiming) {
    if (::pipe(WakePipe) != 0) {
        throw std::runtime_error("cannot create the simulated device's wake-up pipe");
    }
    Thread = std::thread([this] { Run(); });
}

DeviceRunner::~DeviceRunner() {
    const char Stop = 0;
    [[maybe_unused]] const ssize_t Ignored = ::write(WakePipe[1], &Stop, 1);
    Thread.join();
    ::close(WakePipe[0]);
    ::close(WakePipe[1]);
}

// Each character is handed over when its stop bit would have ended, so the program sees the
// reply grow as from a UART. False when told to stop, or when the program side is gone.
bool DeviceRunner::WritePaced(const std::vector<std::uint8_t>& Reply, std::uint32_t Baud) {
    const Clock::time_point Start = Clock::now();
    for (std::size_t Index = 0; Index < Reply.size(); ++Index) {
        const Clock::time_point Due = Start + modbus::TransmissionTime(Index + 1, Baud);
        for (Clock::time_point Now = Clock::now(); Now < Due; Now = Clock::now()) {
            pollfd Wake = {WakePipe[0], POLLIN, 0};
            const timespec Left = ToTimespec(Due - Now);
            if (::ppoll(&Wake, 1, &Left, nullptr) > 0) {
                return false;
            }
        }
        if (!WriteAll(Fd, &Reply[Index], 1)) {
            return false;
        }
    }
    return true;
}

void DeviceRunner::Run() {
    std::uint32_t Baud = UnknownSpeedBaud;
    for (;;) {
        // No timeout between frames; within one, the silence that ends it. poll's milliseconds
        // would stretch 3.65 ms to 4.
        const timespec Silence =
            ToTimespec(Timing == ReplyTiming::AtOnce ? std::chrono::nanoseconds::zero()
                                                     : modbus::FrameSilence(Baud));
        pollfd Polls[2] = {{Fd, POLLIN, 0}, {WakePipe[0], POLLIN, 0}};
        const int Ready = ::ppoll(Polls, 2, Slave.Collecting() ? &Silence : nullptr, nullptr);
        if (Ready < 0 && errno == EINTR) {
            continue;
        }
        if (Ready < 0 || (Polls[1].revents & POLLIN)) {
            return;
        }
        if (Ready == 0) {  // silence: the frame is complete
            const std::vector<std::uint8_t> Reply = Slave.EndFrame(Clock::now());
            Frames = Slave.FramesReceived();
            if (Reply.empty()) {
                continue;
            }
            const bool Sent = Timing == ReplyTiming::AtOnce
                                  ? WriteAll(Fd, Reply.data(), Reply.size())
                                  : WritePaced(Reply, Baud);
            if (Sent) {
                ++Replies;
            }
            continue;
        }
        if (Polls[0].revents & (POLLERR | POLLNVAL)) {
            return;
        }
        if (Polls[0].revents & (POLLIN | POLLHUP)) {
            if (!Slave.Collecting()) {  // the program may have set another speed since the last one
                Baud = LineBaud(Fd);
                FrameBaud = Baud;
            }
            std::uint8_t Buffer[256];
            const ssize_t Got = ::read(Fd, Buffer, sizeof Buffer);
            if (Got > 0) {
                Slave.Take(std::span<const std::uint8_t>(Buffer, static_cast<std::size_t>(Got)));
            } else if (Got == 0 || (errno != EINTR && errno != EAGAIN)) {
                return;  // the program side is gone for good
            }
        }
    }
}

}  // namespace sim

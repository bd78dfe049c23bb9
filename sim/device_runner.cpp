#include "sim/device_runner.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace sim {
namespace {

// Modbus RTU ends a frame after 3.5 character times of silence: 4 ms at 9600 baud, 8 ms at
// 4800. A pseudo-terminal delivers a request in one piece, so the longer of the two is safe.
constexpr int FrameGapMs = 8;

bool WriteAll(int Fd, const std::vector<std::uint8_t>& Bytes) {
    std::size_t Done = 0;
    while (Done < Bytes.size()) {
        const ssize_t Written = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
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

DeviceRunner::DeviceRunner(int DeviceFd, SimulatedDevice Simulated)
    : Fd(DeviceFd), Device(std::move(Simulated)) {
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

void DeviceRunner::Run() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point Last = Clock::now();
    std::vector<std::uint8_t> Frame;
    for (;;) {
        pollfd Polls[2] = {{Fd, POLLIN, 0}, {WakePipe[0], POLLIN, 0}};
        const int Ready = ::poll(Polls, 2, Frame.empty() ? -1 : FrameGapMs);
        if (Ready < 0 && errno == EINTR) {
            continue;
        }
        if (Ready < 0 || (Polls[1].revents & POLLIN)) {
            return;
        }
        if (Ready == 0) {  // silence: the frame is complete
            const Clock::time_point Now = Clock::now();
            Device.Advance(std::chrono::duration<double>(Now - Last).count());
            Last = Now;
            ++Frames;
            const std::vector<std::uint8_t> Reply = Device.HandleFrame(Frame);
            Frame.clear();
            if (!Reply.empty() && WriteAll(Fd, Reply)) {
                ++Replies;
            }
            continue;
        }
        if (Polls[0].revents & (POLLERR | POLLNVAL)) {
            return;
        }
        if (Polls[0].revents & (POLLIN | POLLHUP)) {
            std::uint8_t Buffer[256];
            const ssize_t Got = ::read(Fd, Buffer, sizeof Buffer);
            if (Got > 0) {
                Frame.insert(Frame.end(), Buffer, Buffer + Got);
            } else if (Got == 0 || (errno != EINTR && errno != EAGAIN)) {
                return;  // the program side is gone for good
            }
        }
    }
}

}  // namespace sim

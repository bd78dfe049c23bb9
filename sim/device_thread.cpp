/*
 * Runs a loop that collects incoming bytes into frames and calls a handler with each one, on the
 * same thread that reads them. The loop sleeps on two descriptors at once, the line and a wake-up
 * pipe, and a poll that times out marks the end of a frame. The handler answers through the write
 * and wait methods, which therefore run inside the loop's own call. The destructor writes one byte
 * to the pipe, which ends the loop or a timed wait, and then joins.
 */
#include "sim/device_thread.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <utility>

#include "modbus/line_timing.h"

namespace sim {
namespace {

// What a port opens at when nobody sets a speed: the silence of a frame of unknown speed.
constexpr std::uint32_t UnknownSpeedBaud = 9600;

// The B constants are codes that need not equal the speed they name, so the rate is looked up
// rather than cast.
constexpr std::pair<speed_t, std::uint32_t> Speeds[] = {
    {B1200, 1200},   {B2400, 2400},   {B4800, 4800},   {B9600, 9600},
    {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200},
};

LineSetting ReadSetting(int Fd) {
    termios Settings{};
    if (::tcgetattr(Fd, &Settings) != 0) {
        return {};
    }
    LineSetting Setting;
    // A code missing from the table leaves Baud at 0, and Run then times the silence as for 9600.
    const speed_t Code = ::cfgetospeed(&Settings);
    for (const auto& [Known, Baud] : Speeds) {
        if (Known == Code) {
            Setting.Baud = Baud;
        }
    }
    Setting.TwoStopBits = (Settings.c_cflag & CSTOPB) != 0;
    Setting.OddParity = (Settings.c_cflag & PARODD) != 0;
    return Setting;
}

// Whole seconds are split off because tv_nsec must stay below one billion: 1500 ms becomes 1 s and
// 500,000,000 ns.
timespec ToTimespec(std::chrono::nanoseconds Duration) {
    const auto Seconds = std::chrono::duration_cast<std::chrono::seconds>(Duration);
    return {static_cast<time_t>(Seconds.count()), static_cast<long>((Duration - Seconds).count())};
}

}  // namespace

DeviceThread::DeviceThread(int DeviceFd, FrameEnd Ending, FrameHandler Handler)
    : Fd(DeviceFd), End(Ending), OnFrame(std::move(Handler)) {
    if (::pipe(WakePipe) != 0) {
        throw std::runtime_error("cannot create the device thread's wake-up pipe");
    }
    // Started last, since Run polls the pipe from its first pass.
    Thread = std::thread([this] { Run(); });
}

DeviceThread::~DeviceThread() {
    const char Stop = 0;
    // Nothing reads this byte, so the pipe stays readable and every later poll sees the stop as
    // well.
    [[maybe_unused]] const ssize_t Ignored = ::write(WakePipe[1], &Stop, 1);
    // The join comes before the closes, as the thread may still be polling the pipe.
    Thread.join();
    ::close(WakePipe[0]);
    ::close(WakePipe[1]);
}

bool DeviceThread::WaitUntil(Clock::time_point Due) {
    // The clock is read again after each poll, so one cut short by a signal just waits out the
    // remainder.
    for (Clock::time_point Now = Clock::now(); Now < Due; Now = Clock::now()) {
        pollfd Wake = {WakePipe[0], POLLIN, 0};
        const timespec Left = ToTimespec(Due - Now);
        if (::ppoll(&Wake, 1, &Left, nullptr) > 0) {
            return false;
        }
    }
    return true;
}

bool DeviceThread::Wait(std::chrono::nanoseconds Duration) {
    return WaitUntil(Clock::now() + Duration);
}

bool DeviceThread::Write(std::span<const std::uint8_t> Bytes) {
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

bool DeviceThread::WritePaced(std::span<const std::uint8_t> Bytes, std::uint32_t Baud,
                              unsigned BitsPerCharacter) {
    const Clock::time_point Start = Clock::now();
    for (std::size_t Index = 0; Index < Bytes.size(); ++Index) {
        // Due times count from Start, so a late wake-up does not add to the next: with 11 bits at
        // 9600 baud, the third byte is due about 3.44 ms after Start.
        if (!WaitUntil(Start + modbus::TransmissionTime(Index + 1, Baud, BitsPerCharacter)) ||
            !Write(Bytes.subspan(Index, 1))) {
            return false;
        }
    }
    return true;
}

void DeviceThread::Run() {
    std::vector<std::uint8_t> Frame;
    LineSetting Setting;
    for (;;) {
        // No timeout between frames; within one, the silence that ends it. poll's milliseconds
        // would stretch 3.65 ms to 4.
        const timespec Silence = ToTimespec(
            End == FrameEnd::WhenBytesStop
                ? std::chrono::nanoseconds::zero()
                : modbus::FrameSilence(Setting.Baud == 0 ? UnknownSpeedBaud : Setting.Baud));
        pollfd Polls[2] = {{Fd, POLLIN, 0}, {WakePipe[0], POLLIN, 0}};
        // An empty frame waits without limit, so a timeout always means that at least one byte was
        // gathered.
        const int Ready = ::ppoll(Polls, 2, Frame.empty() ? nullptr : &Silence, nullptr);
        if (Ready < 0 && errno == EINTR) {
            continue;
        }
        // Checked ahead of the silence and the data: on a stop, a half-gathered frame is dropped
        // unanswered.
        if (Ready < 0 || (Polls[1].revents & POLLIN)) {
            return;
        }
        if (Ready == 0) {  // silence: the frame is complete
            // Bytes that arrive while the handler runs stay queued on the descriptor and begin the
            // next frame.
            OnFrame(Frame, Setting, Clock::now());
            Frame.clear();
            continue;
        }
        if (Polls[0].revents & (POLLERR | POLLNVAL)) {
            return;
        }
        // A hang-up goes on to the read, whose result tells a port closed for now from an end of
        // the line.
        if (Polls[0].revents & (POLLIN | POLLHUP)) {
            if (Frame.empty()) {  // the program may have set another speed since the last frame
                Setting = ReadSetting(Fd);
            }
            std::uint8_t Buffer[256];
            // A request over 256 bytes is taken in several passes; the rest keeps the descriptor
            // readable, so no silence falls between them.
            const ssize_t Got = ::read(Fd, Buffer, sizeof Buffer);
            if (Got > 0) {
                Frame.insert(Frame.end(), Buffer, Buffer + Got);
            } else if (Got < 0 && errno == EIO) {
                // No program on the other side just now: one that keeps no descriptor of its
                // own there closes and reopens its port.
                if (!Wait(std::chrono::milliseconds(5))) {
                    return;
                }
            } else if (Got == 0 || (errno != EINTR && errno != EAGAIN)) {
                return;  // the program side is gone for good
            }
        }
    }
}

}  // namespace sim

#include "tests/support/scan_device.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <utility>

#include "modbus/line_timing.h"
#include "modbus/reply_check.h"

namespace testing_support {
namespace {

constexpr std::pair<speed_t, std::uint32_t> Speeds[] = {
    {B1200, 1200},   {B2400, 2400},   {B4800, 4800},   {B9600, 9600},
    {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200},
};

// The device side shares the line's settings with the program's side.
std::pair<std::uint32_t, char> LineSetting(int Fd) {
    termios Settings{};
    if (::tcgetattr(Fd, &Settings) != 0) {
        return {0, '?'};
    }
    std::uint32_t Baud = 0;
    for (const auto& [Code, Value] : Speeds) {
        if (Code == ::cfgetospeed(&Settings)) {
            Baud = Value;
        }
    }
    // Qt leaves PARODD set when parity is turned off; a try without parity is told by its two
    // stop bits, which no try with parity has.
    const char Parity = (Settings.c_cflag & CSTOPB) ? 'n' : (Settings.c_cflag & PARODD) ? 'o' : 'e';
    return {Baud, Parity};
}

void WriteAll(int Fd, const std::vector<std::uint8_t>& Bytes) {
    std::size_t Done = 0;
    while (Done < Bytes.size()) {
        const ssize_t Written = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
        if (Written < 0 && errno == EINTR) {
            continue;
        }
        if (Written <= 0) {
            return;
        }
        Done += static_cast<std::size_t>(Written);
    }
}

}  // namespace

ScanDevice::ScanDevice(int DeviceFd, ScanDeviceSetup Chosen) : Fd(DeviceFd), Setup(Chosen) {
    if (::pipe(WakePipe) != 0) {
        throw std::runtime_error("cannot create the scan device's wake-up pipe");
    }
    Thread = std::thread([this] { Run(); });
}

ScanDevice::~ScanDevice() {
    const char Stop = 0;
    [[maybe_unused]] const ssize_t Ignored = ::write(WakePipe[1], &Stop, 1);
    Thread.join();
    ::close(WakePipe[0]);
    ::close(WakePipe[1]);
}

std::vector<SeenRequest> ScanDevice::Seen() const {
    std::lock_guard Guard(Lock);
    return Log;
}

std::size_t ScanDevice::Requests() const {
    std::lock_guard Guard(Lock);
    return Log.size();
}

std::vector<std::uint8_t> ScanDevice::Reply(std::uint8_t Address) {
    return modbus::WithCRC({Address, 3, 10, 0, 0x55, 0, 234, 0, 235, 0, 236, 0, 236});
}

void ScanDevice::Run() {
    std::vector<std::uint8_t> Frame;
    std::pair<std::uint32_t, char> Setting{0, '?'};
    for (;;) {
        // A frame ends after 3.5 characters of silence at the line's speed.
        const auto Silence = modbus::FrameSilence(Setting.first == 0 ? 9600 : Setting.first);
        const int Timeout = Frame.empty() ? -1 : static_cast<int>(Silence.count() / 1'000'000) + 1;
        pollfd Polls[2] = {{Fd, POLLIN, 0}, {WakePipe[0], POLLIN, 0}};
        const int Ready = ::poll(Polls, 2, Timeout);
        if (Ready < 0 && errno == EINTR) {
            continue;
        }
        if (Ready < 0 || (Polls[1].revents & POLLIN)) {
            return;
        }
        if (Ready == 0) {
            Handle(Frame, Setting.first, Setting.second);
            Frame.clear();
            continue;
        }
        if (Polls[0].revents & (POLLERR | POLLNVAL)) {
            return;
        }
        if (Polls[0].revents & (POLLIN | POLLHUP)) {
            if (Frame.empty()) {
                Setting = LineSetting(Fd);
            }
            std::uint8_t Buffer[256];
            const ssize_t Got = ::read(Fd, Buffer, sizeof Buffer);
            if (Got > 0) {
                Frame.insert(Frame.end(), Buffer, Buffer + Got);
            } else if (Got == 0 || (errno != EINTR && errno != EAGAIN && errno != EIO)) {
                return;
            } else if (errno == EIO) {
                // No program on the other side just now: it closes and reopens its port.
                pollfd Wake = {WakePipe[0], POLLIN, 0};
                if (::poll(&Wake, 1, 5) > 0) {
                    return;
                }
            }
        }
    }
}

bool ScanDevice::Wait(std::chrono::nanoseconds Duration) {
    if (Duration.count() <= 0) {
        return false;
    }
    pollfd Wake = {WakePipe[0], POLLIN, 0};
    const timespec Left = {static_cast<time_t>(Duration.count() / 1'000'000'000),
                           static_cast<long>(Duration.count() % 1'000'000'000)};
    return ::ppoll(&Wake, 1, &Left, nullptr) > 0;
}

void ScanDevice::Handle(const std::vector<std::uint8_t>& Frame, std::uint32_t Baud, char Parity) {
    SeenRequest Seen;
    Seen.Baud = Baud;
    Seen.Parity = Parity;
    Seen.Address = Frame.empty() ? 0 : Frame[0];
    Seen.Whole = Frame.size() == 8 && modbus::HasValidCRC(Frame);
    {
        std::lock_guard Guard(Lock);
        Log.push_back(Seen);
    }
    if (Setup.Echoes) {
        WriteAll(Fd, Frame);
    }
    std::vector<std::uint8_t> Answer;
    if (Setup.GarblesAt && Baud == *Setup.GarblesAt) {
        Answer = {0xFF, 0x00, 0x7E, 0x81, 0x3C, 0x42, 0xE7};
    } else if (Seen.Whole && Seen.Address == Setup.Address && Baud == Setup.Baud &&
               Parity == Setup.Parity) {
        Answer =
            Setup.Refuses ? modbus::WithCRC({Setup.Address, 0x83, 0x02}) : Reply(Setup.Address);
    }
    if (Answer.empty()) {
        return;
    }
    if (Setup.DelayMs > 0 && Wait(std::chrono::milliseconds(Setup.DelayMs))) {
        return;
    }
    if (!Setup.Paced) {
        WriteAll(Fd, Answer);
        ++Answers;
        return;
    }
    constexpr unsigned Bits = 11;
    if (Wait(modbus::TransmissionTime(Frame.size(), Baud, Bits))) {
        return;
    }
    const auto Start = std::chrono::steady_clock::now();
    for (std::size_t At = 0; At < Answer.size(); ++At) {
        const auto Due = Start + modbus::TransmissionTime(At + 1, Baud, Bits);
        if (Wait(std::chrono::duration_cast<std::chrono::nanoseconds>(
                Due - std::chrono::steady_clock::now()))) {
            return;
        }
        WriteAll(Fd, {Answer[At]});
    }
    ++Answers;
}

}  // namespace testing_support

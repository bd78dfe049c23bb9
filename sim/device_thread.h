#pragma once

// A device's side of a line (the device side of a pseudo-terminal) on a thread of its own, so
// that a program on the other side never waits for it. The thread gathers a request's bytes
// until the line falls silent and hands over the frame; whoever plays the device answers it
// there, through the writes below. A pipe wakes the thread to stop at any point, even halfway
// through a slow reply. POSIX only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <thread>
#include <vector>

namespace sim {

// What the program had set on its end of the line when a frame began: a pseudo-terminal's two
// ends share one set of settings. It carries no parity bit, but keeps the flags the program set.
struct LineSetting {
    std::uint32_t Baud = 0;  // 0 where the speed is no standard one or the descriptor no terminal
    bool TwoStopBits = false;
    bool OddParity = false;
};

enum class FrameEnd {
    // After 3.5 characters of silence at the line's speed, as a slave on a real line sees it.
    AfterSilence,
    // As soon as no more bytes are waiting: a pseudo-terminal hands a request over whole.
    WhenBytesStop,
};

class DeviceThread {
public:
    using Clock = std::chrono::steady_clock;
    // On the thread: a whole frame, the line's setting as it was when the frame began, and
    // when the line fell silent.
    using FrameHandler = std::function<void(const std::vector<std::uint8_t>& Frame,
                                            const LineSetting& Setting, Clock::time_point EndedAt)>;

    // Starts the thread; throws std::runtime_error when no wake-up pipe can be had. Declare it
    // after whatever the handler reaches, so that it stops before that goes.
    DeviceThread(int Fd, FrameEnd End, FrameHandler OnFrame);
    ~DeviceThread();  // stops and joins the thread
    DeviceThread(const DeviceThread&) = delete;
    DeviceThread& operator=(const DeviceThread&) = delete;

    // For the handler, on the thread. Each is false when told to stop meanwhile, the writes
    // also when the program side is gone: the handler then gives up its answer.
    bool Wait(std::chrono::nanoseconds Duration);
    bool Write(std::span<const std::uint8_t> Bytes);
    // Each character is handed over when its stop bit would have ended, counted from now, so
    // that the program sees the reply grow as from a UART.
    bool WritePaced(std::span<const std::uint8_t> Bytes, std::uint32_t Baud,
                    unsigned BitsPerCharacter);

private:
    void Run();
    bool WaitUntil(Clock::time_point Due);

    int Fd;
    FrameEnd End;
    FrameHandler OnFrame;
    int WakePipe[2] = {-1, -1};
    std::thread Thread;
};

}  // namespace sim

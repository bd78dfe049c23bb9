/*
 * Each frame the device thread cuts off the line goes to Handle, which logs it, echoes it if
 * asked, then picks noise, registers, a refusal or silence by the line setting that came with the
 * frame. The log is read and written under one mutex, and the count of answers is atomic.
 */
#include "tests/support/scan_device.h"

#include <chrono>

#include "modbus/line_timing.h"
#include "modbus/reply_check.h"

namespace support {
namespace {

// Qt leaves PARODD set when parity is turned off; a try without parity is told by its two stop
// bits, which no try with parity has.
char ParityOf(const sim::LineSetting& Setting) {
    return Setting.TwoStopBits ? 'n' : Setting.OddParity ? 'o' : 'e';
}

}  // namespace

ScanDevice::ScanDevice(int DeviceFd, ScanDeviceSetup Chosen)
    : Setup(Chosen),
      Thread(DeviceFd, sim::FrameEnd::AfterSilence,
             [this](const std::vector<std::uint8_t>& Frame, const sim::LineSetting& Setting,
                    sim::DeviceThread::Clock::time_point) { Handle(Frame, Setting); }) {}

ScanDevice::~ScanDevice() = default;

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

void ScanDevice::Handle(const std::vector<std::uint8_t>& Frame, const sim::LineSetting& Setting) {
    SeenRequest Seen;
    Seen.Baud = Setting.Baud;
    Seen.Parity = ParityOf(Setting);
    Seen.Address = Frame.empty() ? 0 : Frame[0];
    // Address, function, two bytes of start, two of count and two of CRC make eight.
    Seen.Whole = Frame.size() == 8 && modbus::HasValidCRC(Frame);
    {
        // The lock ends before the writes and waits below, so Seen() is not held up by a delayed
        // answer.
        std::lock_guard Guard(Lock);
        Log.push_back(Seen);
    }
    if (Setup.Echoes) {
        Thread.Write(Frame);
    }
    std::vector<std::uint8_t> Answer;
    // Tested first, so at this speed noise goes out even for a request the device would otherwise
    // answer.
    if (Setup.GarblesAt && Seen.Baud == *Setup.GarblesAt) {
        Answer = {0xFF, 0x00, 0x7E, 0x81, 0x3C, 0x42, 0xE7};
    } else if (Seen.Whole && Seen.Address == Setup.Address && Seen.Baud == Setup.Baud &&
               Seen.Parity == Setup.Parity) {
        Answer =
            Setup.Refuses ? modbus::WithCRC({Setup.Address, 0x83, 0x02}) : Reply(Setup.Address);
    }
    if (Answer.empty()) {
        return;
    }
    if (Setup.DelayMs > 0 && !Thread.Wait(std::chrono::milliseconds(Setup.DelayMs))) {
        return;
    }
    if (!Setup.Paced) {
        Thread.Write(Answer);
        ++Answers;
        return;
    }
    constexpr unsigned Bits = 11;
    // At 9600 baud the eight request bytes of eleven bits take 88 / 9600 s, about 9.2 ms.
    if (!Thread.Wait(modbus::TransmissionTime(Frame.size(), Seen.Baud, Bits)) ||
        !Thread.WritePaced(Answer, Seen.Baud, Bits)) {
        return;
    }
    ++Answers;
}

}  // namespace support

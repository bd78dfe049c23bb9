#pragma once

// A device for scans on the device side of a pseudo-terminal: it answers a status request only
// at its own address, speed and parity, as it reads them from its end of the line at each
// request. A pseudo-terminal carries no speed and no parity bit, but keeps what the program set
// in its settings: the speed, two stop bits (the scan's trial without parity) and odd parity;
// even parity shows as neither.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "sim/device_thread.h"

namespace support {

struct ScanDeviceSetup {
    std::uint8_t Address = 17;
    std::uint32_t Baud = 9600;
    char Parity = 'n';  // n (sent with two stop bits), e or o
    int DelayMs = 0;    // before it answers
    // As on a real line, where the request takes its wire time to arrive and the reply goes out
    // one character at a time (eleven bits each: a parity bit or a second stop bit); a
    // pseudo-terminal hands both over at once.
    bool Paced = false;
    bool Refuses = false;  // answers with exception 02 instead of the registers
    // At this speed, any parity and any address, it answers with bytes that make no frame, as a
    // device at another setting seems to the master.
    std::optional<std::uint32_t> GarblesAt;
    // Behind a half-duplex adapter without echo suppression: every request comes back at once,
    // at any setting, before whatever the device says.
    bool Echoes = false;
};

struct SeenRequest {
    std::uint32_t Baud = 0;
    char Parity = '?';
    std::uint8_t Address = 0;
    bool Whole = false;  // eight bytes with a good CRC
};

class ScanDevice {
public:
    ScanDevice(int DeviceFd, ScanDeviceSetup Setup);
    ~ScanDevice();
    ScanDevice(const ScanDevice&) = delete;
    ScanDevice& operator=(const ScanDevice&) = delete;

    std::vector<SeenRequest> Seen() const;
    std::size_t Requests() const;
    std::size_t Answered() const { return Answers; }

    // The registers it answers with: status 0x55 (every flag active), phases 23.4, 23.5, 23.6.
    static std::vector<std::uint8_t> Reply(std::uint8_t Address);

private:
    void Handle(const std::vector<std::uint8_t>& Frame, const sim::LineSetting& Setting);

    ScanDeviceSetup Setup;
    mutable std::mutex Lock;
    std::vector<SeenRequest> Log;
    std::atomic<std::size_t> Answers{0};
    sim::DeviceThread Thread;  // last: it stops before what it answers with goes
};

}  // namespace support

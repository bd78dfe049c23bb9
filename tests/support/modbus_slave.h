#pragma once

// A real Modbus RTU slave (libmodbus) serving holding registers 0..4 on the device side of a
// pseudo-terminal, in a thread of its own.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

struct _modbus;
struct _modbus_mapping_t;

namespace support {

struct ReceivedRequest {
    std::vector<std::uint8_t> Frame;  // the whole request, address to CRC
    unsigned Speed = 0;               // the line speed (termios B constant) when it came
};

class ModbusSlave {
public:
    // `Mapped` holding registers exist (from 0); a request past them is refused with exception 02.
    ModbusSlave(int DeviceFd, int SlaveId, const std::array<std::uint16_t, 5>& Registers,
                int Mapped = 5);
    ~ModbusSlave();
    ModbusSlave(const ModbusSlave&) = delete;
    ModbusSlave& operator=(const ModbusSlave&) = delete;

    void SetRegisters(const std::array<std::uint16_t, 5>& Registers);
    std::vector<ReceivedRequest> Requests() const;
    std::size_t RequestCount() const;
    std::size_t RepliesSent() const { return Replies; }

private:
    void Serve();
    void FreeLibmodbus();

    int Fd;
    _modbus* Context = nullptr;
    _modbus_mapping_t* Mapping = nullptr;
    int MappedCount = 5;
    mutable std::mutex Lock;
    std::vector<ReceivedRequest> Received;
    std::atomic<std::size_t> Replies{0};
    std::atomic<bool> Stopping{false};
    std::thread Server;
};

}  // namespace support

#include "tests/support/modbus_slave.h"

#include <modbus.h>
#include <termios.h>

#include <cerrno>
#include <stdexcept>

namespace support {

ModbusSlave::ModbusSlave(int DeviceFd, int SlaveId, const std::array<std::uint16_t, 5>& Registers,
                         int Mapped)
    : Fd(DeviceFd), MappedCount(Mapped) {
    // The device name is never opened: the slave works on the descriptor it is given.
    // A constructor that throws runs no destructor: what was taken is given back here.
    Context = modbus_new_rtu("/dev/null", 9600, 'N', 8, 1);
    if (Context == nullptr) {
        throw std::runtime_error("libmodbus: cannot create the slave's context");
    }
    Mapping = modbus_mapping_new(0, 0, MappedCount, 0);
    if (Mapping == nullptr) {
        FreeLibmodbus();
        throw std::runtime_error("libmodbus: cannot map the slave's registers");
    }
    modbus_set_slave(Context, SlaveId);
    modbus_set_socket(Context, Fd);
    // Wake up now and then to see whether the test is over.
    modbus_set_indication_timeout(Context, 0, 50000);
    SetRegisters(Registers);
    try {
        Server = std::thread([this] { Serve(); });
    } catch (...) {
        FreeLibmodbus();
        throw;
    }
}

ModbusSlave::~ModbusSlave() {
    Stopping = true;
    Server.join();
    FreeLibmodbus();
}

void ModbusSlave::FreeLibmodbus() {
    if (Context != nullptr) {
        modbus_set_socket(Context, -1);  // the descriptor belongs to the pseudo-terminal
        modbus_free(Context);
    }
    if (Mapping != nullptr) {
        modbus_mapping_free(Mapping);
    }
}

void ModbusSlave::SetRegisters(const std::array<std::uint16_t, 5>& Registers) {
    std::lock_guard Guard(Lock);
    for (std::size_t Index = 0; Index < Registers.size() && int(Index) < MappedCount; ++Index) {
        Mapping->tab_registers[Index] = Registers[Index];
    }
}

std::vector<ReceivedRequest> ModbusSlave::Requests() const {
    std::lock_guard Guard(Lock);
    return Received;
}

std::size_t ModbusSlave::RequestCount() const {
    std::lock_guard Guard(Lock);
    return Received.size();
}

void ModbusSlave::Serve() {
    std::uint8_t Query[MODBUS_RTU_MAX_ADU_LENGTH];
    while (!Stopping) {
        const int Length = modbus_receive(Context, Query);
        if (Length <= 0) {
            continue;  // timeout, another slave's request, or a bad CRC: a slave stays silent
        }
        termios Line{};
        tcgetattr(Fd, &Line);
        std::lock_guard Guard(Lock);
        Received.push_back({std::vector<std::uint8_t>(Query, Query + Length),
                            static_cast<unsigned>(cfgetospeed(&Line))});
        if (modbus_reply(Context, Query, Length, Mapping) > 0) {
            ++Replies;
        }
    }
}

}  // namespace support

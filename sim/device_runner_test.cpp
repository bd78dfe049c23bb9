#include "sim/device_runner.h"

#include <gtest/gtest.h>
#include <modbus.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace sim {
namespace {

// libmodbus as the master, on the other end of a pseudo-terminal from the running device.
class DeviceOnALine : public testing::Test {
protected:
    void SetUp() override {
        char Name[256] = {};
        termios Raw{};
        cfmakeraw(&Raw);
        ASSERT_EQ(::openpty(&Master, &Keeper, Name, &Raw, nullptr), 0);
        Runner = std::make_unique<DeviceRunner>(Master, SimulatedDevice(1));
        Client = modbus_new_rtu(Name, 9600, 'N', 8, 1);
        ASSERT_NE(Client, nullptr);
        ASSERT_EQ(modbus_connect(Client), 0) << modbus_strerror(errno);
        modbus_set_response_timeout(Client, 1, 0);
    }
    void TearDown() override {
        if (Client) {
            modbus_close(Client);
            modbus_free(Client);
        }
        Runner.reset();
        ::close(Master);
        ::close(Keeper);
    }

    int Master = -1, Keeper = -1;
    std::unique_ptr<DeviceRunner> Runner;
    modbus_t* Client = nullptr;
};

TEST_F(DeviceOnALine, ServesAStandardMaster) {
    modbus_set_slave(Client, 1);
    std::uint16_t Registers[5] = {};
    ASSERT_EQ(modbus_read_registers(Client, 0, 5, Registers), 5) << modbus_strerror(errno);
    EXPECT_GT(Registers[1], 0);
    EXPECT_EQ(Registers[4], std::max({Registers[1], Registers[2], Registers[3]}));

    EXPECT_EQ(modbus_read_registers(Client, 4, 2, Registers), -1);
    EXPECT_EQ(errno, EMBXILADD);
    EXPECT_EQ(modbus_write_register(Client, 0, 1), -1);
    EXPECT_EQ(errno, EMBXILFUN);

    modbus_set_slave(Client, 2);
    modbus_set_response_timeout(Client, 0, 200000);
    EXPECT_EQ(modbus_read_registers(Client, 0, 5, Registers), -1);
    EXPECT_EQ(errno, ETIMEDOUT);

    EXPECT_EQ(Runner->FramesReceived(), 4u);
    EXPECT_EQ(Runner->RepliesSent(), 3u);
}

}  // namespace
}  // namespace sim

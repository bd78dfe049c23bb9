/*
 * Drives a DeviceRunner with libmodbus as the master, both on one pseudo-terminal, once for each
 * pairing of reply timing and speed. SetUp opens the terminal, starts the runner on its master
 * side and connects the client to the other side by name. Every test gets a new runner, so the
 * frame and reply counts start from zero.
 */
#include "sim/device_runner.h"

#include <gtest/gtest.h>
#include <modbus.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

namespace sim {
namespace {

struct Line {
    ReplyTiming Timing;
    int Baud;
};

const char* NameOf(ReplyTiming Timing) {
    return Timing == ReplyTiming::AtOnce ? "AtOnce" : "AsOnTheLine";
}

// GoogleTest finds this by argument type and uses it to print the parameter in its messages.
void PrintTo(const Line& Line, std::ostream* Out) {
    *Out << NameOf(Line.Timing) << " at " << Line.Baud;
}

// libmodbus as the master, on the other end of a pseudo-terminal from the running device.
class DeviceOnALine : public testing::TestWithParam<Line> {
protected:
    void SetUp() override {
        termios Raw{};
        // Raw mode keeps the terminal from echoing, translating or line-buffering the binary
        // frames.
        cfmakeraw(&Raw);
        ASSERT_EQ(::openpty(&Master, &Keeper, Name, &Raw, nullptr), 0);
        Runner = std::make_unique<DeviceRunner>(Master, SimulatedDevice(1), GetParam().Timing);
        Connect(GetParam().Baud);
    }
    void TearDown() override {
        Disconnect();
        // The runner's thread uses Master, so it has to be joined before the descriptor is closed.
        Runner.reset();
        ::close(Master);
        ::close(Keeper);
    }

    void Connect(int Baud) {
        Client = modbus_new_rtu(Name, Baud, 'N', 8, 1);
        ASSERT_NE(Client, nullptr);
        ASSERT_EQ(modbus_connect(Client), 0) << modbus_strerror(errno);
        modbus_set_response_timeout(Client, 1, 0);
        modbus_set_slave(Client, 1);
    }
    void Disconnect() {
        if (Client) {
            modbus_close(Client);
            modbus_free(Client);
            Client = nullptr;
        }
    }

    char Name[256] = {};
    // Keeper holds the far side open while a test reconnects; on Linux, reads on Master fail with
    // EIO once nobody has that side open.
    int Master = -1, Keeper = -1;
    std::unique_ptr<DeviceRunner> Runner;
    modbus_t* Client = nullptr;
};

TEST_P(DeviceOnALine, ServesAStandardMaster) {
    std::uint16_t Registers[5] = {};
    ASSERT_EQ(modbus_read_registers(Client, 0, 5, Registers), 5) << modbus_strerror(errno);
    EXPECT_GT(Registers[1], 0);
    EXPECT_EQ(Registers[4], std::max({Registers[1], Registers[2], Registers[3]}));

    // Registers 4 and 5 are asked for and the last is 4, so exception 2 comes back, which
    // libmodbus reports as EMBXILADD.
    EXPECT_EQ(modbus_read_registers(Client, 4, 2, Registers), -1);
    EXPECT_EQ(errno, EMBXILADD);
    EXPECT_EQ(modbus_write_register(Client, 0, 1), -1);
    EXPECT_EQ(errno, EMBXILFUN);

    modbus_set_slave(Client, 2);
    // Silence is the expected result here, so a 200 ms limit shortens the wait.
    modbus_set_response_timeout(Client, 0, 200000);
    EXPECT_EQ(modbus_read_registers(Client, 0, 5, Registers), -1);
    EXPECT_EQ(errno, ETIMEDOUT);

    // The request to slave 2 counts as a frame but gets no reply.
    EXPECT_EQ(Runner->FramesReceived(), 4u);
    EXPECT_EQ(Runner->RepliesSent(), 3u);
}

// The device times its frames by the speed the program chose, read afresh for every frame: a
// window that switches from 4800 to 9600 between two sends is answered at each.
TEST_P(DeviceOnALine, FollowsTheSpeedTheProgramSets) {
    EXPECT_EQ(Runner->LastFrameBaud(), 0u);
    std::uint16_t Registers[5] = {};
    for (const int Baud : {GetParam().Baud, 4800, 9600, 4800}) {
        Disconnect();
        Connect(Baud);
        ASSERT_EQ(modbus_read_registers(Client, 0, 5, Registers), 5) << modbus_strerror(errno);
        EXPECT_EQ(Runner->LastFrameBaud(), static_cast<std::uint32_t>(Baud));
    }
    // Counted before the reply goes out; the count of replies may still trail the last byte.
    EXPECT_EQ(Runner->FramesReceived(), 4u);
}

INSTANTIATE_TEST_SUITE_P(
    , DeviceOnALine,
    testing::Values(Line{ReplyTiming::AsOnTheLine, 4800}, Line{ReplyTiming::AsOnTheLine, 9600},
                    Line{ReplyTiming::AtOnce, 9600}),
    [](const testing::TestParamInfo<Line>& Info) {
        // Test names may not hold spaces, so PrintTo's wording will not do here; this gives names
        // such as AsOnTheLine4800.
        return std::string(Info.param.Timing == ReplyTiming::AtOnce ? "AtOnce" : "AsOnTheLine") +
               std::to_string(Info.param.Baud);
    });

}  // namespace
}  // namespace sim

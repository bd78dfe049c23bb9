/*
 * Tests the device directly, with no line or thread: requests go to HandleFrame as bytes, and time
 * moves only through Advance. The cases cover silence, a full reply, the exceptions and a long run
 * in which the readings must stay in bounds while the flags change.
 */
#include "sim/simulated_device.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "modbus/reply_check.h"

namespace sim {
namespace {

using modbus::HasValidCRC;
using modbus::WithCRC;

TEST(SimulatedDevice, StaysSilentWhereASlaveMust) {
    SimulatedDevice Device(1);
    std::vector<std::uint8_t> BadCRC = WithCRC({1, 3, 0, 0, 0, 5});
    // Flipping every bit of one CRC byte is certain to break the match, while the rest of the
    // request stays valid.
    BadCRC.back() ^= 0xFF;
    EXPECT_TRUE(Device.HandleFrame(BadCRC).empty());
    EXPECT_TRUE(Device.HandleFrame(WithCRC({2, 3, 0, 0, 0, 5})).empty());
    EXPECT_TRUE(Device.HandleFrame(WithCRC({0, 3, 0, 0, 0, 5})).empty());  // broadcast
    EXPECT_TRUE(Device.HandleFrame(std::vector<std::uint8_t>{1, 3}).empty());
    EXPECT_TRUE(Device.HandleFrame({}).empty());
}

TEST(SimulatedDevice, AnswersTheStatusRequest) {
    SimulatedDevice Device(1);
    // 30 s is the peak of the load cycle. Each temperature is then well over 255, so both of its
    // bytes carry data and a swapped byte order would show.
    Device.Advance(30);
    const std::vector<std::uint8_t> Reply = Device.HandleFrame(WithCRC({1, 3, 0, 0, 0, 5}));
    ASSERT_EQ(Reply.size(), 15u);
    EXPECT_TRUE(HasValidCRC(Reply));
    EXPECT_EQ(Reply[0], 1);
    EXPECT_EQ(Reply[1], 3);
    EXPECT_EQ(Reply[2], 10);
    // HandleFrame lets no time pass, so these are the same values the reply was built from.
    const auto Registers = Device.Registers();
    for (std::size_t Index = 0; Index < RegisterCount; ++Index) {
        EXPECT_EQ(Reply[3 + 2 * Index] * 256 + Reply[4 + 2 * Index], Registers[Index]);
    }
}

TEST(SimulatedDevice, ExceptionsForWhatItDoesNotHave) {
    SimulatedDevice Device(7);
    struct Case {
        std::vector<std::uint8_t> Request;
        std::uint8_t Function, Code;
    };
    // Starting at 3 for 3 registers gives 6, over the 5 there are, hence code 2. The count of 126
    // would overrun too, but the count is checked first, hence code 3.
    for (const Case& Case : {Case{{7, 4, 0, 0, 0, 5}, 0x84, 1},       // input registers
                             Case{{7, 6, 0, 1, 0, 9}, 0x86, 1},       // write one register
                             Case{{7, 3, 0, 3, 0, 3}, 0x83, 2},       // past register 4
                             Case{{7, 3, 0, 5, 0, 1}, 0x83, 2},       // register 5
                             Case{{7, 3, 0, 0, 0, 0}, 0x83, 3},       // no register at all
                             Case{{7, 3, 0, 0, 0, 126}, 0x83, 3}}) {  // more than a frame holds
        const std::vector<std::uint8_t> Reply = Device.HandleFrame(WithCRC(Case.Request));
        ASSERT_EQ(Reply.size(), 5u);
        EXPECT_TRUE(HasValidCRC(Reply));
        EXPECT_EQ(Reply[1], Case.Function);
        EXPECT_EQ(Reply[2], Case.Code);
    }
    // Registers 1 to 4 end exactly on the last one: 1 + 4 is 5, which is still allowed.
    const std::vector<std::uint8_t> Part = Device.HandleFrame(WithCRC({7, 3, 0, 1, 0, 4}));
    EXPECT_EQ(Part.size(), 3u + 8u + 2u);
}

TEST(SimulatedDevice, ReadingsDriftAndEveryFlagComesAndGoes) {
    // The seed fixes the generator, but the standard leaves the distributions' algorithms to the
    // library, so exact readings may differ between libraries. The checks below use relations and
    // bounds instead.
    SimulatedDevice Device(1, 42);
    std::array<bool, 4> SeenOn{}, SeenOff{};
    const std::uint16_t Bits[4] = {modbus::DeviceBit(modbus::StatusFlag::Fan),
                                   modbus::DeviceBit(modbus::StatusFlag::OverTemp),
                                   modbus::DeviceBit(modbus::StatusFlag::Fault),
                                   modbus::DeviceBit(modbus::StatusFlag::Trip)};
    std::uint16_t Lowest = 65535, Highest = 0;
    // Ten minutes of polling every 500 ms.
    for (int Tick = 0; Tick < 1200; ++Tick) {
        // 1200 steps of half a second make 600 s, five full load cycles.
        Device.Advance(0.5);
        const auto Registers = Device.Registers();
        const std::uint16_t Max = std::max({Registers[1], Registers[2], Registers[3]});
        ASSERT_EQ(Registers[4], Max);
        // Fan and over-temperature follow from the current maximum alone. Fault and trip depend on
        // what came before, so for them the test asks only that both states turn up.
        ASSERT_EQ(bool(Registers[0] & Bits[0]), Max > FanOnAbove);
        ASSERT_EQ(bool(Registers[0] & Bits[1]), Max > OverTempAbove);
        for (std::size_t Flag = 0; Flag < 4; ++Flag) {
            (Registers[0] & Bits[Flag] ? SeenOn : SeenOff)[Flag] = true;
        }
        Lowest = std::min({Lowest, Registers[1], Registers[2], Registers[3]});
        Highest = std::max(Highest, Max);
    }
    for (std::size_t Flag = 0; Flag < 4; ++Flag) {
        EXPECT_TRUE(SeenOn[Flag]) << "flag " << Flag;
        EXPECT_TRUE(SeenOff[Flag]) << "flag " << Flag;
    }
    // Load bottoms out at 550 and drift takes off 40 at most, giving 510; the top is 1000 + 12 +
    // 40, or 1052.
    EXPECT_GT(Lowest, 400);    // above 40 degrees
    EXPECT_LT(Highest, 1200);  // below 120 degrees
}

}  // namespace
}  // namespace sim

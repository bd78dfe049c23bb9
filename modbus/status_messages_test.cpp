/*
 * Checks the request frames, the decoding and logging of replies, the flag bits and the tenths
 * format against fixed expected values. Request frames and status bytes are tabled as
 * parameterised suites, while the rest are single tests. Most reply tests start from TypicalReply
 * or from fifteen zero bytes and change only the bytes they are about, so a failure points at one
 * field. One closing group ties DeviceBit, the decoder and FlagMask together, so that the three
 * cannot drift apart unnoticed.
 */
#include "modbus/status_messages.h"

#include <gtest/gtest.h>

#include <vector>

namespace modbus {
namespace {

// The expected frame is written out in full, CRC included, so the test does not depend on the CRC
// code it checks.
struct FrameCase {
    std::uint8_t Address;
    RequestFrame Frame;
};

class StatusRequestFrames : public testing::TestWithParam<FrameCase> {};

TEST_P(StatusRequestFrames, MatchReferenceFrame) {
    CRCRegister Register;
    EXPECT_EQ(BuildStatusRequest(GetParam().Address, Register), GetParam().Frame);
    // The register must be left holding the frame's CRC, with the low byte matching the one sent
    // first.
    EXPECT_EQ(Register.CRCLo, GetParam().Frame[6]);
    EXPECT_EQ(Register.CRCHi, GetParam().Frame[7]);
}

// Addresses 1 and 255 are the ends of the allowed range. For address 1 the last two bytes 0x85,
// 0xC9 mean a low half of 0x85 and a high half of 0xC9.
INSTANTIATE_TEST_SUITE_P(
    ReferenceFrames, StatusRequestFrames,
    testing::Values(FrameCase{1, {0x01, 0x03, 0x00, 0x00, 0x00, 0x05, 0x85, 0xC9}},
                    FrameCase{2, {0x02, 0x03, 0x00, 0x00, 0x00, 0x05, 0x85, 0xFA}},
                    FrameCase{100, {0x64, 0x03, 0x00, 0x00, 0x00, 0x05, 0x8C, 0x3C}},
                    FrameCase{255, {0xFF, 0x03, 0x00, 0x00, 0x00, 0x05, 0x90, 0x17}}));

// The second build starts from arbitrary register contents and the third from the CRC the second
// left behind. Both must equal the first, which fails if the reset in BuildStatusRequest is lost.
TEST(StatusRequest, SameFrameWhateverTheRegisterHeld) {
    CRCRegister Register;
    const RequestFrame First = BuildStatusRequest(1, Register);
    Register.CRCHi = 0x12;
    Register.CRCLo = 0x34;
    EXPECT_EQ(BuildStatusRequest(1, Register), First);
    EXPECT_EQ(BuildStatusRequest(1, Register), First);
}

// Address 1, function 3, byte count 10, then five registers of two bytes: status 0 85, phases 234,
// 235 and 236, maximum 236. The last two bytes are the CRC. Tests that need other bytes change a
// copy.
const std::vector<std::uint8_t> TypicalReply = {1,   3, 10,  0, 85,  0,  234, 0,
                                                235, 0, 236, 0, 236, 72, 68};

TEST(StatusReply, TypicalReplyLogsAndDecodes) {
    EXPECT_EQ(FormatReplyLog(TypicalReply), "1 3 10 0 85 0 234 0 235 0 236 0 236 72 68 ");
    const auto Reply = DecodeStatusReply(TypicalReply);
    ASSERT_TRUE(Reply);
    EXPECT_EQ(Reply->PhaseA, 234);
    EXPECT_EQ(Reply->PhaseB, 235);
    EXPECT_EQ(Reply->PhaseC, 236);
    EXPECT_EQ(Reply->MaxReading, 236);
    EXPECT_EQ(Reply->StatusByte, 85);
    // 85 is 64 + 16 + 4 + 1, the low bit of each pair.
    EXPECT_TRUE(Reply->Trip && Reply->Fault && Reply->OverTemp && Reply->FanRunning);
}

TEST(StatusReply, ReadingsAreHighByteFirst) {
    std::vector<std::uint8_t> Bytes(15, 0);
    // Bytes 5 and 6 are phase A, 11 and 12 the maximum. Unequal halves expose a swapped byte
    // order, and 0xFFFF shows that the largest word fits.
    Bytes[5] = 0x12, Bytes[6] = 0x34, Bytes[11] = 0xFF, Bytes[12] = 0xFF;
    const auto Reply = DecodeStatusReply(Bytes);
    ASSERT_TRUE(Reply);
    EXPECT_EQ(Reply->PhaseA, 0x1234);
    EXPECT_EQ(Reply->MaxReading, 65535);
}

// RegisterHigh goes to byte 3 and Status to byte 4, the two halves of the first register.
struct FlagCase {
    std::uint8_t RegisterHigh;
    std::uint8_t Status;
    bool Trip, Fault, OverTemp, FanRunning;
};

class StatusFlagBits : public testing::TestWithParam<FlagCase> {};

TEST_P(StatusFlagBits, TakeTwoBitsEach) {
    const FlagCase& Case = GetParam();
    std::vector<std::uint8_t> Bytes(15, 0);
    Bytes[3] = Case.RegisterHigh;
    Bytes[4] = Case.Status;
    const auto Reply = DecodeStatusReply(Bytes);
    // Stops the test here when nothing was decoded, since reading through an empty optional is
    // undefined.
    ASSERT_TRUE(Reply);
    EXPECT_EQ(Reply->Trip, Case.Trip);
    EXPECT_EQ(Reply->Fault, Case.Fault);
    EXPECT_EQ(Reply->OverTemp, Case.OverTemp);
    EXPECT_EQ(Reply->FanRunning, Case.FanRunning);
}

// The rows try the bits of a pair singly, as with 64 and 128 for trip, or together, as with 3 for
// the fan. 63 sets every bit below the trip pair, so trip must stay off while the other three come
// on.
INSTANTIATE_TEST_SUITE_P(StatusBytes, StatusFlagBits,
                         testing::Values(FlagCase{0, 64, true, false, false, false},
                                         FlagCase{0, 128, true, false, false, false},
                                         FlagCase{0, 63, false, true, true, true},
                                         FlagCase{0, 16, false, true, false, false},
                                         FlagCase{0, 32, false, true, false, false},
                                         FlagCase{0, 4, false, false, true, false},
                                         FlagCase{0, 8, false, false, true, false},
                                         FlagCase{0, 3, false, false, false, true},
                                         FlagCase{0, 1, false, false, false, true},
                                         FlagCase{0, 0, false, false, false, false},
                                         // Register 0's high byte never reaches a flag.
                                         FlagCase{0xFF, 0, false, false, false, false},
                                         FlagCase{0xFF, 16, false, true, false, false}));

// One byte under StatusReplyLength is the largest read that must be refused; the log still shows
// it whole.
TEST(StatusReply, FourteenBytesAreLoggedButNotDecoded) {
    const std::vector<std::uint8_t> Short(TypicalReply.begin(), TypicalReply.end() - 1);
    EXPECT_FALSE(DecodeStatusReply(Short));
    EXPECT_EQ(FormatReplyLog(Short), "1 3 10 0 85 0 234 0 235 0 236 0 236 72 ");
    EXPECT_EQ(FormatReplyLog({}), "");
}

TEST(StatusReply, LongReadsAreLoggedWholeAndDecodedFromTheFirstReply) {
    std::vector<std::uint8_t> Doubled = TypicalReply;
    std::vector<std::uint8_t> Second(15, 0);  // a reply with every reading and flag off
    Doubled.insert(Doubled.end(), Second.begin(), Second.end());
    EXPECT_EQ(FormatReplyLog(Doubled),
              FormatReplyLog(TypicalReply) + "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ");
    // Had the second reply been decoded, the readings would be 0 instead of 234, 235 and 236.
    EXPECT_EQ(DecodeStatusReply(Doubled), DecodeStatusReply(TypicalReply));

    std::vector<std::uint8_t> Flood(300);
    std::string Expected;
    for (std::size_t Index = 0; Index < Flood.size(); ++Index) {
        // The cast wraps at 256, so byte 256 is 0 again; the expected text follows with Index %
        // 256.
        Flood[Index] = static_cast<std::uint8_t>(Index);
        Expected += std::to_string(Index % 256) + " ";
    }
    EXPECT_EQ(FormatReplyLog(Flood), Expected);
    // Bytes 5 and 6 hold their own indexes, which gives 1286.
    EXPECT_EQ(DecodeStatusReply(Flood)->PhaseA, 5 * 256 + 6);
}

TEST(StatusReply, ForeignOrCorruptRepliesDecodeAllTheSame) {
    std::vector<std::uint8_t> Foreign = TypicalReply;
    // Address, function, byte count and CRC are all altered, but bytes 3 to 12, which carry the
    // values, stay as they were.
    Foreign[0] = 9, Foreign[1] = 4, Foreign[2] = 99, Foreign[13] = 0, Foreign[14] = 0;
    const auto Reply = DecodeStatusReply(Foreign);
    ASSERT_TRUE(Reply);
    EXPECT_EQ(Reply->PhaseA, 234);
}

TEST(FormatReading, TenthsWithTheGivenSeparator) {
    struct Case {
        std::uint16_t Raw;
        const char* Point;
        const char* Comma;
    };
    // 5 needs its leading zero, 230 and 0 lose their tenth along with the separator, and 65535 is
    // the largest raw value.
    for (const Case& Case :
         {Case{234, "23.4", "23,4"}, Case{230, "23", "23"}, Case{5, "0.5", "0,5"},
          Case{0, "0", "0"}, Case{65535, "6553.5", "6553,5"}}) {
        EXPECT_EQ(FormatReading(Case.Raw, "."), Case.Point);
        EXPECT_EQ(FormatReading(Case.Raw, ","), Case.Comma);
    }
}

// The bit a device sets for a flag is read back as that flag alone, and packed at its own mask:
// the simulated device, the decoder and the chart's samples speak of the same flags.
TEST(StatusFlagBits, EachFlagsDeviceBitDecodesToThatFlagAlone) {
    for (const StatusFlag Flag : StatusFlags) {
        std::vector<std::uint8_t> Bytes(15, 0);
        Bytes[4] = DeviceBit(Flag);
        const auto Reply = DecodeStatusReply(Bytes);
        ASSERT_TRUE(Reply);
        // Checking every flag against every device bit also catches a bit that spills into a
        // neighbouring flag.
        for (const StatusFlag Other : StatusFlags) {
            EXPECT_EQ(IsSet(*Reply, Other), Other == Flag) << int(Flag) << " " << int(Other);
        }
        EXPECT_EQ(PackFlags(*Reply), FlagMask(Flag));
    }
    StatusReply All;
    All.Trip = All.Fault = All.OverTemp = All.FanRunning = true;
    // The four masks 1, 2, 4 and 8 add up to 15.
    EXPECT_EQ(PackFlags(All), 0x0F);
}

TEST(FormatTenths, KeepsItsDigitInAColumn) {
    EXPECT_EQ(FormatTenths(230, ".", TenthsDigit::Always), "23.0");
    EXPECT_EQ(FormatTenths(234, ",", TenthsDigit::Always), "23,4");
    EXPECT_EQ(FormatTenths(5, ".", TenthsDigit::Always), "0.5");
    EXPECT_EQ(FormatTenths(65535, ".", TenthsDigit::Always), "6553.5");
    // FormatReading must stay the same as the WhenNotZero form.
    EXPECT_EQ(FormatTenths(230, ".", TenthsDigit::WhenNotZero), FormatReading(230, "."));
}

}  // namespace
}  // namespace modbus

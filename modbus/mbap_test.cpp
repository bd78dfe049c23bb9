/*
 * Checks the conversion between serial and Modbus TCP frames against one request and one reply
 * written out in both forms, then the splitting of received bytes into frames. The splitting cases
 * cover incomplete input, impossible lengths and bytes left over after a frame.
 */
#include "modbus/mbap.h"

#include <gtest/gtest.h>

#include "modbus/reply_check.h"

namespace modbus {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The status request to address 1 and its reply, on a serial line and in Modbus TCP.
const Bytes RtuRequest = {1, 3, 0, 0, 0, 5, 0x85, 0xC9};
// The length 6 covers the unit id and the five PDU bytes; the serial CRC has no counterpart here.
const Bytes TcpRequest = {0x12, 0x34, 0, 0, 0, 6, 1, 3, 0, 0, 0, 5};
const Bytes RtuReply = {1, 3, 10, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236, 72, 68};
// Here the length is 13: the unit id, the function code, the byte count and ten data bytes.
const Bytes TcpReply = {0x12, 0x34, 0, 0, 0, 13, 1, 3, 10, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236};

TEST(Mbap, ARequestIsThePduBehindTheHeader) {
    const std::optional<MbapFrame> Frame = MbapFromRtu(RtuRequest, 0x1234);
    ASSERT_TRUE(Frame);
    EXPECT_EQ(Frame->Unit, 1);
    EXPECT_EQ(EncodeMbap(*Frame), TcpRequest);
    EXPECT_FALSE(MbapFromRtu(Bytes{1, 3, 0}, 1));  // no frame: shorter than address, function, CRC
}

TEST(Mbap, AReplyReadsBackAsTheSerialFrame) {
    const MbapSplit Split = SplitMbap(TcpReply);
    ASSERT_EQ(Split.What, MbapSplit::Kind::Frame);
    EXPECT_EQ(Split.Consumed, TcpReply.size());
    EXPECT_EQ(Split.Frame.Transaction, 0x1234);
    EXPECT_EQ(Split.Frame.Protocol, 0);
    // The last two bytes of RtuReply, 72 and 68, are absent from the TCP reply, so this also
    // checks the computed CRC.
    EXPECT_EQ(RtuFromMbap(Split.Frame), RtuReply);
    EXPECT_TRUE(HasValidCRC(RtuFromMbap(Split.Frame)));
}

struct SplitCase {
    const char* Name;
    Bytes Received;
    MbapSplit::Kind What;
    std::size_t Consumed;
};

class MbapSplitting : public testing::TestWithParam<SplitCase> {};

TEST_P(MbapSplitting, TakesOneFrameAtATime) {
    const SplitCase& Case = GetParam();
    const MbapSplit Split = SplitMbap(Case.Received);
    EXPECT_EQ(Split.What, Case.What);
    // Stays 0 unless a whole frame was found, so incomplete or impossible input takes nothing.
    EXPECT_EQ(Split.Consumed, Case.Consumed);
}

// First is taken by value, so appending to it leaves the shared TcpReply unchanged.
Bytes Joined(Bytes First, const Bytes& Second) {
    First.insert(First.end(), Second.begin(), Second.end());
    return First;
}

// With two replies together only the first 19 bytes are consumed. The length bytes 1, 0 mean 256,
// above the limit of 254, while exactly 254 is accepted and makes 6 + 254 = 260 bytes. Lengths 0
// and 1 fail because a unit id and a function code need at least 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, MbapSplitting,
    testing::Values(
        SplitCase{"Nothing", {}, MbapSplit::Kind::NeedMore, 0},
        SplitCase{"HalfAHeader", Bytes(TcpReply.begin(), TcpReply.begin() + 4),
                  MbapSplit::Kind::NeedMore, 0},
        SplitCase{"TheHeaderAlone", Bytes(TcpReply.begin(), TcpReply.begin() + 7),
                  MbapSplit::Kind::NeedMore, 0},
        SplitCase{"AllButTheLastByte", Bytes(TcpReply.begin(), TcpReply.end() - 1),
                  MbapSplit::Kind::NeedMore, 0},
        SplitCase{"TwoRepliesTogether", Joined(TcpReply, TcpReply), MbapSplit::Kind::Frame,
                  TcpReply.size()},
        SplitCase{"AnExceptionReply", {0, 7, 0, 0, 0, 3, 1, 0x83, 2}, MbapSplit::Kind::Frame, 9},
        SplitCase{"ALengthOfNothing", {0, 7, 0, 0, 0, 0, 1, 3}, MbapSplit::Kind::BadLength, 0},
        SplitCase{"ALengthOfTheUnitAlone", {0, 7, 0, 0, 0, 1, 1, 3}, MbapSplit::Kind::BadLength, 0},
        SplitCase{"ALengthPastAnyPdu", {0, 7, 0, 0, 1, 0, 1, 3}, MbapSplit::Kind::BadLength, 0},
        SplitCase{"TheLongestFrame", Joined({0, 7, 0, 0, 0, 254}, Bytes(254, 1)),
                  MbapSplit::Kind::Frame, 260}),
    [](const testing::TestParamInfo<SplitCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace modbus

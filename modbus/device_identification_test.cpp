/*
 * Checks the request bytes, the decoded objects and the way faulty replies are told apart. Frames
 * are put together from byte lists and encoded objects, and WithCRC completes them. The
 * parameterised cases pass each frame to both the decoder and the length prediction, because the
 * two may rightly disagree: a reply with a bad CRC is malformed, yet its length is known.
 */
#include "modbus/device_identification.h"

#include <gtest/gtest.h>

#include "modbus/reply_check.h"

namespace modbus {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Glues the parts together first, so that one CRC can then cover the whole frame.
Bytes Joined(std::initializer_list<Bytes> Parts) {
    Bytes All;
    for (const Bytes& Part : Parts) {
        All.insert(All.end(), Part.begin(), Part.end());
    }
    return All;
}

// Encodes one object as it stands in a reply: Object(0, "Acme") gives 0, 4 and the four letters.
// The length goes into a single byte, so Value must not exceed 255 characters.
Bytes Object(std::uint8_t Id, const std::string& Value) {
    Bytes Out(Value.size() + 2);
    Out[0] = Id;
    Out[1] = static_cast<std::uint8_t>(Value.size());
    for (std::size_t At = 0; At < Value.size(); ++At) {
        Out[At + 2] = static_cast<std::uint8_t>(Value[At]);
    }
    return Out;
}

// The basic objects of a device, as pymodbus answers for "Acme", "TTC-300", "1.2".
const Bytes BasicReply = WithCRC(Joined({{1, 0x2B, 0x0E, 1, 0x83, 0, 0, 3},
                                         Object(0, "Acme"),
                                         Object(1, "TTC-300"),
                                         Object(2, "1.2")}));

TEST(DeviceIdentification, TheRequest) {
    // Without a third argument the request starts from object 0, the last byte before the CRC.
    EXPECT_EQ(BuildDeviceIdRequest(1, DeviceIdCategory::Basic), WithCRC({1, 0x2B, 0x0E, 1, 0}));
    EXPECT_EQ(BuildDeviceIdRequest(247, DeviceIdCategory::Regular, 3),
              WithCRC({247, 0x2B, 0x0E, 2, 3}));
}

TEST(DeviceIdentification, TheBasicObjects) {
    const DeviceIdReply Reply = DecodeDeviceIdReply(BasicReply, 1);
    ASSERT_EQ(Reply.What, DeviceIdReply::Kind::Objects);
    EXPECT_EQ(Reply.Conformity, 0x83);
    // Masking 0x83 with 0x7F drops the individual access bit and leaves 3, which is at least the
    // regular level 2.
    EXPECT_TRUE(GivesRegularObjects(Reply.Conformity));
    EXPECT_FALSE(Reply.MoreFollows);
    EXPECT_EQ(Reply.Objects.at(0), "Acme");
    EXPECT_EQ(Reply.Objects.at(1), "TTC-300");
    EXPECT_EQ(Reply.Objects.at(2), "1.2");
}

TEST(DeviceIdentification, MoreFollows) {
    const DeviceIdReply Reply = DecodeDeviceIdReply(
        WithCRC(Joined({{1, 0x2B, 0x0E, 2, 0x02, 0xFF, 5, 1}, Object(4, "Controller")})), 1);
    ASSERT_EQ(Reply.What, DeviceIdReply::Kind::Objects);
    EXPECT_TRUE(Reply.MoreFollows);
    EXPECT_EQ(Reply.NextObject, 5);
    EXPECT_EQ(Reply.Objects.at(4), "Controller");
}

struct ReplyCase {
    // Used as the suffix of the test's name, so it must be unique among the cases and hold only
    // letters, digits or underscores.
    const char* Name;
    Bytes Frame;
    DeviceIdReply::Kind What;
    std::uint8_t Exception;
    std::optional<std::size_t> Length;  // what the first bytes tell
};

class DeviceIdReplies : public testing::TestWithParam<ReplyCase> {};

TEST_P(DeviceIdReplies, AreToldApart) {
    const ReplyCase& Case = GetParam();
    const DeviceIdReply Reply = DecodeDeviceIdReply(Case.Frame, 1);
    EXPECT_EQ(Reply.What, Case.What);
    EXPECT_EQ(Reply.Exception, Case.Exception);
    // The prediction does not check the CRC or that the values are in, so it can give a length for
    // a frame the decoder rejects.
    EXPECT_EQ(DeviceIdReplyLength(Case.Frame, 1), Case.Length);
}

// Works on its own copy, so the shared BasicReply stays intact. Flipping all bits of the last byte
// is sure to break the CRC; Frame must not be empty.
Bytes WithBadCRC(Bytes Frame) {
    Frame.back() ^= 0xFF;
    return Frame;
}

// In AnObjectPastTheEnd the object claims 40 bytes but brings one: the prediction is 8 + 42 + 2 =
// 52 while the frame has only 13 bytes, so decoding fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceIdReplies,
    testing::Values(
        ReplyCase{"Objects", BasicReply, DeviceIdReply::Kind::Objects, 0, BasicReply.size()},
        ReplyCase{"NotSupported", WithCRC({1, 0xAB, 1}), DeviceIdReply::Kind::Exception, 1, 5},
        ReplyCase{"IllegalDataAddress", WithCRC({1, 0xAB, 2}), DeviceIdReply::Kind::Exception, 2,
                  5},
        ReplyCase{"BadCRC", WithBadCRC(BasicReply), DeviceIdReply::Kind::Malformed, 0,
                  BasicReply.size()},
        ReplyCase{"AnotherAddress", WithCRC(Joined({{2, 0x2B, 0x0E, 1, 1, 0, 0, 0}})),
                  DeviceIdReply::Kind::Malformed, 0, std::nullopt},
        ReplyCase{"AnotherMei", WithCRC({1, 0x2B, 0x0D, 1, 1, 0, 0, 0}),
                  DeviceIdReply::Kind::Malformed, 0, std::nullopt},
        ReplyCase{"AnObjectPastTheEnd",
                  WithCRC(Joined({{1, 0x2B, 0x0E, 1, 1, 0, 0, 1}, {0, 40, 'A'}})),
                  DeviceIdReply::Kind::Malformed, 0, 8 + 42 + 2},
        ReplyCase{
            "TheHeaderAlone", {1, 0x2B, 0x0E, 1}, DeviceIdReply::Kind::Malformed, 0, std::nullopt},
        ReplyCase{"AStatusReply", WithCRC({1, 3, 2, 0, 85}), DeviceIdReply::Kind::Malformed, 0,
                  std::nullopt}),
    [](const testing::TestParamInfo<ReplyCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace modbus

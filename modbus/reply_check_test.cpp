/*
 * Drives the reply judgement with frames written out by hand or sealed by WithCRC, and compares
 * the whole ReplyCheck with one built by a few small helpers. The helpers stack up: the shortest
 * reads expect only a verdict and a length, longer ones also the first three bytes, and exceptions
 * and trailing bytes add one field more. The CRC functions are pinned to fixed values first,
 * because the later frames depend on them. The last test feeds judged replies to the link
 * statistics and reads the totals.
 */
#include "modbus/reply_check.h"

#include <gtest/gtest.h>

#include <string_view>

#include "modbus/link_statistics.h"

namespace modbus {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The reply of a device with all four flags set and readings 23.4 / 23.5 / 23.6 / 23.6, as it
// came off a real line.
const Bytes GoodReply = {1, 3, 10, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236, 72, 68};

// First is taken by value, so shared constants such as GoodReply stay as they are.
Bytes Joined(Bytes First, const Bytes& Second) {
    First.insert(First.end(), Second.begin(), Second.end());
    return First;
}

// Flips the lowest bit of the last byte, the CRC's high byte: 68 becomes 69 in GoodReply. The
// length and the header stay the same; Frame must not be empty.
Bytes WithBadCRC(Bytes Frame) {
    Frame.back() ^= 0x01;
    return Frame;
}

TEST(CRC16, StandardCheckValueAndTheRequestFrame) {
    constexpr std::string_view Digits = "123456789";
    const Bytes DigitBytes(Digits.begin(), Digits.end());
    // 0x4B37 is the published check value of CRC-16/MODBUS for these nine digits.
    EXPECT_EQ(CRC16(DigitBytes), 0x4B37);
    EXPECT_EQ(WithCRC({1, 3, 0, 0, 0, 5}), (Bytes{1, 3, 0, 0, 0, 5, 0x85, 0xC9}));
    EXPECT_EQ(WithCRC({1, 3, 10, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236}), GoodReply);
    // With no bytes fed in, the register still holds its starting value, 255 and 255.
    EXPECT_EQ(CRC16({}), 0xFFFF);
}

struct Case {
    const char* Name;
    Bytes Received;
    std::uint8_t Asked;
    ReplyCheck Expected;
};

// For reads under five bytes: CheckStatusReply returns before it copies the header, so Address,
// Function and ByteCount stay 0 even when some of those bytes came.
ReplyCheck Verdict(ReplyVerdict Verdict, std::size_t Length) {
    ReplyCheck Check;
    Check.Verdict = Verdict;
    Check.Length = Length;
    return Check;
}

// From five bytes on, the first three are copied whatever the verdict, so a fragment or a bad CRC
// expects them too. Frame needs at least three bytes.
ReplyCheck Framed(ReplyVerdict Kind, const Bytes& Frame) {
    ReplyCheck Check = Verdict(Kind, Frame.size());
    Check.Address = Frame[0];
    Check.Function = Frame[1];
    Check.ByteCount = Frame[2];
    return Check;
}

ReplyCheck Exception(const Bytes& Frame) {
    ReplyCheck Check = Framed(ReplyVerdict::Exception, Frame);
    // Byte 2 lands in two fields: IllegalAddress expects both ByteCount and ExceptionCode to be 2.
    Check.ExceptionCode = Frame[2];
    return Check;
}

// Frame is the whole read, extra bytes included: TwoReplies gives Length 30 with Count 15.
ReplyCheck Extra(const Bytes& Frame, std::size_t Count) {
    ReplyCheck Check = Framed(ReplyVerdict::GoodWithExtra, Frame);
    Check.ExtraBytes = Count;
    return Check;
}

class CheckStatusReplyTable : public testing::TestWithParam<Case> {};

TEST_P(CheckStatusReplyTable, GivesTheOneVerdict) {
    EXPECT_EQ(CheckStatusReply(GetParam().Received, GetParam().Asked), GetParam().Expected);
}

const Bytes IllegalAddress = {1, 0x83, 2, 0xC0, 0xF1};
// Built from GoodReply during start-up, so it must stay below it: objects here are initialised in
// the order of their definitions.
const Bytes TwoReplies = Joined(GoodReply, GoodReply);
const Bytes FromSeven = WithCRC({7, 3, 10, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236});
const Bytes InputRegisters = WithCRC({1, 4, 10, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236});
// Says 8 but still carries ten data bytes. A true 8-byte reply would be 13 bytes long and end as
// TooShort before its byte count was looked at.
const Bytes EightBytes = WithCRC({1, 3, 8, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236});
const Bytes OtherSlaveRefuses = WithCRC({9, 0x83, 2});
const Bytes OtherFunctionRefused = WithCRC({1, 0x84, 1});

INSTANTIATE_TEST_SUITE_P(
    Frames, CheckStatusReplyTable,
    testing::Values(
        Case{"nothing", {}, 1, Verdict(ReplyVerdict::NothingReceived, 0)},
        Case{"one byte", {1}, 1, Verdict(ReplyVerdict::TooShort, 1)},
        Case{"four bytes", {1, 3, 10, 0}, 1, Verdict(ReplyVerdict::TooShort, 4)},
        Case{"seven byte fragment", Bytes(GoodReply.begin(), GoodReply.begin() + 7), 1,
             Framed(ReplyVerdict::TooShort, Bytes(GoodReply.begin(), GoodReply.begin() + 7))},
        Case{"fourteen bytes", Bytes(GoodReply.begin(), GoodReply.end() - 1), 1,
             Framed(ReplyVerdict::TooShort, Bytes(GoodReply.begin(), GoodReply.end() - 1))},
        Case{"illegal data address", IllegalAddress, 1, Exception(IllegalAddress)},
        Case{"exception then noise", Joined(IllegalAddress, {0, 0, 0}), 1,
             [] {
                 ReplyCheck Check = Exception(IllegalAddress);
                 // Five bytes of exception and three of noise. ExtraBytes stays 0, since only
                 // GoodWithExtra fills it.
                 Check.Length = 8;
                 return Check;
             }()},
        Case{"exception with a bad CRC", WithBadCRC(IllegalAddress), 1,
             Framed(ReplyVerdict::TooShort, WithBadCRC(IllegalAddress))},
        Case{"another slave's exception", OtherSlaveRefuses, 1,
             Framed(ReplyVerdict::WrongAddress, OtherSlaveRefuses)},
        Case{"exception for another function", OtherFunctionRefused, 1,
             Framed(ReplyVerdict::WrongFunction, OtherFunctionRefused)},
        Case{"bad CRC", WithBadCRC(GoodReply), 1,
             Framed(ReplyVerdict::BadCRC, WithBadCRC(GoodReply))},
        Case{"bad CRC and another address", WithBadCRC(FromSeven), 1,
             Framed(ReplyVerdict::BadCRC, WithBadCRC(FromSeven))},
        Case{"from address 7", FromSeven, 1, Framed(ReplyVerdict::WrongAddress, FromSeven)},
        Case{"function 4", InputRegisters, 1, Framed(ReplyVerdict::WrongFunction, InputRegisters)},
        Case{"byte count 8", EightBytes, 1, Framed(ReplyVerdict::WrongByteCount, EightBytes)},
        Case{"good", GoodReply, 1, Framed(ReplyVerdict::Good, GoodReply)},
        Case{"good from 7 when 7 was asked", FromSeven, 7, Framed(ReplyVerdict::Good, FromSeven)},
        Case{"two replies run together", TwoReplies, 1, Extra(TwoReplies, 15)},
        Case{"good and one byte of noise", Joined(GoodReply, {0xFF}), 1,
             Extra(Joined(GoodReply, {0xFF}), 1)}),
    [](const testing::TestParamInfo<Case>& Info) {
        std::string Name;
        for (const char* Character = Info.param.Name; *Character != '\0'; ++Character) {
            // GoogleTest accepts only letters, digits and underscores in these names, and they
            // must be unique: "byte count 8" becomes "byte_count_8". The cast is needed because
            // isalnum is undefined for negative char values.
            Name += std::isalnum(static_cast<unsigned char>(*Character)) ? *Character : '_';
        }
        return Name;
    });

// The gaps between the named codes and the ends of the byte: a slave's own code is shown by
// its number alone.
TEST(StandardExceptionName, NoneForACodeTheStandardLeavesUnnamed) {
    for (const std::uint8_t Code : {0x00, 0x07, 0x09, 0x0C, 0xFF}) {
        EXPECT_EQ(StandardExceptionName(Code), nullptr) << int(Code);
    }
}

// The 99.0 and 5.0 belong to failed replies and must not reach the times: the mean of 30 and 10 is
// 20, while all four would give 36.
TEST(LinkStatistics, CountsEachKindAndTimesOnlyGoodReplies) {
    LinkStatistics Statistics;
    for (int Request = 0; Request < 6; ++Request) {
        Statistics.CountRequest();
    }
    Statistics.Count(ExchangeEnd::Judged, CheckStatusReply(GoodReply, 1), 30.0, 1000);
    Statistics.Count(ExchangeEnd::Judged, CheckStatusReply(GoodReply, 1), 10.0, 2000);
    Statistics.Count(ExchangeEnd::Judged, CheckStatusReply(WithBadCRC(GoodReply), 1), 99.0, 3000);
    Statistics.Count(ExchangeEnd::Judged, CheckStatusReply(IllegalAddress, 1), 5.0, 4000);
    Statistics.Count(ExchangeEnd::NoReply, {}, std::nullopt, 5000);
    Statistics.Count(ExchangeEnd::PortLost, {}, std::nullopt, 6000);

    EXPECT_EQ(Statistics.Requests, 6u);
    EXPECT_EQ(Statistics.Good, 2u);
    EXPECT_EQ(Statistics.BadCRC, 1u);
    EXPECT_EQ(Statistics.Exceptions, 1u);
    EXPECT_EQ(Statistics.NoReply, 1u);
    EXPECT_EQ(Statistics.PortLost, 1u);
    EXPECT_EQ(Statistics.Errors(), 3u);
    EXPECT_EQ(Statistics.LastMs, 10.0);
    EXPECT_EQ(Statistics.MinMs, 10.0);
    EXPECT_EQ(Statistics.MaxMs, 30.0);
    EXPECT_EQ(Statistics.MeanMs(), 20.0);
    EXPECT_EQ(Statistics.LastGoodAtMs, 2000);
    // Without a good reply there is no mean at all, rather than a 0.
    EXPECT_EQ(LinkStatistics().MeanMs(), std::nullopt);
}

}  // namespace
}  // namespace modbus

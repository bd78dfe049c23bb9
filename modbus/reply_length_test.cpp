/*
 * Checks the length told from a reply's first bytes against a table of whole, partial and foreign
 * frames. A last test ties that length to CheckStatusReply: a reply cut at the told length must
 * still be judged good or an exception, not a fragment.
 */
#include "modbus/reply_length.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "modbus/reply_check.h"

namespace modbus {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes GoodReply = {1, 3, 10, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236, 72, 68};
const Bytes ExceptionReply = WithCRC({1, 0x83, 0x02});

// Count must not exceed the size of Frame, or the end iterator lies outside it.
Bytes FirstOf(const Bytes& Frame, std::size_t Count) {
    return Bytes(Frame.begin(), Frame.begin() + static_cast<std::ptrdiff_t>(Count));
}

// An empty Expected means the bytes do not tell a length, either because too few are in or because
// the frame does not answer the request.
struct Case {
    const char* Name;
    Bytes Received;
    std::uint8_t Asked;
    std::optional<std::size_t> Expected;
};

class ExpectedReplyLengthTest : public testing::TestWithParam<Case> {};

TEST_P(ExpectedReplyLengthTest, TellsWhatTheFrameTells) {
    const Case& Given = GetParam();
    EXPECT_EQ(ExpectedReplyLength(Given.Received, Given.Asked), Given.Expected);
}

// A byte count of 10 written out: address, function, count, ten bytes, CRC.
constexpr std::size_t StatusReply = 15;

// A normal reply's length is 3 + byte count + 2, so two registers give 3 + 4 + 2 = 9 and 125 give
// 255. The echoed request tells nothing because its third byte, read as a byte count, is 0.
INSTANTIATE_TEST_SUITE_P(
    Frames, ExpectedReplyLengthTest,
    testing::Values(
        Case{"nothing", {}, 1, std::nullopt}, Case{"the address alone", {1}, 1, std::nullopt},
        Case{"address and function, no byte count yet", {1, 3}, 1, std::nullopt},
        Case{"the byte count is in", {1, 3, 10}, 1, StatusReply},
        Case{"half the reply", FirstOf(GoodReply, 8), 1, StatusReply},
        Case{"the whole reply", GoodReply, 1, StatusReply},
        // The length of the first frame; what follows it is not this reply's.
        Case{"two replies run together",
             [] {
                 Bytes Two = GoodReply;
                 Two.insert(Two.end(), GoodReply.begin(), GoodReply.end());
                 return Two;
             }(),
             1, StatusReply},
        Case{"a reply of two registers", {7, 3, 4}, 7, 9},
        Case{"125 registers, the most one reply carries", {1, 3, 250}, 1, 255},
        Case{"a byte count too big for function 3", {1, 3, 252}, 1, std::nullopt},
        Case{"an odd byte count", {1, 3, 9}, 1, std::nullopt},
        Case{"a byte count of zero", {1, 3, 0}, 1, std::nullopt},
        Case{"an exception, its function code alone", {1, 0x83}, 1, ExceptionReplyLength},
        Case{"the whole exception", ExceptionReply, 1, ExceptionReplyLength},
        Case{"address 255", {255, 0x83}, 255, ExceptionReplyLength},
        Case{"an exception to another function", {1, 0x84, 2}, 1, std::nullopt},
        Case{"another function", {1, 4, 10}, 1, std::nullopt},
        Case{"another slave", {2, 3, 10}, 1, std::nullopt},
        Case{"another slave's exception", {2, 0x83, 2}, 1, std::nullopt},
        Case{"noise", {0x00, 0xFF, 0x13, 0x11}, 1, std::nullopt},
        Case{"the request echoed back", {1, 3, 0, 0, 0, 5, 0x85, 0xC9}, 1, std::nullopt}),
    [](const testing::TestParamInfo<Case>& Info) {
        // Turns spaces and punctuation into underscores: "another slave's exception" becomes
        // another_slave_s_exception.
        std::string Name;
        for (const char* Letter = Info.param.Name; *Letter != '\0'; ++Letter) {
            Name += std::isalnum(static_cast<unsigned char>(*Letter)) ? *Letter : '_';
        }
        return Name;
    });

// Whatever the told length, a reply judged at it gets the verdict the whole reply gets.
TEST(ExpectedReplyLength, AtTheToldLengthTheReplyIsWhole) {
    for (const Bytes& Reply : {GoodReply, ExceptionReply}) {
        // Three bytes are enough for both: the normal reply then shows its count of 10, giving 15,
        // and the exception needs only its first two to give 5.
        const std::optional<std::size_t> Told = ExpectedReplyLength(FirstOf(Reply, 3), 1);
        ASSERT_TRUE(Told.has_value());
        // This has to stop the test on a mismatch: with a larger length FirstOf below would read
        // past the end of Reply.
        ASSERT_EQ(*Told, Reply.size());
        const ReplyCheck Check = CheckStatusReply(FirstOf(Reply, *Told), 1);
        EXPECT_TRUE(Check.IsGood() || Check.Verdict == ReplyVerdict::Exception);
        EXPECT_EQ(Check.Length, Reply.size());
    }
}

}  // namespace
}  // namespace modbus

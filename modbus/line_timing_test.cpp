#include "modbus/line_timing.h"

#include <gtest/gtest.h>

namespace modbus {
namespace {

using std::chrono::nanoseconds;

// The million-character row puts 2,000,000 * 12 * 10^9 = 2.4 * 10^16 in the numerator, which 64
// bits hold but 32 would not.
TEST(LineTiming, TransmissionTime) {
    struct Case {
        std::size_t Characters;
        std::uint32_t Baud;
        unsigned Bits;
        long long Nanoseconds;
    };
    for (const Case& Case : {
             Case{1, 4800, 10, 2'083'334},  // 2.0833... ms, rounded up
             Case{1, 9600, 10, 1'041'667},
             Case{8, 4800, 10, 16'666'667},   // the status request
             Case{15, 4800, 10, 31'250'000},  // the status reply
             Case{15, 9600, 10, 15'625'000},
             Case{15, 9600, 11, 17'187'500},  // with a parity bit
             Case{0, 9600, 10, 0},
             Case{256, 300, 10, 8'533'333'334},
             Case{1'000'000, 1200, 12, 10'000'000'000'000},  // no overflow on long runs
             Case{15, 0, 10, 0},
         }) {
        EXPECT_EQ(TransmissionTime(Case.Characters, Case.Baud, Case.Bits),
                  nanoseconds(Case.Nanoseconds))
            << Case.Characters << " characters of " << Case.Bits << " bits at " << Case.Baud;
    }
}

TEST(LineTiming, FrameSilence) {
    struct Case {
        std::uint32_t Baud;
        unsigned Bits;
        long long Nanoseconds;
    };
    for (const Case& Case : {
             Case{4800, 10, 7'291'667},   // 3.5 x 10 bits / 4800 = 7.29 ms
             Case{9600, 10, 3'645'834},   // 3.65 ms
             Case{9600, 11, 4'010'417},   // 8E1 or 8N2
             Case{19200, 10, 1'822'917},  // the last speed where it follows the characters
             Case{19201, 10, 1'750'000},
             Case{38400, 10, 1'750'000},
             Case{115200, 10, 1'750'000},
             Case{0, 10, 0},
         }) {
        EXPECT_EQ(FrameSilence(Case.Baud, Case.Bits), nanoseconds(Case.Nanoseconds))
            << Case.Bits << " bits at " << Case.Baud;
    }
}

}  // namespace
}  // namespace modbus

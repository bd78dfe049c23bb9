/*
 * Turns character counts into durations with integer arithmetic only. Both public functions share
 * one helper that counts in half characters, except that the silence above a speed limit is a
 * constant.
 */
#include "modbus/line_timing.h"

namespace modbus {
namespace {

constexpr std::uint64_t NanosecondsPerSecond = 1'000'000'000;
constexpr std::uint32_t FixedSilenceAbove = 19200;
constexpr std::chrono::nanoseconds FixedSilence{1'750'000};

// In half characters, so that t3.5 is as exact as a whole number of characters.
std::chrono::nanoseconds HalfCharacterTime(std::uint64_t HalfCharacters, std::uint32_t Baud,
                                           unsigned BitsPerCharacter) {
    if (Baud == 0) {
        return std::chrono::nanoseconds::zero();
    }
    // 3.5 characters of 10 bits at 4800 baud: 7 * 10 * 10^9 / 9600 is 7,291,666.67, and adding the
    // denominator less one before dividing makes it 7,291,667.
    const std::uint64_t Numerator = HalfCharacters * BitsPerCharacter * NanosecondsPerSecond;
    const std::uint64_t Denominator = 2ull * Baud;
    return std::chrono::nanoseconds((Numerator + Denominator - 1) / Denominator);
}

}  // namespace

std::chrono::nanoseconds TransmissionTime(std::size_t Characters, std::uint32_t Baud,
                                          unsigned BitsPerCharacter) {
    return HalfCharacterTime(2ull * Characters, Baud, BitsPerCharacter);
}

std::chrono::nanoseconds FrameSilence(std::uint32_t Baud, unsigned BitsPerCharacter) {
    if (Baud > FixedSilenceAbove) {
        return FixedSilence;
    }
    return HalfCharacterTime(7, Baud, BitsPerCharacter);
}

}  // namespace modbus

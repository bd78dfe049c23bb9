#pragma once

// How long characters take on an RTU line, and the silence that ends a frame. Durations only:
// whoever keeps the time (the simulated device, a benchmark) reads its own clock.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace modbus {

// A start bit, eight data bits and a stop bit: the "n,8,1" the window always sets.
inline constexpr unsigned BitsPerCharacter8N1 = 10;

// The time `Characters` take on the line at `Baud`, rounded up to the nanosecond; zero for a
// speed of zero (a terminal's hang-up).
std::chrono::nanoseconds TransmissionTime(std::size_t Characters, std::uint32_t Baud,
                                          unsigned BitsPerCharacter = BitsPerCharacter8N1);

// The silence after which a slave takes a frame as complete (t3.5): three and a half character
// times, rounded up. Above 19200 baud the RTU standard fixes it at 1.75 ms instead, since a
// UART's interrupts cannot time gaps that short reliably.
std::chrono::nanoseconds FrameSilence(std::uint32_t Baud,
                                      unsigned BitsPerCharacter = BitsPerCharacter8N1);

}  // namespace modbus

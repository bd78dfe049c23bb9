#pragma once

// How long the reply that has started to arrive will be, as far as its own first bytes tell.
// On a wire the silence after the last byte ends a reply; a network gateway packs the bytes into
// TCP segments as it likes, and a pause between two segments is no end. A frame that tells its
// length can be judged the moment that many bytes are in, whatever the pauses.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace modbus {

// The length of the frame at the start of `Received`, in bytes from the address to the CRC, for a
// reply to the status request sent to `Address`: an exception reply to function 3 is 5 bytes; a
// normal reply is the address, the function, the byte count, that many bytes and the CRC (15 for
// the status reply). Nothing while too few bytes have come to tell (fewer than 2, or 3 for a
// normal reply), and nothing when the frame tells nothing: another address (another slave, or
// noise on the line), another function, or a byte count that no function 3 reply carries (odd,
// zero, or more than the 250 bytes of 125 registers). Whether the frame is good is not told here:
// its CRC is judged with the rest of the reply.
std::optional<std::size_t> ExpectedReplyLength(std::span<const std::uint8_t> Received,
                                               std::uint8_t Address);

}  // namespace modbus

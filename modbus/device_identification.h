#pragma once

// Read Device Identification: function 0x2B with the MEI type 0x0E (Encapsulated Interface
// Transport). A request asks for one category of objects from an object id on: 1 the basic ones
// (0 vendor name, 1 product code, 2 major/minor revision, all mandatory), 2 the regular ones
// (3 vendor URL, 4 product name, 5 model name, 6 user application name). A reply that does not
// fit in one frame says "more follows" and the object id to ask from next.
//
// Request: address, 0x2B, 0x0E, read code, object id, CRC.
// Reply:   address, 0x2B, 0x0E, read code, conformity level, more follows (0x00 / 0xFF),
//          next object id, number of objects, then for each: id, length, that many bytes; CRC.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace modbus {

inline constexpr std::uint8_t EncapsulatedInterfaceTransport = 0x2B;
inline constexpr std::uint8_t ReadDeviceIdentificationMei = 0x0E;

enum class DeviceIdCategory : std::uint8_t { Basic = 1, Regular = 2 };

enum class DeviceObject : std::uint8_t {
    VendorName = 0,
    ProductCode = 1,
    Revision = 2,
    VendorUrl = 3,
    ProductName = 4,
    ModelName = 5,
    UserApplicationName = 6,
};

// The request frame, CRC and all.
std::vector<std::uint8_t> BuildDeviceIdRequest(std::uint8_t Address, DeviceIdCategory Category,
                                               std::uint8_t FromObject = 0);

// How long a reply to that request is, as far as its first bytes tell: an exception is 5 bytes,
// a reply is known once its objects' lengths are in. Nothing while they are not, or when the
// bytes are no such reply from `Address`.
std::optional<std::size_t> DeviceIdReplyLength(std::span<const std::uint8_t> Received,
                                               std::uint8_t Address);

struct DeviceIdReply {
    enum class Kind {
        Objects,    // a reply with objects
        Exception,  // the device refused: Exception holds the code (01: not supported)
        Malformed,  // too short, a bad CRC, another address or function, objects that overrun
    };
    Kind What = Kind::Malformed;
    std::uint8_t Exception = 0;
    std::uint8_t Conformity =
        0;  // 0x01 basic, 0x02 regular, 0x03 extended; +0x80 individual access
    bool MoreFollows = false;
    std::uint8_t NextObject = 0;
    std::map<std::uint8_t, std::string> Objects;  // as the device wrote them (ASCII, as a rule)
};

DeviceIdReply DecodeDeviceIdReply(std::span<const std::uint8_t> Frame, std::uint8_t Address);

// Whether a device of this conformity level gives the regular objects as well.
inline bool GivesRegularObjects(std::uint8_t Conformity) {
    return (Conformity & 0x7F) >= 0x02;
}

}  // namespace modbus

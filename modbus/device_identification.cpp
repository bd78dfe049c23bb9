/*
 * Builds the identification request and reads its reply in two stages. DeviceIdReplyLength works
 * on a partly received reply and adds up the object lengths to tell how long the whole frame will
 * be. DecodeDeviceIdReply takes a whole frame, checks address and CRC, then copies the objects
 * out. Both find the end of the objects with ObjectsEnd, and neither keeps state between calls.
 */
#include "modbus/device_identification.h"

#include "modbus/reply_check.h"

namespace modbus {
namespace {

constexpr std::size_t ObjectsStart = 8;  // address, function, MEI, code, conformity, more, next, n
constexpr std::size_t ExceptionLength = 5;
constexpr std::size_t CRCLength = 2;

// Where the objects end, past the header, or nothing while their lengths are not all in.
// `Overrun` is set when the objects claim more than a frame holds.
std::optional<std::size_t> ObjectsEnd(std::span<const std::uint8_t> Bytes, bool& Overrun) {
    constexpr std::size_t LongestFrame = 256;
    Overrun = false;
    if (Bytes.size() < ObjectsStart) {
        return std::nullopt;
    }
    std::size_t At = ObjectsStart;
    for (std::uint8_t Count = Bytes[7]; Count > 0; --Count) {
        // The id and the length byte must both be in before the length is read.
        if (At + 2 > Bytes.size()) {
            return std::nullopt;
        }
        // The value itself need not have arrived, so the result may lie past the received bytes:
        // an object claiming 40 bytes right after the header ends at 8 + 2 + 40 = 50.
        At += 2 + Bytes[At + 1];
        if (At + CRCLength > LongestFrame) {
            Overrun = true;
            return std::nullopt;
        }
    }
    return At;
}

}  // namespace

std::vector<std::uint8_t> BuildDeviceIdRequest(std::uint8_t Address, DeviceIdCategory Category,
                                               std::uint8_t FromObject) {
    return WithCRC({Address, EncapsulatedInterfaceTransport, ReadDeviceIdentificationMei,
                    static_cast<std::uint8_t>(Category), FromObject});
}

std::optional<std::size_t> DeviceIdReplyLength(std::span<const std::uint8_t> Received,
                                               std::uint8_t Address) {
    if (Received.size() < 2 || Received[0] != Address) {
        return std::nullopt;
    }
    // An exception reply carries the function code with its top bit set, here 0xAB.
    if (Received[1] == (EncapsulatedInterfaceTransport | 0x80)) {
        return ExceptionLength;
    }
    if (Received[1] != EncapsulatedInterfaceTransport ||
        (Received.size() > 2 && Received[2] != ReadDeviceIdentificationMei)) {
        return std::nullopt;
    }
    bool Overrun = false;
    const std::optional<std::size_t> End = ObjectsEnd(Received, Overrun);
    if (!End) {
        return std::nullopt;
    }
    return *End + CRCLength;
}

DeviceIdReply DecodeDeviceIdReply(std::span<const std::uint8_t> Frame, std::uint8_t Address) {
    DeviceIdReply Reply;
    // The size test comes first so that the reads of Frame[0] to Frame[2] stay in range. Each
    // early return leaves What at its default, Malformed.
    if (Frame.size() < ExceptionLength || Frame[0] != Address || !HasValidCRC(Frame)) {
        return Reply;
    }
    if (Frame[1] == (EncapsulatedInterfaceTransport | 0x80) && Frame.size() == ExceptionLength) {
        Reply.What = DeviceIdReply::Kind::Exception;
        Reply.Exception = Frame[2];
        return Reply;
    }
    if (Frame[1] != EncapsulatedInterfaceTransport || Frame.size() < ObjectsStart + CRCLength ||
        Frame[2] != ReadDeviceIdentificationMei) {
        return Reply;
    }
    const std::span<const std::uint8_t> Body = Frame.first(Frame.size() - CRCLength);
    bool Overrun = false;
    const std::optional<std::size_t> End = ObjectsEnd(Body, Overrun);
    // The objects must fill the body exactly: a length reaching too far and bytes left over are
    // both malformed. This also keeps the copying loop below within Body.
    if (!End || *End != Body.size()) {
        return Reply;
    }
    Reply.Conformity = Frame[4];
    Reply.MoreFollows = Frame[5] == 0xFF;
    Reply.NextObject = Frame[6];
    for (std::size_t At = ObjectsStart; At < *End; At += 2 + Body[At + 1]) {
        const auto Value = Body.subspan(At + 2, Body[At + 1]);
        // An id that occurs twice keeps the later value.
        Reply.Objects[Body[At]] = std::string(Value.begin(), Value.end());
    }
    Reply.What = DeviceIdReply::Kind::Objects;
    return Reply;
}

}  // namespace modbus

#include "modbus/reply_check.h"

#include <array>
#include <cstdio>

#include "modbus/status_messages.h"

namespace modbus {
namespace {

constexpr std::uint8_t StatusByteCount = 10;

}  // namespace

std::uint16_t CRC16(std::span<const std::uint8_t> Bytes) {
    CRCRegister Register{255, 255};
    for (const std::uint8_t Byte : Bytes) {
        Register.CRCCheck(Byte);
    }
    return Register.Value();
}

std::vector<std::uint8_t> WithCRC(std::vector<std::uint8_t> Frame) {
    const std::uint16_t CRC = CRC16(Frame);
    Frame.push_back(static_cast<std::uint8_t>(CRC & 0xFF));
    Frame.push_back(static_cast<std::uint8_t>(CRC >> 8));
    return Frame;
}

bool HasValidCRC(std::span<const std::uint8_t> Frame) {
    if (Frame.size() < 4) {
        return false;
    }
    const std::uint16_t Expected = CRC16(Frame.first(Frame.size() - 2));
    return Frame[Frame.size() - 2] == (Expected & 0xFF) && Frame[Frame.size() - 1] == Expected >> 8;
}

ReplyCheck CheckStatusReply(std::span<const std::uint8_t> Bytes, std::uint8_t Address) {
    ReplyCheck Check;
    Check.Length = Bytes.size();
    if (Bytes.empty()) {
        Check.Verdict = ReplyVerdict::NothingReceived;
        return Check;
    }
    if (Bytes.size() < MinimumReplyLength) {
        Check.Verdict = ReplyVerdict::TooShort;
        return Check;
    }
    Check.Address = Bytes[0];
    Check.Function = Bytes[1];
    Check.ByteCount = Bytes[2];
    // An exception reply is five bytes whatever else follows it on a quiet line; taken for the
    // first five bytes of a normal reply it would fail the CRC and hide what the device said.
    const bool ExceptionShaped =
        (Bytes[1] & ExceptionFlag) != 0 && HasValidCRC(Bytes.first(ExceptionReplyLength));
    if (ExceptionShaped && Bytes[0] == Address &&
        Bytes[1] == (ReadHoldingRegisters | ExceptionFlag)) {
        Check.Verdict = ReplyVerdict::Exception;
        Check.ExceptionCode = Bytes[2];
        return Check;
    }
    if (Bytes.size() < StatusReplyLength) {
        // A whole exception frame from another slave, or about another function, is worth naming;
        // anything else this short is a fragment.
        if (ExceptionShaped && Bytes[0] != Address) {
            Check.Verdict = ReplyVerdict::WrongAddress;
        } else if (ExceptionShaped) {
            Check.Verdict = ReplyVerdict::WrongFunction;
        } else {
            Check.Verdict = ReplyVerdict::TooShort;
        }
        return Check;
    }
    if (!HasValidCRC(Bytes.first(StatusReplyLength))) {
        Check.Verdict = ReplyVerdict::BadCRC;
        return Check;
    }
    if (Bytes[0] != Address) {
        Check.Verdict = ReplyVerdict::WrongAddress;
    } else if (Bytes[1] != ReadHoldingRegisters) {
        Check.Verdict = ReplyVerdict::WrongFunction;
    } else if (Bytes[2] != StatusByteCount) {
        Check.Verdict = ReplyVerdict::WrongByteCount;
    } else if (Bytes.size() > StatusReplyLength) {
        Check.Verdict = ReplyVerdict::GoodWithExtra;
        Check.ExtraBytes = Bytes.size() - StatusReplyLength;
    } else {
        Check.Verdict = ReplyVerdict::Good;
    }
    return Check;
}

const char* StandardExceptionName(std::uint8_t Code) {
    switch (Code) {
        case 0x01:
            return "illegal function";
        case 0x02:
            return "illegal data address";
        case 0x03:
            return "illegal data value";
        case 0x04:
            return "server device failure";
        case 0x05:
            return "acknowledge";
        case 0x06:
            return "server device busy";
        case 0x0A:
            return "gateway path unavailable";
        case 0x0B:
            return "gateway target device failed to respond";
        default:
            return nullptr;
    }
}

std::string ExceptionName(std::uint8_t Code) {
    if (const char* Name = StandardExceptionName(Code)) {
        return Name;
    }
    std::array<char, 16> Text{};
    std::snprintf(Text.data(), Text.size(), "exception %02X", Code);
    return Text.data();
}

}  // namespace modbus

#include "modbus/reply_check.h"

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
    for (const NamedException& Known : StandardExceptions) {
        if (Known.Code == Code) {
            return Known.Name;
        }
    }
    return nullptr;
}

}  // namespace modbus

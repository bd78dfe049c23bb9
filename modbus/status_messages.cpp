/*
 * Builds the status request and turns the bytes that come back into log text, readings and flags.
 * The same bytes can go to FormatReplyLog and DecodeStatusReply independently, and the decoded
 * StatusReply then feeds IsSet and PackFlags. No state is kept here: the CRC is worked out in the
 * caller's register.
 */
#include "modbus/status_messages.h"

namespace modbus {

RequestFrame BuildStatusRequest(std::uint8_t Address, CRCRegister& Register) {
    RequestFrame Frame{};
    Frame[0] = Address;
    Frame[1] = ReadHoldingRegisters;
    Frame[2] = 0;  // first register, high and low byte
    Frame[3] = 0;
    Frame[4] = 0;  // number of registers, high and low byte
    Frame[5] = 5;

    // Modbus starts its CRC at 0xFFFF. Without the reset, a reused register would carry the
    // previous frame's CRC into this one.
    Register.CRCHi = 255;
    Register.CRCLo = 255;
    for (std::size_t Index = 0; Index <= 5; ++Index) {
        Register.CRCCheck(Frame[Index]);
    }
    // The CRC travels low byte first.
    Frame[6] = Register.CRCLo;
    Frame[7] = Register.CRCHi;
    return Frame;
}

std::string FormatReplyLog(std::span<const std::uint8_t> Bytes) {
    std::string Text;
    // Four characters is the most a byte takes: three digits and a space.
    Text.reserve(Bytes.size() * 4);
    for (std::uint8_t Byte : Bytes) {
        Text += std::to_string(Byte);
        Text += ' ';
    }
    return Text;
}

std::optional<StatusReply> DecodeStatusReply(std::span<const std::uint8_t> Bytes) {
    // Span indexing is unchecked, so this test is what keeps the reads below, up to index 12,
    // inside the data.
    if (Bytes.size() < StatusReplyLength) {
        return std::nullopt;
    }
    const auto Word = [Bytes](std::size_t High) {
        return static_cast<std::uint16_t>(Bytes[High] * 256 + Bytes[High + 1]);
    };
    StatusReply Reply;
    Reply.StatusByte = Bytes[4];
    Reply.PhaseA = Word(5);
    Reply.PhaseB = Word(7);
    Reply.PhaseC = Word(9);
    Reply.MaxReading = Word(11);

    // Two bits per flag, highest pair first.
    const std::uint8_t Status = Reply.StatusByte;
    // Each mask drops the higher pairs, so comparing with the pair's low bit tells whether either
    // bit is set. For 85: 85 >= 64, then 21 >= 16, 5 >= 4, and 1 is not 0, so all four flags are
    // on.
    Reply.Trip = Status >= 64;
    Reply.Fault = (Status & 0x3F) >= 16;
    Reply.OverTemp = (Status & 0x0F) >= 4;
    Reply.FanRunning = (Status & 0x03) != 0;
    return Reply;
}

bool IsSet(const StatusReply& Reply, StatusFlag Flag) {
    switch (Flag) {
        case StatusFlag::Trip:
            return Reply.Trip;
        case StatusFlag::Fault:
            return Reply.Fault;
        case StatusFlag::OverTemp:
            return Reply.OverTemp;
        case StatusFlag::Fan:
            return Reply.FanRunning;
    }
    return false;
}

std::uint8_t PackFlags(const StatusReply& Reply) {
    std::uint8_t Packed = 0;
    for (const StatusFlag Flag : StatusFlags) {
        Packed |= IsSet(Reply, Flag) ? FlagMask(Flag) : 0;
    }
    return Packed;
}

std::string FormatTenths(std::uint16_t Raw, std::string_view DecimalSeparator,
                         TenthsDigit Digit) {
    std::string Text = std::to_string(Raw / 10);
    // Whole-number division and remainder avoid floating-point rounding: 65535 gives 6553 and 5.
    if (const unsigned Tenths = Raw % 10; Tenths != 0 || Digit == TenthsDigit::Always) {
        Text += DecimalSeparator;
        Text += static_cast<char>('0' + Tenths);
    }
    return Text;
}

std::string FormatReading(std::uint16_t Raw, std::string_view DecimalSeparator) {
    return FormatTenths(Raw, DecimalSeparator, TenthsDigit::WhenNotZero);
}

}  // namespace modbus

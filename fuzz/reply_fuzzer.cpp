// Any bytes the line brings, of any length, through the log text, the reply check and the
// decoder.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "modbus/reply_check.h"
#include "modbus/status_messages.h"

namespace {

// Aborting ends the run in a release build too, where an assert would be compiled out, and the
// fuzzer keeps the input that caused it.
void Require(bool Condition) {
    if (!Condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::span<const std::uint8_t> Bytes(Data, Size);

    // The log text reads back as exactly the bytes, in order.
    const std::string Log = modbus::FormatReplyLog(Bytes);
    std::size_t Position = 0;
    // Each byte must stand as a decimal number closed by one blank: for 1 and 255, the text "1 255
    // " moves Position from 0 to 2 to 6.
    for (std::uint8_t Byte : Bytes) {
        const std::size_t Blank = Log.find(' ', Position);
        Require(Blank != std::string::npos);
        Require(std::stoi(Log.substr(Position, Blank - Position)) == Byte);
        Position = Blank + 1;
    }
    // Nothing may follow the last blank, and an empty input must give an empty text.
    Require(Position == Log.size());

    // The check says "good" only for a fifteen-byte reply whose CRC holds, from the address asked.
    for (const std::uint8_t Asked : {std::uint8_t{1}, Size > 0 ? Data[0] : std::uint8_t{0}}) {
        // Asking for the input's own first byte as well lets the address match on any input that
        // is not empty, so the checks behind the address are reached.
        const modbus::ReplyCheck Check = modbus::CheckStatusReply(Bytes, Asked);
        Require(Check.Length == Size);
        if (Check.IsGood()) {
            Require(Size >= modbus::StatusReplyLength && Data[0] == Asked && Data[1] == 3 &&
                    Data[2] == 10);
            // The CRC covers the first 13 bytes and travels low byte first: 0x1234 arrives as 34
            // 12.
            const std::uint16_t CRC = modbus::CRC16(Bytes.first(modbus::StatusReplyLength - 2));
            Require(Data[13] == (CRC & 0xFF) && Data[14] == (CRC >> 8));
            Require(Check.ExtraBytes == Size - modbus::StatusReplyLength);
        }
        // An exception reply is five bytes: address, function 3 with 0x80 added, code, and a CRC
        // over the first three.
        if (Check.Verdict == modbus::ReplyVerdict::Exception) {
            Require(Size >= 5 && Data[0] == Asked && Data[1] == 0x83);
            Require(modbus::CRC16(Bytes.first(3)) == Data[3] + Data[4] * 256);
        }
    }

    // The decoder looks at the length alone and takes replies with a wrong CRC too, so callers
    // must run the reply check first.
    const auto Reply = modbus::DecodeStatusReply(Bytes);
    Require(Reply.has_value() == (Size >= modbus::StatusReplyLength));
    if (Reply) {
        Require(Reply->StatusByte == Data[4]);
        // Readings come high byte first, the reverse of the CRC: 0x01 0x2C is 300.
        Require(Reply->PhaseA == Data[5] * 256 + Data[6]);
        Require(Reply->MaxReading == Data[11] * 256 + Data[12]);
        Require(Reply->Trip == ((Data[4] & 0xC0) != 0));
        Require(Reply->FanRunning == ((Data[4] & 0x03) != 0));
        for (const char* Separator : {".", ","}) {
            const std::string Text = modbus::FormatReading(Reply->PhaseA, Separator);
            const std::size_t Point = Text.find(Separator);
            // Both forms are turned back into tenths: "30.5" gives 30 * 10 + 5 = 305, and a text
            // without separator counts as whole units.
            const int Tenths = Point == std::string::npos ? std::stoi(Text) * 10
                                                          : std::stoi(Text.substr(0, Point)) * 10 +
                                                                (Text[Point + 1] - '0');
            Require(Tenths == Reply->PhaseA);
        }
    }
    return 0;
}

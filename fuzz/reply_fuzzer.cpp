// Any bytes the line brings, of any length, through the log text and the decoder.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "modbus/status_messages.h"

namespace {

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
    for (std::uint8_t Byte : Bytes) {
        const std::size_t Blank = Log.find(' ', Position);
        Require(Blank != std::string::npos);
        Require(std::stoi(Log.substr(Position, Blank - Position)) == Byte);
        Position = Blank + 1;
    }
    Require(Position == Log.size());

    const auto Reply = modbus::DecodeStatusReply(Bytes);
    Require(Reply.has_value() == (Size >= modbus::StatusReplyLength));
    if (Reply) {
        Require(Reply->StatusByte == Data[4]);
        Require(Reply->PhaseA == Data[5] * 256 + Data[6]);
        Require(Reply->MaxReading == Data[11] * 256 + Data[12]);
        Require(Reply->Trip == ((Data[4] & 0xC0) != 0));
        Require(Reply->FanRunning == ((Data[4] & 0x03) != 0));
        for (const char* Separator : {".", ","}) {
            const std::string Text = modbus::FormatReading(Reply->PhaseA, Separator);
            const std::size_t Point = Text.find(Separator);
            const int Tenths = Point == std::string::npos ? std::stoi(Text) * 10
                                                          : std::stoi(Text.substr(0, Point)) * 10 +
                                                                (Text[Point + 1] - '0');
            Require(Tenths == Reply->PhaseA);
        }
    }
    return 0;
}

#include "serial/telnet_codec.h"

namespace serial::telnet {
namespace {

void PutSub(QByteArray& Out, ComPortCommand Command, const QByteArray& Value) {
    Out += Iac;
    Out += Sb;
    Out += ComPortOption;
    Out += char(static_cast<std::uint8_t>(Command));
    Out += Escape(Value);
    Out += Iac;
    Out += Se;
}

bool IsVerb(char Byte) {
    return Byte == Will || Byte == Wont || Byte == Do || Byte == Dont;
}

}  // namespace

QByteArray Escape(const QByteArray& Data) {
    QByteArray Out = Data;
    return Out.replace(QByteArray(1, Iac), QByteArray(2, Iac));
}

QByteArray Negotiation(char Verb, char Option) {
    const char Bytes[] = {Iac, Verb, Option};
    return QByteArray(Bytes, sizeof Bytes);
}

ReportedLine CodesFor(const LineSettings& Settings) {
    ReportedLine Codes;
    Codes.Baud = static_cast<std::uint32_t>(Settings.Baud);
    Codes.DataSize = static_cast<std::uint8_t>(Settings.DataBits);
    switch (Settings.Parity) {
        case Parity::Odd:
            Codes.Parity = 2;
            break;
        case Parity::Even:
            Codes.Parity = 3;
            break;
        case Parity::Mark:
            Codes.Parity = 4;
            break;
        case Parity::Space:
            Codes.Parity = 5;
            break;
        case Parity::None:
            Codes.Parity = 1;
            break;
    }
    Codes.StopSize = Settings.Stop == StopBits::Two          ? 2
                     : Settings.Stop == StopBits::OneAndHalf ? 3
                                                             : 1;
    return Codes;
}

QByteArray SetLine(const LineSettings& Settings) {
    const ReportedLine Codes = CodesFor(Settings);
    QByteArray Out;
    const std::uint32_t Baud = *Codes.Baud;
    const char BaudBytes[] = {char(Baud >> 24), char(Baud >> 16 & 0xFF), char(Baud >> 8 & 0xFF),
                              char(Baud & 0xFF)};
    PutSub(Out, ComPortCommand::SetBaudRate, QByteArray(BaudBytes, 4));
    PutSub(Out, ComPortCommand::SetDataSize, QByteArray(1, char(*Codes.DataSize)));
    PutSub(Out, ComPortCommand::SetParity, QByteArray(1, char(*Codes.Parity)));
    PutSub(Out, ComPortCommand::SetStopSize, QByteArray(1, char(*Codes.StopSize)));
    return Out;
}

Decoder::Taken Decoder::Take(const QByteArray& Received) {
    Taken Out;
    const QByteArray Bytes = Pending + Received;
    Pending.clear();
    qsizetype At = 0;
    while (At < Bytes.size()) {
        if (Bytes[At] != Iac) {
            Out.Data += Bytes[At++];
            continue;
        }
        if (At + 1 >= Bytes.size()) {
            break;  // IAC alone at the end: the rest of the command comes next
        }
        const char Next = Bytes[At + 1];
        if (Next == Iac) {
            Out.Data += Iac;
            At += 2;
        } else if (IsVerb(Next)) {
            if (At + 2 >= Bytes.size()) {
                break;
            }
            Out.Events.append(Event{Event::Kind::Negotiation, Next, Bytes[At + 2], {}});
            At += 3;
        } else if (Next == Sb) {
            // Up to IAC SE, with IAC IAC inside standing for one 0xFF.
            QByteArray Payload;
            qsizetype Scan = At + 2;
            bool Whole = false;
            while (Scan < Bytes.size()) {
                if (Bytes[Scan] == Iac) {
                    if (Scan + 1 >= Bytes.size()) {
                        break;
                    }
                    if (Bytes[Scan + 1] == Se) {
                        Whole = true;
                        Scan += 2;
                        break;
                    }
                    Payload += Bytes[Scan + 1] == Iac ? Iac : Bytes[Scan + 1];
                    Scan += 2;
                } else {
                    Payload += Bytes[Scan++];
                }
            }
            if (!Whole) {
                break;
            }
            Event Sub{Event::Kind::Subnegotiation, 0, Payload.isEmpty() ? char(0) : Payload[0],
                      Payload.mid(1)};
            Out.Events.append(Sub);
            At = Scan;
        } else {
            At += 2;  // a two-byte command (NOP, GA and the like): nothing for a serial line
        }
    }
    Pending = Bytes.mid(At);
    return Out;
}

void ReadServerReply(const QByteArray& Payload, ReportedLine& Into) {
    if (Payload.isEmpty()) {
        return;
    }
    const auto Command = static_cast<std::uint8_t>(Payload[0]);
    const QByteArray Value = Payload.mid(1);
    const auto Byte = [&Value] { return static_cast<std::uint8_t>(Value[0]); };
    if (Command == ServerReply + std::uint8_t(ComPortCommand::SetBaudRate) && Value.size() == 4) {
        Into.Baud = std::uint32_t(std::uint8_t(Value[0])) << 24 |
                    std::uint32_t(std::uint8_t(Value[1])) << 16 |
                    std::uint32_t(std::uint8_t(Value[2])) << 8 | std::uint8_t(Value[3]);
    } else if (Value.size() == 1 &&
               Command == ServerReply + std::uint8_t(ComPortCommand::SetDataSize)) {
        Into.DataSize = Byte();
    } else if (Value.size() == 1 &&
               Command == ServerReply + std::uint8_t(ComPortCommand::SetParity)) {
        Into.Parity = Byte();
    } else if (Value.size() == 1 &&
               Command == ServerReply + std::uint8_t(ComPortCommand::SetStopSize)) {
        Into.StopSize = Byte();
    }
}

}  // namespace serial::telnet

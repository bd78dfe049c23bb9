#pragma once

// Telnet (RFC 854) as a serial device server in its Telnet mode speaks it, with the
// COM-PORT-OPTION of RFC 2217 by which the client sets the remote serial line. No I/O: bytes in,
// bytes and events out.
//
// Data bytes 0xFF are doubled on the way out and undoubled on the way in; everything else that
// follows IAC is a command: a negotiation (WILL, WONT, DO, DONT and an option) or a
// subnegotiation (SB option … IAC SE). Commands may come split over TCP segments and between data
// bytes; what is not whole yet waits for the next bytes.

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <optional>

#include "serial/line_settings.h"

namespace serial::telnet {

inline constexpr char Iac = char(0xFF);
inline constexpr char Will = char(0xFB);
inline constexpr char Wont = char(0xFC);
inline constexpr char Do = char(0xFD);
inline constexpr char Dont = char(0xFE);
inline constexpr char Sb = char(0xFA);
inline constexpr char Se = char(0xF0);
inline constexpr char Binary = char(0);
inline constexpr char ComPortOption = char(44);

// COM-PORT-OPTION's commands, client to server; the server answers each with the command + 100.
enum class ComPortCommand : std::uint8_t {
    SetBaudRate = 1,
    SetDataSize = 2,
    SetParity = 3,
    SetStopSize = 4,
};
inline constexpr std::uint8_t ServerReply = 100;

// Data as it goes out: 0xFF doubled.
QByteArray Escape(const QByteArray& Data);

QByteArray Negotiation(char Verb, char Option);

// The client's requests that set the remote line to `Settings`: baud, data size, parity, stop size.
QByteArray SetLine(const LineSettings& Settings);

// What a server said of its line in answer to SetLine; a field it did not tell stays empty.
struct ReportedLine {
    std::optional<std::uint32_t> Baud;
    std::optional<std::uint8_t> DataSize;
    std::optional<std::uint8_t> Parity;    // 1 none, 2 odd, 3 even, 4 mark, 5 space
    std::optional<std::uint8_t> StopSize;  // 1 one, 2 two, 3 one and a half
};

// The codes SetLine sends for `Settings`, as the server reports them back when it agrees.
ReportedLine CodesFor(const LineSettings& Settings);

struct Event {
    enum class Kind { Negotiation, Subnegotiation };
    Kind What = Kind::Negotiation;
    char Verb = 0;  // WILL, WONT, DO or DONT
    char Option = 0;
    QByteArray Payload;  // a subnegotiation's bytes between SB option and IAC SE, undoubled
};

// Reads what a Telnet server sends into data and commands.
class Decoder {
public:
    struct Taken {
        QByteArray Data;
        QList<Event> Events;
    };
    Taken Take(const QByteArray& Received);
    void Reset() { Pending.clear(); }

private:
    QByteArray Pending;  // the start of a command not whole yet
};

// Applies one COM-PORT-OPTION server reply (the payload of SB 44 … SE) to `Into`.
void ReadServerReply(const QByteArray& Payload, ReportedLine& Into);

}  // namespace serial::telnet

#pragma once

// A serial device server (an RS-485 to Ethernet gateway in its TCP server mode) passes the RTU
// frames unchanged over one TCP connection. A port reaches one under a device name of the form
// tcp://HOST:PORT, where HOST is a name, an IPv4 address or an IPv6 address in brackets.

#include <QCoreApplication>
#include <QString>

#include <optional>

namespace serial {

// Where a Modbus TCP gateway listens unless it is told otherwise.
inline constexpr quint16 DefaultModbusTcpPort = 502;

// How the gateway carries the frames.
enum class GatewayKind {
    RtuOverTcp,  // tcp://: the RTU frames unchanged (a transparent serial server)
    ModbusTcp,   // modbus-tcp://: the PDU behind an MBAP header, no CRC (a Modbus TCP gateway)
    Rfc2217,     // rfc2217://: the RTU frames over Telnet, the line set by COM-PORT-OPTION
};

struct NetworkDevice {
    GatewayKind Kind = GatewayKind::RtuOverTcp;
    QString Host;      // as given, without the brackets of an IPv6 address
    bool IsAddress = false;  // false for a name, to be looked up at each connection
    bool IsIPv6 = false;
    quint16 Port = 0;

    // The device name in its plain form: "tcp://10.0.0.5:4001", "tcp://[fe80::1]:502",
    // "modbus-tcp://10.0.0.5:502".
    QString Name() const;
};

struct ParsedNetworkDevice {
    std::optional<NetworkDevice> Device;
    QString Error;  // why the name was refused, for a technician, when Device is empty
};

// Whether `Text` is an IPv6 address, with or without a zone ("fe80::1%eth0"), and without
// brackets.
bool IsIPv6Address(const QString& Text);

// Whether the device name is meant for a gateway (it starts with tcp://, modbus-tcp:// or
// rfc2217://, in any case), so that a malformed one is refused as such rather than looked for as a
// serial device.
bool IsNetworkDevice(const QString& Name);
// Whether it names a Modbus TCP gateway (modbus-tcp://).
bool IsModbusTcpDevice(const QString& Name);
// Whether it names a serial device server in its Telnet mode with RFC 2217 (rfc2217://).
bool IsRfc2217Device(const QString& Name);
// Whether the gateway sets its line's speed and parity itself (tcp://, modbus-tcp://), so that a
// master's settings never reach the line; an RFC 2217 server takes them from the master.
bool GatewaySetsTheLine(const QString& Name);

// Accepts tcp://HOST:PORT and rfc2217://HOST:PORT with a port of 1 to 65535, and
// modbus-tcp://HOST[:PORT], whose port is 502 unless given. HOST is a name of letters, digits and
// hyphens in labels of up to 63 characters separated by dots; four numbers separated by dots are an
// IPv4 address, read as decimal whatever their leading zeros; an IPv6 address must stand in
// brackets, since its colons would run into the port's. Nothing may follow the port.
ParsedNetworkDevice ParseNetworkDevice(const QString& Name);

// What the window shows for a port: "Com1: tcp://10.0.0.5:4001", "Com2: /dev/ttyUSB0".
QString DescribeDevice(int Port, const QString& Name);

// For a gateway, that the line speed is the gateway's setting and not the window's; empty for
// any other device, and for an RFC 2217 server, which takes the window's speed.
QString SpeedNote(const QString& Name);

// The translated texts of this file.
struct NetworkDeviceTexts {
    Q_DECLARE_TR_FUNCTIONS(NetworkDevice)
};

}  // namespace serial

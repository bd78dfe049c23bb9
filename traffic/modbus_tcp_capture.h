#pragma once

// A capture of a Modbus TCP gateway's exchanges as Wireshark decodes them: link type 228
// (LINKTYPE_IPV4), each frame an IPv4 packet holding one TCP segment to or from port 502, whose
// payload is the MBAP header and the PDU. The exchange's frames are kept as serial frames
// (address, PDU, CRC: what the port read); here they are put back behind the header with the
// request's own transaction id. The connection is a stand-in: the master is 0.0.0.0:49152, the
// gateway its IPv4 address where the name is one (0.0.0.0 otherwise) at port 502 whatever its
// real port, so that Wireshark's Modbus/TCP dissector takes it without being told.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

#include "traffic/pcap_format.h"

namespace traffic::pcap {

inline constexpr std::uint32_t LinkTypeIPv4 = 228;
inline constexpr std::uint16_t StandInMasterPort = 49152;

// The stand-in connection: its addresses and each side's next sequence number.
struct TcpStream {
    std::array<std::uint8_t, 4> Master{};
    std::array<std::uint8_t, 4> Gateway{};
    std::uint32_t MasterSequence = 1;
    std::uint32_t GatewaySequence = 1;
    std::uint16_t NextId = 1;
};

// The stream for a gateway named modbus-tcp://HOST:PORT.
TcpStream StreamFor(const QString& Device);

// One IPv4 packet of one TCP segment (PSH, ACK) carrying `Payload`, checksums and all.
QByteArray Segment(TcpStream& Stream, bool FromMaster, QByteArrayView Payload);

// The packets of one exchange: the request and the reply, each behind its MBAP header.
void AppendModbusTcpExchange(QByteArray& Out, const FileHeader& Header, TcpStream& Stream,
                             std::int64_t RequestWallUs, QByteArrayView Request,
                             std::int64_t ReplyWallUs, QByteArrayView Reply,
                             std::optional<std::uint16_t> Transaction);

}  // namespace traffic::pcap

/*
 * Rebuilds kept serial exchanges as synthetic IPv4/TCP packets and appends them to a pcap buffer.
 * AppendModbusTcpExchange puts each frame behind an MBAP header, Segment wraps the result in IP
 * and TCP headers with checksums, and AppendPacket adds the capture record. The TcpStream made by
 * StreamFor carries sequence numbers and packet ids from one call to the next, so one stream has
 * to serve a whole capture, with exchanges added in order.
 */
#include "traffic/modbus_tcp_capture.h"

#include <QStringList>

#include <span>
#include <vector>

#include "modbus/mbap.h"
#include "serial/network_device.h"

namespace traffic::pcap {
namespace {

constexpr std::size_t IpHeaderBytes = 20;
constexpr std::size_t TcpHeaderBytes = 20;

// Overwrites two bytes in place, high byte first as network headers need: 0x1234 becomes 12 34.
// The buffer must already reach At + 1.
void Put16(QByteArray& Out, qsizetype At, std::uint16_t Value) {
    Out[At] = char(Value >> 8);
    Out[At + 1] = char(Value & 0xFF);
}

void Put32(QByteArray& Out, qsizetype At, std::uint32_t Value) {
    Put16(Out, At, std::uint16_t(Value >> 16));
    Put16(Out, At + 2, std::uint16_t(Value & 0xFFFF));
}

// The Internet checksum (RFC 1071) of `Bytes`, continuing from `Sum`.
std::uint32_t Fold(QByteArrayView Bytes, std::uint32_t Sum = 0) {
    for (qsizetype At = 0; At < Bytes.size(); At += 2) {
        const std::uint32_t High = std::uint8_t(Bytes[At]);
        // An odd last byte counts as the high half of a word whose low half is zero. Only the last
        // piece of a chained sum may therefore have an odd length.
        const std::uint32_t Low = At + 1 < Bytes.size() ? std::uint8_t(Bytes[At + 1]) : 0;
        Sum += High << 8 | Low;
    }
    return Sum;
}

std::uint16_t Finish(std::uint32_t Sum) {
    // One carry fold can produce another carry, hence the loop: 0x2FFFF gives 0x10001, then
    // 0x0002, and the complement is 0xFFFD.
    while (Sum >> 16 != 0) {
        Sum = (Sum & 0xFFFF) + (Sum >> 16);
    }
    return std::uint16_t(~Sum & 0xFFFF);
}

QByteArray FrameBehindHeader(QByteArrayView Rtu, std::uint16_t Transaction) {
    const std::span<const std::uint8_t> View(reinterpret_cast<const std::uint8_t*>(Rtu.data()),
                                             std::size_t(Rtu.size()));
    const std::optional<modbus::MbapFrame> Frame = modbus::MbapFromRtu(View, Transaction);
    if (!Frame) {
        return Rtu.toByteArray();  // no frame: the bytes as they are
    }
    const std::vector<std::uint8_t> Bytes = modbus::EncodeMbap(*Frame);
    return {reinterpret_cast<const char*>(Bytes.data()), qsizetype(Bytes.size())};
}

}  // namespace

TcpStream StreamFor(const QString& Device) {
    TcpStream Stream;
    const serial::ParsedNetworkDevice Parsed = serial::ParseNetworkDevice(Device);
    if (Parsed.Device && Parsed.Device->IsAddress && !Parsed.Device->IsIPv6) {
        const QStringList Parts = Parsed.Device->Host.split(QLatin1Char('.'));
        for (int At = 0; At < 4; ++At) {
            Stream.Gateway[std::size_t(At)] = std::uint8_t(Parts[At].toUInt());
        }
    }
    return Stream;
}

// Builds the packet in a zeroed buffer and advances the sender's side of Stream. The IP length
// field has 16 bits, so the payload can be at most 65495 bytes beside the 40 header bytes.
QByteArray Segment(TcpStream& Stream, bool FromMaster, QByteArrayView Payload) {
    const qsizetype Total = qsizetype(IpHeaderBytes + TcpHeaderBytes) + Payload.size();
    QByteArray Packet(Total, '\0');
    // IPv4: version 4, 5 words of header, don't fragment, TTL 64, protocol 6 (TCP).
    Packet[0] = char(0x45);
    Put16(Packet, 2, std::uint16_t(Total));
    Put16(Packet, 4, Stream.NextId++);
    Put16(Packet, 6, 0x4000);
    Packet[8] = char(64);
    Packet[9] = char(6);
    const auto& From = FromMaster ? Stream.Master : Stream.Gateway;
    const auto& To = FromMaster ? Stream.Gateway : Stream.Master;
    for (int At = 0; At < 4; ++At) {
        Packet[12 + At] = char(From[std::size_t(At)]);
        Packet[16 + At] = char(To[std::size_t(At)]);
    }
    // Has to follow every other IP field. The checksum's own two bytes are still zero here, as the
    // algorithm requires.
    Put16(Packet, 10, Finish(Fold(QByteArrayView(Packet).first(IpHeaderBytes))));

    const qsizetype Tcp = IpHeaderBytes;
    // A reference, so that the addition at the end moves the stream on. The other side's number is
    // only copied, as the acknowledgement: after a first request of 12 bytes, the reply carries
    // sequence 1 and acknowledges 13.
    std::uint32_t& Sequence = FromMaster ? Stream.MasterSequence : Stream.GatewaySequence;
    const std::uint32_t Acknowledged = FromMaster ? Stream.GatewaySequence : Stream.MasterSequence;
    Put16(Packet, Tcp, FromMaster ? StandInMasterPort : modbus::ModbusTcpPort);
    Put16(Packet, Tcp + 2, FromMaster ? modbus::ModbusTcpPort : StandInMasterPort);
    Put32(Packet, Tcp + 4, Sequence);
    Put32(Packet, Tcp + 8, Acknowledged);
    Packet[Tcp + 12] = char(5 << 4);  // 5 words of header
    Packet[Tcp + 13] = char(0x18);    // PSH, ACK
    Put16(Packet, Tcp + 14, 65535);
    Packet.replace(Tcp + qsizetype(TcpHeaderBytes), Payload.size(), Payload.data(), Payload.size());
    // The checksum covers a pseudo header: the addresses, the protocol and the segment's length.
    QByteArray Pseudo = Packet.mid(12, 8);
    Pseudo += char(0);
    Pseudo += char(6);
    Pseudo += char(0);
    Pseudo += char(0);
    Put16(Pseudo, 10, std::uint16_t(Total - qsizetype(IpHeaderBytes)));
    // The pseudo header is 12 bytes, an even count, so its sum can run on into the segment without
    // shifting the words. The payload must be in place by now.
    Put16(Packet, Tcp + 16, Finish(Fold(QByteArrayView(Packet).sliced(Tcp), Fold(Pseudo))));
    // Wraps modulo 2^32, as TCP sequence numbers do.
    Sequence += std::uint32_t(Payload.size());
    return Packet;
}

// Both frames get the same transaction id, which pairs them; without one it is 0. The request goes
// first because the reply acknowledges the sequence number it leaves behind. An empty frame adds
// no packet and leaves the stream as it was.
void AppendModbusTcpExchange(QByteArray& Out, const FileHeader& Header, TcpStream& Stream,
                             std::int64_t RequestWallUs, QByteArrayView Request,
                             std::int64_t ReplyWallUs, QByteArrayView Reply,
                             std::optional<std::uint16_t> Transaction) {
    const std::uint16_t Id = Transaction.value_or(0);
    if (!Request.isEmpty()) {
        const QByteArray Packet = Segment(Stream, true, FrameBehindHeader(Request, Id));
        AppendPacket(Out, Header, RequestWallUs, Packet, std::uint64_t(Packet.size()));
    }
    if (!Reply.isEmpty()) {
        const QByteArray Packet = Segment(Stream, false, FrameBehindHeader(Reply, Id));
        AppendPacket(Out, Header, ReplyWallUs, Packet, std::uint64_t(Packet.size()));
    }
}

}  // namespace traffic::pcap

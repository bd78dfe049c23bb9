#pragma once

// The classic pcap file as Wireshark, tshark and tcpdump read it: a 24-byte file header, then
// for each packet a 16-byte header (seconds, microseconds, bytes in the file, bytes on the line)
// and its bytes. Link type 147 is the first of the link types that pcap leaves to its users;
// Wireshark hands its packets to whichever dissector its DLT_USER table names, "mbrtu" here.
// A file is written in the byte order of the machine that wrote it, and read in either.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace traffic::pcap {

inline constexpr std::uint32_t LinkTypeUser0 = 147;
inline constexpr std::uint32_t MicrosecondMagic = 0xA1B2C3D4;
inline constexpr std::uint32_t NanosecondMagic = 0xA1B23C4D;
inline constexpr std::uint32_t SnapLength = 65535;
inline constexpr qsizetype FileHeaderBytes = 24;
inline constexpr qsizetype PacketHeaderBytes = 16;

enum class ByteOrder { Little, Big };

struct FileHeader {
    ByteOrder Order = ByteOrder::Little;
    std::uint16_t Major = 2;
    std::uint16_t Minor = 4;
    std::uint32_t SnapLength = pcap::SnapLength;
    std::uint32_t LinkType = LinkTypeUser0;
};

struct Packet {
    std::int64_t WallUs = 0;  // microseconds since the epoch
    QByteArray Bytes;         // as kept in the file
    std::uint32_t OriginalLength = 0;
};

QByteArray EncodeFileHeader(const FileHeader& Header);
// Appends one packet holding at most the header's snap length of `Bytes`; `OriginalLength` is
// what the line carried.
void AppendPacket(QByteArray& Out, const FileHeader& Header, std::int64_t WallUs,
                  QByteArrayView Bytes, std::uint64_t OriginalLength);

// The packets of one exchange: its request, then its reply; a frame with no bytes has none.
void AppendExchange(QByteArray& Out, const FileHeader& Header, std::int64_t RequestWallUs,
                    QByteArrayView Request, std::int64_t ReplyWallUs, QByteArrayView Reply,
                    std::uint64_t ReplyLength);

// What a file holds, read from its start: the header, then every whole packet.
struct Contents {
    enum class Problem {
        None,
        NotACapture,      // no pcap magic, or shorter than a file header
        NanosecondTimes,  // a pcap file, but with nanosecond times
        OtherLinkType,    // a capture of another link
        Damaged,          // a packet that claims more bytes than the file allows
    };
    Problem Trouble = Problem::None;
    FileHeader Header;
    std::vector<Packet> Packets;  // only when asked for
    qint64 PacketCount = 0;
    qint64 WholeEnd = 0;  // where the last whole packet ends; past it, a packet cut short
    qint64 DamagedAt = 0;
};

// A file of another link type than `LinkType` is OtherLinkType.
Contents Read(QByteArrayView File, bool KeepPackets = false,
              std::uint32_t LinkType = LinkTypeUser0);

}  // namespace traffic::pcap

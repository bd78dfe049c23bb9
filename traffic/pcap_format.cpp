/*
 * Writes and reads the classic pcap format in either byte order. The writing functions append to a
 * caller's buffer: EncodeFileHeader makes the start of a file, and AppendPacket adds records that
 * must use the same FileHeader, since its byte order and snap length apply to them too. Read goes
 * the other way, finding the byte order from the magic number and then walking the records until
 * the data ends, is cut short or makes no sense.
 */
#include "traffic/pcap_format.h"

#include <QtEndian>

#include <algorithm>

namespace traffic::pcap {
namespace {

// Larger than any packet Wireshark reads on a link of this kind.
constexpr std::uint32_t LargestPacket = 262144;

// Appends, so the order of calls is the layout of the file. 0xA1B2C3D4 is written as D4 C3 B2 A1
// in little order.
void Put32(QByteArray& Out, ByteOrder Order, std::uint32_t Value) {
    char Bytes[4];
    if (Order == ByteOrder::Little) {
        qToLittleEndian(Value, Bytes);
    } else {
        qToBigEndian(Value, Bytes);
    }
    Out.append(Bytes, 4);
}

void Put16(QByteArray& Out, ByteOrder Order, std::uint16_t Value) {
    char Bytes[2];
    if (Order == ByteOrder::Little) {
        qToLittleEndian(Value, Bytes);
    } else {
        qToBigEndian(Value, Bytes);
    }
    Out.append(Bytes, 2);
}

// The caller checks that four bytes are there; At needs no alignment.
std::uint32_t Get32(const char* At, ByteOrder Order) {
    return Order == ByteOrder::Little ? qFromLittleEndian<std::uint32_t>(At)
                                      : qFromBigEndian<std::uint32_t>(At);
}

std::uint16_t Get16(const char* At, ByteOrder Order) {
    return Order == ByteOrder::Little ? qFromLittleEndian<std::uint16_t>(At)
                                      : qFromBigEndian<std::uint16_t>(At);
}

}  // namespace

QByteArray EncodeFileHeader(const FileHeader& Header) {
    QByteArray Out;
    // The magic goes out in the header's own byte order, which is how a reader learns the order of
    // everything after it.
    Put32(Out, Header.Order, MicrosecondMagic);
    Put16(Out, Header.Order, Header.Major);
    Put16(Out, Header.Order, Header.Minor);
    Put32(Out, Header.Order, 0);  // the times are UTC
    Put32(Out, Header.Order, 0);  // their accuracy, which no writer states
    Put32(Out, Header.Order, Header.SnapLength);
    Put32(Out, Header.Order, Header.LinkType);
    return Out;
}

void AppendPacket(QByteArray& Out, const FileHeader& Header, std::int64_t WallUs,
                  QByteArrayView Bytes, std::uint64_t OriginalLength) {
    // The seconds field is unsigned, so a time before the epoch is written as 0. A time of
    // 1,500,000 becomes 1 second and 500,000 microseconds.
    const std::int64_t Us = std::max<std::int64_t>(WallUs, 0);
    const qsizetype Kept = std::min<qsizetype>(Bytes.size(), Header.SnapLength);
    Put32(Out, Header.Order, static_cast<std::uint32_t>(Us / 1'000'000));
    Put32(Out, Header.Order, static_cast<std::uint32_t>(Us % 1'000'000));
    Put32(Out, Header.Order, static_cast<std::uint32_t>(Kept));
    // The length on the line is never written as less than the bytes kept, and is capped at what
    // 32 bits hold.
    Put32(Out, Header.Order,
          static_cast<std::uint32_t>(std::min<std::uint64_t>(
              std::max<std::uint64_t>(OriginalLength, std::uint64_t(Kept)), 0xFFFFFFFF)));
    Out.append(Bytes.data(), Kept);
}

void AppendExchange(QByteArray& Out, const FileHeader& Header, std::int64_t RequestWallUs,
                    QByteArrayView Request, std::int64_t ReplyWallUs, QByteArrayView Reply,
                    std::uint64_t ReplyLength) {
    if (!Request.isEmpty()) {
        AppendPacket(Out, Header, RequestWallUs, Request, std::uint64_t(Request.size()));
    }
    // Tests the length on the line, not the bytes: a reply of which nothing was kept still gets a
    // record, with no bytes and its true length.
    if (ReplyLength > 0) {
        AppendPacket(Out, Header, ReplyWallUs, Reply, ReplyLength);
    }
}

// With KeepPackets false the records are only counted and measured. Packets found before any
// trouble stay in the result.
Contents Read(QByteArrayView File, bool KeepPackets, std::uint32_t LinkType) {
    Contents Found;
    if (File.size() < FileHeaderBytes) {
        Found.Trouble = Contents::Problem::NotACapture;
        return Found;
    }
    const char* Data = File.data();
    ByteOrder Order = ByteOrder::Little;
    // The magic is read both ways, and the reading that matches a known value gives the file's
    // byte order, whatever machine this runs on.
    const std::uint32_t Little = qFromLittleEndian<std::uint32_t>(Data);
    const std::uint32_t Big = qFromBigEndian<std::uint32_t>(Data);
    if (Little == MicrosecondMagic || Little == NanosecondMagic) {
        Order = ByteOrder::Little;
    } else if (Big == MicrosecondMagic || Big == NanosecondMagic) {
        Order = ByteOrder::Big;
    } else {
        Found.Trouble = Contents::Problem::NotACapture;
        return Found;
    }
    if (Get32(Data, Order) == NanosecondMagic) {
        Found.Trouble = Contents::Problem::NanosecondTimes;
        return Found;
    }
    Found.Header.Order = Order;
    Found.Header.Major = Get16(Data + 4, Order);
    Found.Header.Minor = Get16(Data + 6, Order);
    Found.Header.SnapLength = Get32(Data + 16, Order);
    Found.Header.LinkType = Get32(Data + 20, Order);
    // Checked after the header is filled in, so the caller can still see which link type the file
    // has.
    if (Found.Header.LinkType != LinkType) {
        Found.Trouble = Contents::Problem::OtherLinkType;
        return Found;
    }
    // The bound for one record: the file's snap length, but never above LargestPacket, so a header
    // claiming 0xFFFFFFFF still allows only 262144.
    const std::uint32_t Largest =
        std::min(LargestPacket, std::max<std::uint32_t>(Found.Header.SnapLength, 1));
    qint64 At = FileHeaderBytes;
    Found.WholeEnd = At;
    while (File.size() - At >= PacketHeaderBytes) {
        const std::uint32_t Kept = Get32(Data + At + 8, Order);
        // Comes before the test for a cut record; otherwise a nonsense length would pass for a
        // file that merely ends early. DamagedAt is where the record's header starts.
        if (Kept > Largest) {
            Found.Trouble = Contents::Problem::Damaged;
            Found.DamagedAt = At;
            return Found;
        }
        // Trouble stays None here; a WholeEnd smaller than the file's size is the sign of a cut
        // tail.
        if (File.size() - At - PacketHeaderBytes < qint64(Kept)) {
            break;  // cut short: by a kill in the middle of a write, or a full disk
        }
        if (KeepPackets) {
            Packet P;
            // Widened before multiplying, because present-day seconds times a million need far
            // more than 32 bits.
            P.WallUs = std::int64_t(Get32(Data + At, Order)) * 1'000'000 + Get32(Data + At + 4, Order);
            // Copies the bytes, so the packet doesn't depend on File staying alive.
            P.Bytes = QByteArray(Data + At + PacketHeaderBytes, Kept);
            P.OriginalLength = Get32(Data + At + 12, Order);
            Found.Packets.push_back(std::move(P));
        }
        // A first record of 8 bytes starts at 24 and moves At to 24 + 16 + 8 = 48.
        At += PacketHeaderBytes + Kept;
        Found.WholeEnd = At;
        ++Found.PacketCount;
    }
    return Found;
}

}  // namespace traffic::pcap

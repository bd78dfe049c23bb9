/*
 * Converts between serial and Modbus TCP frames and cuts TCP frames out of received bytes. A
 * serial request passes through MbapFromRtu and then EncodeMbap; a TCP reply passes through
 * SplitMbap and then RtuFromMbap, which computes a new CRC. SplitMbap keeps nothing between calls
 * and reports in Consumed how many bytes its frame took.
 */
#include "modbus/mbap.h"

#include "modbus/reply_check.h"

namespace modbus {
namespace {

void PutWord(std::vector<std::uint8_t>& Out, std::uint16_t Word) {
    Out.push_back(static_cast<std::uint8_t>(Word >> 8));
    Out.push_back(static_cast<std::uint8_t>(Word & 0xFF));
}

std::uint16_t Word(std::span<const std::uint8_t> Bytes, std::size_t At) {
    return static_cast<std::uint16_t>(Bytes[At] << 8 | Bytes[At + 1]);
}

}  // namespace

std::vector<std::uint8_t> EncodeMbap(const MbapFrame& Frame) {
    std::vector<std::uint8_t> Out;
    Out.reserve(MbapHeaderLength + Frame.Pdu.size());
    PutWord(Out, Frame.Transaction);
    PutWord(Out, Frame.Protocol);
    // The added one is the unit id: a PDU of 5 bytes gives a length of 6.
    PutWord(Out, static_cast<std::uint16_t>(Frame.Pdu.size() + 1));
    Out.push_back(Frame.Unit);
    Out.insert(Out.end(), Frame.Pdu.begin(), Frame.Pdu.end());
    return Out;
}

std::optional<MbapFrame> MbapFromRtu(std::span<const std::uint8_t> Rtu, std::uint16_t Transaction) {
    constexpr std::size_t Shortest = 4;  // address, function, CRC
    // Size less 3 is the PDU's length. The lower bound is tested first because the unsigned
    // subtraction would wrap on a shorter frame.
    if (Rtu.size() < Shortest || Rtu.size() - 3 > MostMbapLength - 1) {
        return std::nullopt;
    }
    MbapFrame Frame;
    Frame.Transaction = Transaction;
    Frame.Unit = Rtu[0];
    Frame.Pdu.assign(Rtu.begin() + 1, Rtu.end() - 2);
    return Frame;
}

std::vector<std::uint8_t> RtuFromMbap(const MbapFrame& Frame) {
    std::vector<std::uint8_t> Rtu;
    Rtu.reserve(Frame.Pdu.size() + 3);
    Rtu.push_back(Frame.Unit);
    Rtu.insert(Rtu.end(), Frame.Pdu.begin(), Frame.Pdu.end());
    return WithCRC(std::move(Rtu));
}

MbapSplit SplitMbap(std::span<const std::uint8_t> Received) {
    MbapSplit Split;
    if (Received.size() < MbapHeaderLength) {
        return Split;
    }
    Split.Length = Word(Received, 4);
    // Judged as soon as the header is in, so an impossible length is reported without waiting for
    // more bytes.
    if (Split.Length < LeastMbapLength || Split.Length > MostMbapLength) {
        Split.What = MbapSplit::Kind::BadLength;
        return Split;
    }
    // The unit id is counted both in the header and in the length, hence the minus one: a length
    // of 13 makes 19 bytes.
    const std::size_t Whole = MbapHeaderLength - 1 + Split.Length;
    if (Received.size() < Whole) {
        return Split;
    }
    Split.What = MbapSplit::Kind::Frame;
    Split.Consumed = Whole;
    Split.Frame.Transaction = Word(Received, 0);
    Split.Frame.Protocol = Word(Received, 2);
    Split.Frame.Unit = Received[6];
    Split.Frame.Pdu.assign(Received.begin() + MbapHeaderLength, Received.begin() + Whole);
    return Split;
}

}  // namespace modbus

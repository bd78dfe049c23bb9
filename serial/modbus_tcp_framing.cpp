/*
 * Translates between the port's serial frames and the frames on a Modbus TCP connection. Request
 * puts a frame behind a header with a new transaction id and keeps that id in Pending; Take
 * gathers the received bytes in Unframed, cuts whole frames off its front and passes on only the
 * one that carries the pending id. A new Request replaces the id even if the last one went
 * unanswered, so the older reply is then left out with a note.
 */
#include "serial/modbus_tcp_framing.h"

#include <span>

#include "modbus/mbap.h"

namespace serial {
namespace {

std::span<const std::uint8_t> View(const QByteArray& Bytes) {
    return {reinterpret_cast<const std::uint8_t*>(Bytes.constData()),
            static_cast<std::size_t>(Bytes.size())};
}

QByteArray ToBytes(const std::vector<std::uint8_t>& Bytes) {
    return {reinterpret_cast<const char*>(Bytes.data()), static_cast<qsizetype>(Bytes.size())};
}

}  // namespace

std::optional<QByteArray> ModbusTcpFraming::Request(const QByteArray& Rtu) {
    // Ids start at 1 and go round; a gateway only hands them back.
    const quint16 Transaction = ++NextTransaction;
    const std::optional<modbus::MbapFrame> Frame = modbus::MbapFromRtu(View(Rtu), Transaction);
    if (!Frame) {
        // Bytes that are no frame use up no id, and Pending still names the request before them.
        --NextTransaction;
        return std::nullopt;
    }
    Pending = Transaction;
    return ToBytes(modbus::EncodeMbap(*Frame));
}

ModbusTcpFraming::Taken ModbusTcpFraming::Take(const QByteArray& Received) {
    Taken Out;
    Unframed += Received;
    while (!Unframed.isEmpty()) {
        const modbus::MbapSplit Split = modbus::SplitMbap(View(Unframed));
        if (Split.What == modbus::MbapSplit::Kind::NeedMore) {
            // The partial frame stays in Unframed for the next call: of a reply arriving as 3, 6
            // and 6 bytes, nothing is passed on until the third piece.
            break;
        }
        if (Split.What == modbus::MbapSplit::Kind::BadLength) {
            // Nothing tells where the next frame begins: what came is dropped, and the reply
            // awaited ends as no reply.
            Out.Notes << QStringLiteral(
                             "a Modbus TCP header with a length of %1, which no frame has (2 to "
                             "254): %2 bytes left out")
                             .arg(Split.Length)
                             .arg(Unframed.size());
            Unframed.clear();
            break;
        }
        // Removed before the checks below, since their continue would otherwise meet the same
        // frame again without end.
        Unframed.remove(0, static_cast<qsizetype>(Split.Consumed));
        const modbus::MbapFrame& Frame = Split.Frame;
        if (Frame.Protocol != modbus::ModbusProtocolId) {
            Out.Notes << QStringLiteral("a frame of protocol %1, not Modbus (0), left out")
                             .arg(Frame.Protocol);
            continue;
        }
        // With 7 in flight, frames 6, 7 and 7 in one segment give a note, a reply and a second
        // note, because the first 7 empties Pending.
        if (!Pending || Frame.Transaction != *Pending) {
            Out.Notes << (Pending ? QStringLiteral("a reply to an earlier request (transaction %1; "
                                                   "%2 is in flight), left out")
                                        .arg(Frame.Transaction)
                                        .arg(*Pending)
                                  : QStringLiteral("a reply to an earlier request (transaction "
                                                   "%1; none is in flight), left out")
                                        .arg(Frame.Transaction));
            continue;
        }
        Pending.reset();  // answered: a second reply with its id is no reply to anything
        Out.Rtu += ToBytes(modbus::RtuFromMbap(Frame));
    }
    return Out;
}

// NextTransaction is not set back, so the ids carry on across a reopening.
void ModbusTcpFraming::Reset() {
    Pending.reset();
    Unframed.clear();
}

}  // namespace serial

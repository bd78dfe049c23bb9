#pragma once

// What a Modbus TCP gateway's line does to the frames on their way: the port writes and reads
// serial frames (address, PDU, CRC), as on any line, and the connection carries them behind an
// MBAP header (modbus/mbap.h). Each request gets a transaction id of its own; a reply is taken
// only when its id is the request's in flight, so that a late reply to an earlier request is not
// taken for this one's. What is left out is said, in words for a technician.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace serial {

class ModbusTcpFraming {
public:
    // The request on the connection for the serial frame the port wrote; nothing for bytes that
    // are no frame.
    std::optional<QByteArray> Request(const QByteArray& Rtu);

    struct Taken {
        QByteArray Rtu;     // the replies matched, as serial frames
        QStringList Notes;  // what was left out, and why
    };
    // What came on the connection since the last call.
    Taken Take(const QByteArray& Received);

    // A reopening: what waits is no reply to the next request, and no request is in flight.
    void Reset();

    // The transaction id of the request in flight, if any.
    std::optional<quint16> InFlight() const { return Pending; }
    // How many bytes wait for the rest of their frame.
    qsizetype Partial() const { return Unframed.size(); }

private:
    quint16 NextTransaction = 0;
    std::optional<quint16> Pending;
    QByteArray Unframed;
};

}  // namespace serial

/*
 * Packs one read's bytes with its echo length and the status reply decoded from behind the echo.
 */
#include "link/received_read.h"

#include <algorithm>
#include <span>

namespace exchange {

ReceivedRead ReadOf(const QByteArray& Bytes, qsizetype Echo) {
    ReceivedRead Read;
    Read.Bytes = Bytes;
    // Keeps the subspan below in bounds: an echo longer than the read leaves it empty.
    Read.Echo = std::clamp<qsizetype>(Echo, 0, Bytes.size());
    const std::span<const std::uint8_t> All(
        reinterpret_cast<const std::uint8_t*>(Bytes.constData()),
        static_cast<std::size_t>(Bytes.size()));
    Read.Reply = modbus::DecodeStatusReply(All.subspan(static_cast<std::size_t>(Read.Echo)));
    return Read;
}

}  // namespace exchange

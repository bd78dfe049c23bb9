/*
 * Carries bytes between Qt's arrays and the protocol code: Request copies the built frame into its
 * own array, while View only points into the array given.
 */
#include "tests/support/status_request.h"

#include "modbus/status_messages.h"

namespace support {

QByteArray Request(quint8 Address) {
    modbus::CRCRegister CRC;
    const modbus::RequestFrame Frame = modbus::BuildStatusRequest(Address, CRC);
    return QByteArray(reinterpret_cast<const char*>(Frame.data()), Frame.size());
}

std::span<const std::uint8_t> View(const QByteArray& Bytes) {
    return {reinterpret_cast<const std::uint8_t*>(Bytes.constData()),
            static_cast<std::size_t>(Bytes.size())};
}

}  // namespace support

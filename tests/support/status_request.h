#pragma once

// The window's status request as the line carries it, and a frame seen as the protocol code
// reads it.

#include <QByteArray>

#include <cstdint>
#include <span>

namespace support {

// The status request to `Address`, with its CRC.
QByteArray Request(quint8 Address);

// The bytes of `Bytes`, for the protocol code; valid while `Bytes` lives unchanged.
std::span<const std::uint8_t> View(const QByteArray& Bytes);

}  // namespace support

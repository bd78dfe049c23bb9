#pragma once

// The device side of a pseudo-terminal, driven from a test's own thread.

#include <QByteArray>
#include <QString>

#include <termios.h>

#include <cstdint>
#include <vector>

namespace support {

// A frame as the line carries it.
QByteArray ToBytes(const std::vector<std::uint8_t>& Values);

// Writes all of `Data` for the program to read; false when the line refuses it.
bool WriteToProgram(int Fd, const QByteArray& Data);

// What the program has sent, until `Count` bytes have come or five seconds have passed. Keeps
// the test's event loop running meanwhile, so that a program in the same process can send.
QByteArray ReadFromProgram(int Fd, qsizetype Count);

// The speed of the pseudo-terminal's line `Device` as the far side set it.
speed_t LineSpeed(const QString& Device);

}  // namespace support

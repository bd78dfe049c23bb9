#pragma once

// The request half of the send step, and the one place where the status request is built and
// written: the poller takes it for every poll, on the port it has just reopened; the scan for
// every try, on the port it keeps open. Each keeps its own port work before it and its own
// judging after.

#include <QByteArray>

#include <cstdint>

#include "modbus/crc_register.h"

namespace serial {
class SerialPort;
}

namespace exchange {

class SendStep {
public:
    explicit SendStep(serial::SerialPort& Port);

    // Throws away what waits on the port: whatever came before the request is no answer to it.
    // The bytes are handed back, for whoever tells what arrived.
    QByteArray Discard();
    // Builds the status request for `Address` and writes it. False when the line refused it:
    // the port's OutputError() says why.
    bool Write(std::uint8_t Address);

    // The last request as it went on the line (or was refused), to know its echo. It is known
    // before the write begins, for bytes the line hands back at once.
    const QByteArray& Request() const { return Written; }
    // The register every request is built in: it holds the last request's CRC.
    const modbus::CRCRegister& CRC() const { return Register; }

private:
    serial::SerialPort& Port;
    modbus::CRCRegister Register;
    QByteArray Written;
};

}  // namespace exchange

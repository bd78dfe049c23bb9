/*
 * Empties the port's input and writes status requests to the port, which must outlive the step.
 */
#include "link/send_step.h"

#include "modbus/status_messages.h"
#include "serial/serial_port.h"

namespace exchange {

SendStep::SendStep(serial::SerialPort& LinePort) : Port(LinePort) {}

QByteArray SendStep::Discard() {
    return Port.Input();
}

bool SendStep::Write(std::uint8_t Address) {
    const modbus::RequestFrame Frame = modbus::BuildStatusRequest(Address, Register);
    // A copy of the bytes, since Frame ends with this call.
    Written = QByteArray(reinterpret_cast<const char*>(Frame.data()),
                         static_cast<qsizetype>(Frame.size()));
    return Port.Output(Written);
}

}  // namespace exchange

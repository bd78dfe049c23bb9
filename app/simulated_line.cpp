#include "app/simulated_line.h"

#include <chrono>

#include "modbus/line_timing.h"

namespace app {
namespace {

// Timers count whole milliseconds; a late reply is harmless, an early one is not.
std::chrono::milliseconds WholeMilliseconds(std::chrono::nanoseconds Time) {
    return std::chrono::ceil<std::chrono::milliseconds>(Time);
}

}  // namespace

SimulatedLine::SimulatedLine(std::uint32_t Seed)
    : Wire(QStringLiteral("the in-process line")), Slave(sim::SimulatedDevice(1, Seed)) {
    Silence.setSingleShot(true);
    Silence.setTimerType(Qt::PreciseTimer);
    OnTheWire.setSingleShot(true);
    OnTheWire.setTimerType(Qt::PreciseTimer);
    connect(&Wire, &serial::InProcessLine::ProgramSent, this, &SimulatedLine::OnProgramSent);
    connect(&Silence, &QTimer::timeout, this, &SimulatedLine::EndOfFrame);
    connect(&OnTheWire, &QTimer::timeout, this, &SimulatedLine::Deliver);
}

// A character is a start bit, the data bits, the parity bit if any and the stop bits (one and a
// half counted as two).
unsigned SimulatedLine::BitsPerCharacter() const {
    const serial::LineSettings Line = Wire.Settings();
    return 1 + static_cast<unsigned>(Line.DataBits) +
           (Line.Parity == serial::Parity::None ? 0 : 1) +
           (Line.Stop == serial::StopBits::One ? 1 : 2);
}

void SimulatedLine::OnProgramSent(const QByteArray& Bytes) {
    Slave.Take(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(Bytes.constData()),
                                             static_cast<std::size_t>(Bytes.size())));
    Silence.start(WholeMilliseconds(
        modbus::FrameSilence(static_cast<std::uint32_t>(Wire.Settings().Baud), BitsPerCharacter())));
}

void SimulatedLine::EndOfFrame() {
    const std::vector<std::uint8_t> Answer = Slave.EndFrame(sim::PacedSlave::Clock::now());
    if (Answer.empty()) {
        return;
    }
    Reply = QByteArray(reinterpret_cast<const char*>(Answer.data()),
                       static_cast<qsizetype>(Answer.size()));
    OnTheWire.start(WholeMilliseconds(modbus::TransmissionTime(
        static_cast<std::size_t>(Reply.size()), static_cast<std::uint32_t>(Wire.Settings().Baud),
        BitsPerCharacter())));
}

void SimulatedLine::Deliver() {
    if (Wire.SendToProgram(Reply)) {
        ++Replies;
    }
    Reply.clear();
}

}  // namespace app

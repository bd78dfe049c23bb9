#include "app/simulated_line.h"

#include <cmath>

SimulatedLine::SimulatedLine(std::uint32_t Seed)
    : Wire(QStringLiteral("the in-process line")), Device(1, Seed) {
    Silence.setSingleShot(true);
    Silence.setTimerType(Qt::PreciseTimer);
    OnTheWire.setSingleShot(true);
    OnTheWire.setTimerType(Qt::PreciseTimer);
    connect(&Wire, &serial::InProcessLine::ProgramSent, this, &SimulatedLine::OnProgramSent);
    connect(&Silence, &QTimer::timeout, this, &SimulatedLine::EndOfFrame);
    connect(&OnTheWire, &QTimer::timeout, this, &SimulatedLine::Deliver);
    SinceLastFrame.start();
}

// A character is a start bit, the data bits, the parity bit if any and the stop bits.
int SimulatedLine::CharactersMs(double Characters) const {
    const serial::LineSettings Line = Wire.Settings();
    const double Stop = Line.Stop == serial::StopBits::One          ? 1.0
                        : Line.Stop == serial::StopBits::OneAndHalf ? 1.5
                                                                    : 2.0;
    const double Bits = 1 + Line.DataBits + (Line.Parity == 'n' ? 0 : 1) + Stop;
    return static_cast<int>(std::ceil(Characters * Bits * 1000.0 / Line.Baud));
}

void SimulatedLine::OnProgramSent(const QByteArray& Bytes) {
    Frame.insert(Frame.end(), Bytes.begin(), Bytes.end());
    // Above 19200 baud Modbus keeps the gap at 1.75 ms rather than let it shrink with the speed.
    Silence.start(qMax(CharactersMs(3.5), 2));
}

void SimulatedLine::EndOfFrame() {
    Device.Advance(SinceLastFrame.restart() / 1000.0);
    const std::vector<std::uint8_t> Answer = Device.HandleFrame(Frame);
    Frame.clear();
    if (Answer.empty()) {
        return;
    }
    Reply = QByteArray(reinterpret_cast<const char*>(Answer.data()),
                       static_cast<qsizetype>(Answer.size()));
    OnTheWire.start(CharactersMs(static_cast<double>(Reply.size())));
}

void SimulatedLine::Deliver() {
    if (Wire.SendToProgram(Reply)) {
        ++Replies;
    }
    Reply.clear();
}

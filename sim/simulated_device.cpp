/*
 * Models a load cycle with random drift, faults and trips, and answers Modbus RTU reads from it.
 * Advance alone moves the clock, the offsets and the timers; Registers derives the words from that
 * state without changing it, so reads between two advances agree. HandleFrame sorts a request into
 * silence, an exception or a reply built from Registers.
 */
#include "sim/simulated_device.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "modbus/reply_check.h"

namespace sim {
namespace {

using modbus::ReadHoldingRegisters;
constexpr std::uint8_t IllegalFunction = 1;
constexpr std::uint8_t IllegalDataAddress = 2;
constexpr std::uint8_t IllegalDataValue = 3;

// One load cycle from cool to over-temperature and back, short enough that a demo of a few
// minutes shows every flag on and off.
constexpr double LoadCycleSeconds = 120;
constexpr double TripAfterSeconds = 8;
constexpr double TripResetSeconds = 10;

// A refused function 3 goes back as 0x83, which tells the master that an exception code follows
// instead of a byte count.
std::vector<std::uint8_t> Exception(std::uint8_t Address, std::uint8_t Function,
                                    std::uint8_t Code) {
    return modbus::WithCRC({Address, static_cast<std::uint8_t>(Function | modbus::ExceptionFlag), Code});
}

}  // namespace

SimulatedDevice::SimulatedDevice(std::uint8_t Address, std::uint32_t Seed)
    : OwnAddress(Address), Random(Seed) {}

void SimulatedDevice::Advance(double Seconds) {
    if (Seconds <= 0) {
        return;
    }
    Clock += Seconds;
    // The spread grows with the square root of the step, so many short steps scatter about as much
    // as one long one: 0.4 tenths for 0.25 s, 1.6 for 4 s.
    std::normal_distribution<double> Drift(0.0, 0.8 * std::sqrt(Seconds));
    for (double& Offset : PhaseOffset) {
        // A random walk pulled back towards zero, so the phases stay within a few degrees.
        Offset = std::clamp(Offset * std::exp(-Seconds / 30) + Drift(Random), -40.0, 40.0);
    }

    // A fault can start only in a step that begins without one. The chance is the step over 45 s,
    // 1 in 90 for half a second, and it lasts 4 to 8 s.
    if (FaultLeft > 0) {
        FaultLeft = std::max(0.0, FaultLeft - Seconds);
    } else if (std::bernoulli_distribution(std::min(1.0, Seconds / 45))(Random)) {
        FaultLeft = 4 + std::uniform_real_distribution<double>(0, 4)(Random);
    }

    // Read after the clock and offsets have moved, so the whole step counts as hot or cool by its
    // end. In half-second steps the 17th hot one reaches 8.5 s and trips. Heat goes on adding up
    // during the trip, so a device still hot after the reset trips again on the next step.
    const std::uint16_t Max = Registers()[4];
    OverTempFor = Max > OverTempAbove ? OverTempFor + Seconds : 0;
    if (TripLeft > 0) {
        TripLeft = std::max(0.0, TripLeft - Seconds);
    } else if (OverTempFor > TripAfterSeconds) {
        TripLeft = TripResetSeconds;
        OverTempFor = 0;
    }
}

std::array<std::uint16_t, RegisterCount> SimulatedDevice::Registers() const {
    // Load between about 55 and 100 degrees over the cycle.
    const double Load = 775 + 225 * std::sin(2 * std::numbers::pi * Clock / LoadCycleSeconds);
    std::array<std::uint16_t, RegisterCount> Values{};
    std::uint16_t Max = 0;
    for (std::size_t Phase = 0; Phase < 3; ++Phase) {
        // At 30 s Load peaks at 1000, so with no drift the phases read 1000, 1006 and 1012.
        const double Tenths = Load + 6.0 * static_cast<double>(Phase) + PhaseOffset[Phase];
        Values[1 + Phase] = static_cast<std::uint16_t>(std::clamp(std::lround(Tenths), 0L, 65535L));
        Max = std::max(Max, Values[1 + Phase]);
    }
    Values[4] = Max;

    std::uint16_t Status = 0;
    if (Max > FanOnAbove) {
        Status |= modbus::DeviceBit(modbus::StatusFlag::Fan);
    }
    if (Max > OverTempAbove) {
        Status |= modbus::DeviceBit(modbus::StatusFlag::OverTemp);
    }
    if (FaultLeft > 0) {
        Status |= modbus::DeviceBit(modbus::StatusFlag::Fault);
    }
    if (TripLeft > 0) {
        Status |= modbus::DeviceBit(modbus::StatusFlag::Trip);
    }
    Values[0] = Status;
    return Values;
}

std::vector<std::uint8_t> SimulatedDevice::HandleFrame(std::span<const std::uint8_t> Frame) {
    // The CRC check must come first: it turns away frames too short for the reads of Frame[0] and
    // Frame[1].
    if (!modbus::HasValidCRC(Frame) || Frame[0] != OwnAddress) {
        return {};
    }
    const std::uint8_t Function = Frame[1];
    if (Function != ReadHoldingRegisters) {
        return Exception(OwnAddress, Function, IllegalFunction);
    }
    // Address, function, two 16-bit fields and the CRC make 8 bytes.
    if (Frame.size() != 8) {
        return Exception(OwnAddress, Function, IllegalDataValue);
    }
    const unsigned First = Frame[2] * 256u + Frame[3];
    const unsigned Count = Frame[4] * 256u + Frame[5];
    // Tested before the range, so a count of 126 gets code 3, not 2. The limit also keeps Count *
    // 2 within its single byte.
    if (Count < 1 || Count > 125) {
        return Exception(OwnAddress, Function, IllegalDataValue);
    }
    if (First + Count > RegisterCount) {
        return Exception(OwnAddress, Function, IllegalDataAddress);
    }

    const auto Values = Registers();
    std::vector<std::uint8_t> Reply = {OwnAddress, Function, static_cast<std::uint8_t>(Count * 2)};
    for (unsigned Index = First; Index < First + Count; ++Index) {
        Reply.push_back(static_cast<std::uint8_t>(Values[Index] >> 8));
        Reply.push_back(static_cast<std::uint8_t>(Values[Index] & 0xFF));
    }
    return modbus::WithCRC(std::move(Reply));
}

}  // namespace sim

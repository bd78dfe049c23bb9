#pragma once

// A transformer temperature controller as a Modbus RTU slave: holding registers 0..4 hold the
// status word and the temperatures of phases A, B and C and their maximum, in tenths of a degree.

#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace sim {

inline constexpr std::size_t RegisterCount = 5;

// Fan above 80.0 degrees, over-temperature above 95.0: the controller's usual set points.
inline constexpr std::uint16_t FanOnAbove = 800;
inline constexpr std::uint16_t OverTempAbove = 950;

class SimulatedDevice {
public:
    explicit SimulatedDevice(std::uint8_t Address, std::uint32_t Seed = 1);

    // Lets `Seconds` of device time pass: the load swings over a few minutes, the phases drift
    // apart and back, and now and then a fault comes and goes; a long over-temperature trips.
    void Advance(double Seconds);

    // The answer to one request frame, or nothing where a slave stays silent (a bad CRC, another
    // slave's address, a broadcast, a frame too short to be one).
    std::vector<std::uint8_t> HandleFrame(std::span<const std::uint8_t> Frame);

    std::array<std::uint16_t, RegisterCount> Registers() const;
    std::uint8_t Address() const { return OwnAddress; }

private:
    std::uint8_t OwnAddress;
    std::mt19937 Random;
    double Clock = 0;
    std::array<double, 3> PhaseOffset{};
    double FaultLeft = 0;    // seconds of the current fault still to run
    double OverTempFor = 0;  // how long the temperature has been over the limit
    double TripLeft = 0;     // seconds until a trip resets
};

}  // namespace sim

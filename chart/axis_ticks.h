#pragma once

// Where the chart's axes are labelled: the value axis at round numbers, the time axis at whole
// seconds, minutes, hours or days of the local clock. Plain arithmetic, no Qt: the chart turns
// the ticks into labels.

#include <cstdint>
#include <vector>

namespace chart {

// A value axis in tenths, as the readings come: it begins and ends on a tick, and its ticks are
// 1, 2 or 5 times a power of ten apart, never closer than a tenth.
struct ValueTicks {
    int MinTenths = 0;
    int MaxTenths = 0;
    int StepTenths = 1;

    int Count() const { return (MaxTenths - MinTenths) / StepTenths + 1; }
    // Decimals a label needs: one while the step is finer than a whole degree.
    int Decimals() const { return StepTenths % 10 == 0 ? 0 : 1; }
    friend bool operator==(const ValueTicks&, const ValueTicks&) = default;
};

// The readings from `LowTenths` to `HighTenths`, a margin added so that no line runs along the
// plot's edge (not below zero: no reading is), on at most `MostTicks` ticks.
ValueTicks NiceValueTicks(int LowTenths, int HighTenths, int MostTicks);

enum class TimeLabel {
    Seconds,        // 14:05:30
    Minutes,        // 14:05
    DayAndMinutes,  // 12-22 14:05, for a span of a day or more
    Day,            // 12-22
};

struct TimeTicks {
    std::int64_t StepMs = 0;
    std::vector<std::int64_t> AtMs;  // every tick in [FromMs, ToMs], in time order
    TimeLabel Label = TimeLabel::Minutes;
    friend bool operator==(const TimeTicks&, const TimeTicks&) = default;
};

// Ticks on [FromMs, ToMs] at the smallest round step (1, 2, 5, 10, 15, 30 s; 1, 2, 5, 10, 15,
// 30 min; 1, 2, 3, 6, 12 h; 1, 2, 7 days and whole weeks beyond) that puts at most `MostTicks` on
// it, on whole steps of the local clock, `UtcOffsetSeconds` ahead of UTC. A span across a change
// of summer time keeps the offset of its start: hourly ticks stay on whole hours, longer steps
// may then land an hour off the round one.
TimeTicks NiceTimeTicks(std::int64_t FromMs, std::int64_t ToMs, int MostTicks,
                        int UtcOffsetSeconds);

// The smallest of those steps that is at least `AtLeastMs`.
std::int64_t RoundTimeStep(std::int64_t AtLeastMs);
// The first whole step of the local clock at or after `TimeMs`.
std::int64_t RoundUpTime(std::int64_t TimeMs, std::int64_t StepMs, int UtcOffsetSeconds);

}  // namespace chart

#include "chart/axis_ticks.h"

#include <algorithm>
#include <array>

namespace chart {
namespace {

constexpr std::int64_t SecondMs = 1000;
constexpr std::int64_t MinuteMs = 60 * SecondMs;
constexpr std::int64_t HourMs = 60 * MinuteMs;
constexpr std::int64_t DayMs = 24 * HourMs;

// Rounds towards minus infinity, for times and values on either side of zero.
std::int64_t FloorDiv(std::int64_t Value, std::int64_t Step) {
    return Value / Step - (Value % Step < 0 ? 1 : 0);
}

std::int64_t CeilDiv(std::int64_t Value, std::int64_t Step) {
    return -FloorDiv(-Value, Step);
}

constexpr std::array<std::int64_t, 20> Steps = {
    SecondMs,      2 * SecondMs,  5 * SecondMs, 10 * SecondMs, 15 * SecondMs,
    30 * SecondMs, MinuteMs,      2 * MinuteMs, 5 * MinuteMs,  10 * MinuteMs,
    15 * MinuteMs, 30 * MinuteMs, HourMs,       2 * HourMs,    3 * HourMs,
    6 * HourMs,    12 * HourMs,   DayMs,        2 * DayMs,     7 * DayMs};

// Where the ticks of a step lie, as the time that is one (in UTC milliseconds) modulo the step:
// whole steps of the local clock; weeks begin on a Monday, and the epoch's first day was a
// Thursday.
std::int64_t PhaseOf(std::int64_t Step, int UtcOffsetSeconds) {
    return (Step >= 7 * DayMs ? 4 * DayMs : 0) - std::int64_t(UtcOffsetSeconds) * SecondMs;
}

}  // namespace

ValueTicks NiceValueTicks(int LowTenths, int HighTenths, int MostTicks) {
    if (HighTenths < LowTenths) {
        std::swap(LowTenths, HighTenths);
    }
    MostTicks = std::max(MostTicks, 2);
    // Five per cent of the swing, and never less than half a degree.
    const int Margin = std::max((HighTenths - LowTenths) / 20, 5);
    std::int64_t Low = std::int64_t(LowTenths) - Margin;
    if (LowTenths >= 0) {
        Low = std::max<std::int64_t>(Low, 0);
    }
    const std::int64_t High = std::int64_t(HighTenths) + Margin;
    for (std::int64_t Power = 1;; Power *= 10) {
        for (const std::int64_t Multiple : {1, 2, 5}) {
            const std::int64_t Step = Multiple * Power;
            const std::int64_t Min = FloorDiv(Low, Step) * Step;
            const std::int64_t Max = CeilDiv(High, Step) * Step;
            if ((Max - Min) / Step + 1 <= MostTicks) {
                return {int(Min), int(Max), int(Step)};
            }
        }
    }
}

TimeTicks NiceTimeTicks(std::int64_t FromMs, std::int64_t ToMs, int MostTicks,
                        int UtcOffsetSeconds) {
    MostTicks = std::max(MostTicks, 1);
    ToMs = std::max(ToMs, FromMs);
    const auto CountOn = [&](std::int64_t Step) {
        const std::int64_t Phase = PhaseOf(Step, UtcOffsetSeconds);
        return FloorDiv(ToMs - Phase, Step) - CeilDiv(FromMs - Phase, Step) + 1;
    };
    std::int64_t Step = Steps.back();
    for (const std::int64_t Each : Steps) {
        if (CountOn(Each) <= MostTicks) {
            Step = Each;
            break;
        }
    }
    while (CountOn(Step) > MostTicks) {
        Step *= 2;  // whole weeks, for a run of months
    }

    TimeTicks Ticks;
    Ticks.StepMs = Step;
    const std::int64_t Phase = PhaseOf(Step, UtcOffsetSeconds);
    for (std::int64_t Index = CeilDiv(FromMs - Phase, Step); Index * Step + Phase <= ToMs;
         ++Index) {
        Ticks.AtMs.push_back(Index * Step + Phase);
    }
    if (Step >= DayMs) {
        Ticks.Label = TimeLabel::Day;
    } else if (ToMs - FromMs >= DayMs) {
        Ticks.Label = TimeLabel::DayAndMinutes;
    } else if (Step < MinuteMs) {
        Ticks.Label = TimeLabel::Seconds;
    } else {
        Ticks.Label = TimeLabel::Minutes;
    }
    return Ticks;
}

std::int64_t RoundTimeStep(std::int64_t AtLeastMs) {
    for (const std::int64_t Each : Steps) {
        if (Each >= AtLeastMs) {
            return Each;
        }
    }
    std::int64_t Step = Steps.back();
    while (Step < AtLeastMs) {
        Step *= 2;
    }
    return Step;
}

std::int64_t RoundUpTime(std::int64_t TimeMs, std::int64_t StepMs, int UtcOffsetSeconds) {
    const std::int64_t Phase = PhaseOf(StepMs, UtcOffsetSeconds);
    return CeilDiv(TimeMs - Phase, StepMs) * StepMs + Phase;
}

}  // namespace chart

/*
 * Checks where the chart's axes put their ticks and how the right edge of a time span is rounded,
 * by running tables of inputs through the tick and rounding functions. Values are in tenths of a
 * degree, times in milliseconds since the epoch, and clock offsets in seconds. The two tick tests
 * compare the whole result with the row's, then test rules that hold whatever the row expects, so
 * a mistyped expectation can be told from a broken rule. The rows share no state, and a failed row
 * does not stop those after it.
 */
#include <gtest/gtest.h>

#include "chart/axis_ticks.h"

using chart::NiceTimeTicks;
using chart::NiceValueTicks;
using chart::TimeLabel;
using chart::TimeTicks;
using chart::ValueTicks;

namespace {

// One reading range and the axis it should get. MostTicks counts both end ticks: 50 to 110 by 10
// takes 7.
struct ValueCase {
    const char* Name;
    int Low, High, MostTicks;
    // In the order minimum, maximum, step, all in tenths: {500, 1100, 100} is 50 to 110 by 10.
    ValueTicks Expected;
};

// The heat run of the demo, 55.0 to 105.0, was labelled 52.5, 58.8, 65.0 ... by an axis split
// into equal parts; these are the labels it gets now.
TEST(AxisTicksTest, ValueAxisOnRoundNumbers) {
    // The axis leaves room beyond the readings: 55.0 to 105.0 by 5 runs from 50 to 110 although
    // both ends lie on ticks. That takes 13 ticks, so with room for 12 the step goes back to 10.
    // Likewise 89.8 ends at 95, not 90.
    const ValueCase Cases[] = {
        {"the demo's swing, 7 ticks: 50 to 110 by 10", 550, 1050, 7, {500, 1100, 100}},
        {"the same, room for 13: by 5", 550, 1050, 13, {500, 1100, 50}},
        {"the same, room for 12: by 10 again", 550, 1050, 12, {500, 1100, 100}},
        {"the same, room for 3: by 50", 550, 1050, 3, {500, 1500, 500}},
        {"77.0 to 89.8 (the issue's labels), 7 ticks: 75 to 95 by 5", 770, 898, 7, {750, 950, 50}},
        {"a flat line at 23.5: half a degree either way, by 0.2", 235, 235, 7, {230, 240, 2}},
        {"a flat line, room for 11: by 0.1", 235, 235, 11, {230, 240, 1}},
        {"a flat line on a round value: 19.5 to 20.5, by 0.5", 200, 200, 4, {195, 205, 5}},
        {"near zero: not below it", 2, 30, 7, {0, 40, 10}},
        {"all zero: 0.0 to 0.5", 0, 0, 7, {0, 5, 1}},
        {"the largest reading, 6553.5", 0, 65535, 8, {0, 70000, 10000}},
        {"low and high given the wrong way round", 898, 770, 7, {750, 950, 50}},
        {"room for fewer than two ticks is taken as two", 550, 1050, 1, {0, 2000, 2000}},
    };
    for (const ValueCase& Each : Cases) {
        const ValueTicks Ticks = NiceValueTicks(Each.Low, Each.High, Each.MostTicks);
        EXPECT_EQ(Ticks, Each.Expected) << Each.Name << ": got " << Ticks.MinTenths << " to "
                                        << Ticks.MaxTenths << " by " << Ticks.StepTenths;
        // Whatever the case: the readings inside, the ends on ticks, the count kept.
        EXPECT_LE(Ticks.MinTenths, std::min(Each.Low, Each.High)) << Each.Name;
        // One row gives its range reversed, so the ends are sorted here before they are compared.
        EXPECT_GE(Ticks.MaxTenths, std::max(Each.Low, Each.High)) << Each.Name;
        // Shows only that the top is a whole number of steps above the bottom; that the bottom is
        // itself a round number rests on the row's expected values.
        EXPECT_EQ((Ticks.MaxTenths - Ticks.MinTenths) % Ticks.StepTenths, 0) << Each.Name;
        // An axis needs two ends, so a row that asks for one tick is held to two: 0 and 200.
        EXPECT_LE(Ticks.Count(), std::max(Each.MostTicks, 2)) << Each.Name;
    }
}

TEST(AxisTicksTest, DecimalsFollowTheStep) {
    // The outer parentheses keep the preprocessor from taking the commas in the braces as
    // separators between macro arguments.
    EXPECT_EQ((ValueTicks{230, 240, 2}.Decimals()), 1);
    EXPECT_EQ((ValueTicks{195, 205, 5}.Decimals()), 1);
    EXPECT_EQ((ValueTicks{500, 1100, 100}.Decimals()), 0);
    EXPECT_EQ((ValueTicks{0, 70000, 10000}.Decimals()), 0);
}

// 64 bits wide because the longer steps need it: 28 days are 2,419,200,000 ms, more than a 32-bit
// int holds.
constexpr std::int64_t S = 1000, M = 60 * S, H = 60 * M, D = 24 * H;
// 2025-12-22 00:00 UTC, a Monday.
constexpr std::int64_t Midnight = 1'766'361'600'000;
// The epoch fell on a Thursday, so weeks that begin on Monday are counted from four days later.
constexpr std::int64_t EpochMonday = 4 * D;  // 1970-01-05

// A span, both ends included, and the ticks it should get. OffsetSeconds is positive east of UTC.
// The expected ticks are UTC instants even where the local clock decides them.
struct TimeCase {
    const char* Name;
    std::int64_t From, To;
    int MostTicks, OffsetSeconds;
    TimeTicks Expected;
};

// The rows expect the finest round step whose ticks fit: 03:06:56 to 03:16:56 holds ten whole
// minutes, too many for 8 ticks but not for 12. In the last row Midnight lies on the 28-day grid
// but an hour before the span, so the first tick comes 28 days later.
TEST(AxisTicksTest, TimeAxisOnWholeSecondsMinutesHoursAndDays) {
    // An odd hour, so that the offset shows in the two-hour rows: from 03:20 UTC the first tick is
    // 04:00 in UTC, but 05:00 UTC, which is 06:00 local, in UTC+1.
    const std::int64_t T = Midnight + 3 * H;  // 03:00 UTC
    const TimeCase Cases[] = {
        // 03:06:56 to 03:16:56 was labelled at 03:06:56, 03:08:36, ... (ten minutes in six).
        {"ten minutes, 8 ticks: every 2 min",
         T + 6 * M + 56 * S,
         T + 16 * M + 56 * S,
         8,
         0,
         {2 * M, {T + 8 * M, T + 10 * M, T + 12 * M, T + 14 * M, T + 16 * M}, TimeLabel::Minutes}},
        {"ten minutes, 12 ticks: every minute",
         T + 6 * M + 56 * S,
         T + 16 * M + 56 * S,
         12,
         0,
         {M,
          {T + 7 * M, T + 8 * M, T + 9 * M, T + 10 * M, T + 11 * M, T + 12 * M, T + 13 * M,
           T + 14 * M, T + 15 * M, T + 16 * M},
          TimeLabel::Minutes}},
        {"ten minutes from a whole minute: both ends ticked",
         T,
         T + 10 * M,
         6,
         0,
         {2 * M, {T, T + 2 * M, T + 4 * M, T + 6 * M, T + 8 * M, T + 10 * M}, TimeLabel::Minutes}},
        {"one minute: round seconds",
         T + 10 * S + 300,
         T + 70 * S + 300,
         7,
         0,
         {10 * S,
          {T + 20 * S, T + 30 * S, T + 40 * S, T + 50 * S, T + M, T + 70 * S},
          TimeLabel::Seconds}},
        {"five seconds: every second",
         T + 500,
         T + 5500,
         8,
         0,
         {S, {T + S, T + 2 * S, T + 3 * S, T + 4 * S, T + 5 * S}, TimeLabel::Seconds}},
        {"one hour, 6 ticks: every 10 min",
         T + 7 * M,
         T + H + 7 * M,
         6,
         0,
         {10 * M,
          {T + 10 * M, T + 20 * M, T + 30 * M, T + 40 * M, T + 50 * M, T + H},
          TimeLabel::Minutes}},
        {"one hour, 5 ticks: every 15 min",
         T + 7 * M,
         T + H + 7 * M,
         5,
         0,
         {15 * M, {T + 15 * M, T + 30 * M, T + 45 * M, T + H}, TimeLabel::Minutes}},
        {"eight hours: every 2 h",
         T + 20 * M,
         T + 8 * H + 20 * M,
         6,
         0,
         {2 * H, {T + H, T + 3 * H, T + 5 * H, T + 7 * H}, TimeLabel::Minutes}},
        {"eight hours in UTC+1 (Berlin in winter): on the local even hours",
         T + 20 * M,
         T + 8 * H + 20 * M,
         6,
         3600,
         {2 * H, {T + 2 * H, T + 4 * H, T + 6 * H, T + 8 * H}, TimeLabel::Minutes}},
        {"eight hours in UTC+5:30 (India): on the local hours, not the UTC ones",
         T + 20 * M,
         T + 8 * H + 20 * M,
         6,
         19800,
         {2 * H,
          {T + H + 30 * M, T + 3 * H + 30 * M, T + 5 * H + 30 * M, T + 7 * H + 30 * M},
          TimeLabel::Minutes}},
        {"two days: every 12 h at local noon and midnight, dated",
         Midnight + 5 * H,
         Midnight + 2 * D + 5 * H,
         6,
         0,
         {12 * H,
          {Midnight + 12 * H, Midnight + D, Midnight + D + 12 * H, Midnight + 2 * D},
          TimeLabel::DayAndMinutes}},
        {"a week: every 2 days at local midnight",
         Midnight - 8 * H,
         Midnight + 7 * D - 8 * H,
         5,
         -8 * 3600,
         {2 * D,
          {Midnight + 8 * H, Midnight + 2 * D + 8 * H, Midnight + 4 * D + 8 * H,
           Midnight + 6 * D + 8 * H},
          TimeLabel::Day}},
        {"a span shorter than a step: no tick",
         T + 100,
         T + 200,
         5,
         0,
         {S, {}, TimeLabel::Seconds}},
        {"a month: weekly, on Mondays",
         Midnight - 3 * D,
         Midnight + 27 * D,
         5,
         0,
         {7 * D,
          {Midnight, Midnight + 7 * D, Midnight + 14 * D, Midnight + 21 * D},
          TimeLabel::Day}},
        {"a quarter of a year, 4 ticks: whole weeks, doubled, on Mondays",
         Midnight + H,
         Midnight + 91 * D,
         4,
         0,
         {28 * D, {Midnight + 28 * D, Midnight + 56 * D, Midnight + 84 * D}, TimeLabel::Day}},
    };
    for (const TimeCase& Each : Cases) {
        const TimeTicks Ticks =
            NiceTimeTicks(Each.From, Each.To, Each.MostTicks, Each.OffsetSeconds);
        std::string Got;
        for (const std::int64_t At : Ticks.AtMs) {
            // Appended in two steps: GCC 12 at -O3 takes `" " + std::string` for an overlapping
            // copy (-Wrestrict), and a release build with warnings as errors would stop here.
            Got += ' ';
            // In seconds to keep a failure readable: 03:08 prints as 11280.
            Got += std::to_string((At - Midnight) / 1000);
        }
        EXPECT_EQ(Ticks, Each.Expected) << Each.Name << ": got every " << Ticks.StepMs / 1000
                                        << " s at (s after midnight)" << Got;
        EXPECT_LE(int(Ticks.AtMs.size()), Each.MostTicks) << Each.Name;
        for (const std::int64_t At : Ticks.AtMs) {
            EXPECT_GE(At, Each.From) << Each.Name;
            EXPECT_LE(At, Each.To) << Each.Name;
            // Adding the offset gives local time, which must lie on a whole step. Steps over a day
            // are only held to local midnight, since weeks start on Monday and are not multiples
            // of seven days from the epoch.
            EXPECT_EQ((At + Each.OffsetSeconds * S) % std::min(Ticks.StepMs, D), 0) << Each.Name;
            if (Ticks.StepMs >= 7 * D) {
                // No offset is added here, which holds because the rows with weekly steps are in
                // UTC.
                EXPECT_EQ((At - EpochMonday) % (7 * D), 0) << Each.Name << ": not a Monday";
            }
        }
    }
}

}  // namespace

namespace {

// The right edge of a span moves in steps of about a twentieth of it, on the local clock.
TEST(AxisTicksTest, TheEdgeMovesInRoundSteps) {
    struct Case {
        std::int64_t AtLeast, Step;
    };
    // A length already on a round step keeps it, and one millisecond more takes the next. Past a
    // week the steps double: 29 days exceed 28 and give 56. Zero still gives one second, so a step
    // can be divided by.
    const Case Steps[] = {{1, S},         {S, S},           {S + 1, 2 * S},   {30 * S, 30 * S},
                          {3 * M, 5 * M}, {24 * M, 30 * M}, {5 * H, 6 * H},   {20 * H, D},
                          {3 * D, 7 * D}, {8 * D, 14 * D},  {29 * D, 56 * D}, {0, S}};
    for (const Case& Each : Steps) {
        EXPECT_EQ(chart::RoundTimeStep(Each.AtLeast), Each.Step) << Each.AtLeast;
    }
    struct Edge {
        std::int64_t Time, Step;
        int Offset;
        std::int64_t Expected;
    };
    const std::int64_t T = Midnight + 14 * H;
    // A time on a step stays, and one a millisecond past it moves a whole step on. At -3600, 14:07
    // UTC is 13:07 local, so the edge is 14:00 local, or 15:00 UTC. The negative time guards
    // against division that truncates towards zero: adding 999 to -1500 and dividing by 1000 would
    // give 0 instead of -1000.
    const Edge Edges[] = {
        {T, 30 * S, 0, T},
        {T + 1, 30 * S, 0, T + 30 * S},
        {T + 29 * S, 30 * S, 0, T + 30 * S},
        {T + 7 * M, 30 * M, 0, T + 30 * M},
        {T + 7 * M, 30 * M, 19800, T + 30 * M},  // 19:37 in India: 20:00 there is 14:30 UTC
        {T + 7 * M, H, 19800, T + 30 * M},
        {T + 7 * M, H, -3600, T + H},
        {T, D, 3600, Midnight + D - H},   // local midnight in UTC+1
        {T, 7 * D, 0, Midnight + 7 * D},  // the next Monday
        {-1500, S, 0, -1000},             // before the epoch
    };
    for (const Edge& Each : Edges) {
        EXPECT_EQ(chart::RoundUpTime(Each.Time, Each.Step, Each.Offset), Each.Expected)
            << (Each.Time - Midnight) / 1000 << " s by " << Each.Step / 1000 << " s at "
            << Each.Offset;
    }
}

}  // namespace

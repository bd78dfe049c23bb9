/*
 * Checks the store against results worked out by hand and against a plain sample-by-sample
 * reduction. The small cases pin down column boundaries, gaps, flags and clock steps; a long
 * random series then tests the shortcut through group summaries, for which the small cases hold
 * too few samples. Further tests cover runs, merging later arrivals into an earlier reduction, the
 * nearest sample and memory use. Helpers build samples and expected columns from the value of
 * series A alone.
 */
#include <gtest/gtest.h>

#include <random>

#include "chart/sample_store.h"

using chart::Column;
using chart::Sample;
using chart::SampleStore;

namespace {

// The other series follow A at fixed offsets, so At(0, 10) reads 10, 11, 12, 13 and a mix-up
// between series would show in the comparison.
Sample At(std::int64_t TimeMs, std::uint16_t A, std::uint8_t Flags = 0) {
    return Sample{
        TimeMs, {A, std::uint16_t(A + 1), std::uint16_t(A + 2), std::uint16_t(A + 3)}, Flags};
}

// Applies the offsets of At to both min and max. Count is part of the comparison between columns,
// so a sample lost or merged twice fails a case even if the range is right.
Column Covering(std::uint32_t Count, std::uint16_t MinA, std::uint16_t MaxA,
                std::uint8_t Flags = 0) {
    Column Expected;
    Expected.Count = Count;
    for (int Index = 0; Index < chart::SeriesCount; ++Index) {
        Expected.Min[Index] = std::uint16_t(MinA + Index);
        Expected.Max[Index] = std::uint16_t(MaxA + Index);
    }
    Expected.Flags = Flags;
    return Expected;
}

// Appends in the order given, not in time order: a time lower than the one before it is how a case
// sets the clock back.
SampleStore StoreOf(const std::vector<Sample>& Samples) {
    SampleStore Store;
    for (const Sample& Each : Samples) {
        Store.Append(Each);
    }
    return Store;
}

// Every sample merged one by one, as the reduction must come out.
std::vector<Column> ReducedByHand(const SampleStore& Store, std::int64_t FromMs, std::int64_t ToMs,
                                  int Columns) {
    std::vector<Column> Reduced(static_cast<std::size_t>(Columns));
    for (std::size_t Index = 0; Index < Store.Size(); ++Index) {
        const Sample& One = Store.At(Index);
        if (One.TimeMs < FromMs || One.TimeMs >= ToMs) {
            continue;
        }
        // Places each sample by division alone, with no runs, searches or summaries, so it shares
        // none of the shortcuts it is used to check.
        Column& Into = Reduced[std::size_t((One.TimeMs - FromMs) * Columns / (ToMs - FromMs))];
        for (int Series = 0; Series < chart::SeriesCount; ++Series) {
            Into.Min[Series] =
                Into.Count ? std::min(Into.Min[Series], One.Raw[Series]) : One.Raw[Series];
            Into.Max[Series] =
                Into.Count ? std::max(Into.Max[Series], One.Raw[Series]) : One.Raw[Series];
        }
        Into.Flags |= One.Flags;
        ++Into.Count;
    }
    return Reduced;
}

struct ReductionCase {
    const char* Name;
    std::vector<Sample> Samples;
    std::int64_t FromMs, ToMs;
    int Columns;
    std::vector<Column> Expected;
};

TEST(SampleStoreTest, ReducesToMinAndMaxPerColumn) {
    // A default column, with a Count of 0, is what Reduce leaves where no sample falls.
    const Column Gap;
    const ReductionCase Cases[] = {
        {"nothing stored", {}, 0, 1000, 2, {Gap, Gap}},
        {"one sample a column",
         {At(0, 10), At(500, 20)},
         0,
         1000,
         2,
         {Covering(1, 10, 10), Covering(1, 20, 20)}},
        {"min and max of each column",
         {At(0, 30), At(100, 10), At(200, 20), At(600, 5), At(900, 50)},
         0,
         1000,
         2,
         {Covering(3, 10, 30), Covering(2, 5, 50)}},
        {"a column with no sample is a gap",
         {At(0, 10), At(999, 20)},
         0,
         1000,
         3,
         {Covering(1, 10, 10), Gap, Covering(1, 20, 20)}},
        {"samples outside the span are left out; its end is not in it",
         {At(-1, 99), At(0, 1), At(1000, 99)},
         0,
         1000,
         1,
         {Covering(1, 1, 1)}},
        {"flags of any sample mark the column",
         {At(0, 1, modbus::FlagMask(modbus::StatusFlag::Trip)), At(10, 1, modbus::FlagMask(modbus::StatusFlag::Fan)), At(600, 1), At(700, 1)},
         0,
         1000,
         2,
         {Covering(2, 1, 1, modbus::FlagMask(modbus::StatusFlag::Trip) | modbus::FlagMask(modbus::StatusFlag::Fan)), Covering(2, 1, 1)}},
        {"a span that does not divide into the columns: boundaries at 333.3 and 666.7 ms",
         {At(333, 1), At(334, 2), At(666, 3), At(667, 4)},
         0,
         1000,
         3,
         {Covering(1, 1, 1), Covering(2, 2, 3), Covering(1, 4, 4)}},
        {"more columns than samples",
         {At(5, 7)},
         0,
         10,
         10,
         {Gap, Gap, Gap, Gap, Gap, Covering(1, 7, 7), Gap, Gap, Gap, Gap}},
        {"the clock set back: each at its own time",
         {At(600, 1), At(50, 2), At(100, 3)},
         0,
         1000,
         2,
         {Covering(2, 2, 3), Covering(1, 1, 1)}},
        {"the clock set back into the span of the first run: both in the columns they fall in",
         {At(100, 10), At(400, 20), At(700, 30), At(300, 40), At(600, 50), At(900, 60)},
         0,
         1000,
         2,
         {Covering(3, 10, 40), Covering(3, 30, 60)}},
        {"the clock set back to before the span: what falls in it, of either run",
         {At(-500, 1), At(-400, 2), At(-900, 3), At(-800, 4), At(200, 5)},
         -600,
         1000,
         2,
         {Covering(2, 1, 2), Covering(1, 5, 5)}},
        {"no columns", {At(0, 1)}, 0, 1000, 0, {}},
        {"an empty span", {At(0, 1)}, 500, 500, 1, {Gap}},
    };
    // The case from -600 to 1000 shows the arithmetic with a negative start: two columns of 800 ms
    // meet at 200, so the sample at 200 has slot (200 + 600) * 2 / 1600 = 1, while -500 and -400
    // land in slot 0 and -900 and -800 are left out.
    for (const ReductionCase& Each : Cases) {
        const SampleStore Store = StoreOf(Each.Samples);
        EXPECT_EQ(Store.Reduce(Each.FromMs, Each.ToMs, Each.Columns), Each.Expected) << Each.Name;
    }
}

// Long runs go through the summaries of 64 samples; they must give what the samples give, for
// columns that cut groups anywhere, and with the clock stepping back now and then (a group then
// holds the end of one run in time order and the start of the next).
class SummariesAgree : public testing::TestWithParam<int> {};

// Builds one series of 20000 samples for each parameter, then reduces it over several spans both
// ways and expects equal columns.
TEST_P(SummariesAgree, WithTheSamples) {
    const int StepsBackInAThousand = GetParam();
    // A fixed seed, so that a failure comes back on the next run.
    std::mt19937 Random(13);
    // A step of 0 is possible, which puts samples with equal times into the series.
    std::uniform_int_distribution<int> Step(0, 1000);
    std::uniform_int_distribution<int> Back(1, 3'000'000);
    std::uniform_int_distribution<int> PerThousand(0, 999);
    std::uniform_int_distribution<int> Reading(0, 2000);
    std::uniform_int_distribution<int> Flags(0, 255);
    SampleStore Store;
    std::int64_t Time = 1'700'000'000'000;
    // 20000 samples fill 312 groups and leave 32 in the last one, so a partly filled group is
    // covered too; they also go past the first chunk of 16384.
    for (int Index = 0; Index < 20000; ++Index) {
        Time += Step(Random);
        // With a parameter of 0 this is never true, and the series stays one run.
        if (PerThousand(Random) < StepsBackInAThousand) {
            Time -= Back(Random);
        }
        // About 2 samples in 100 carry a flag, one of the low four bits, so that many columns have
        // none and a flag lost or spread to a neighbour is noticed.
        const std::uint8_t SomeFlags = Flags(Random) < 5 ? std::uint8_t(1 << (Index % 4)) : 0;
        Store.Append(Sample{Time,
                            {std::uint16_t(Reading(Random)), std::uint16_t(Reading(Random)),
                             std::uint16_t(Reading(Random)), std::uint16_t(Reading(Random))},
                            SomeFlags});
    }
    const std::int64_t First = Store.EarliestMs();
    const std::int64_t Last = Store.LatestMs();
    // Makes sure that the series has the shape the parameter asks for; without steps back the
    // mixed groups would go untested.
    EXPECT_EQ(Store.Runs() > 1, StepsBackInAThousand > 0);
    struct Span {
        std::int64_t FromMs, ToMs;
        int Columns;
    };
    // The end of a span is not part of it, hence Last + 1 to take in the latest sample. With no
    // steps back the series lasts about 10,000 s: 7 columns hold some 2,900 samples each, mostly
    // whole groups, while 1000 columns hold about 20 each, too few for a summary.
    const Span Spans[] = {{First, Last + 1, 1},
                          {First, Last + 1, 7},
                          {First, Last + 1, 1000},
                          {First - 5000, Last + 5000, 333},
                          {First + 12345, Last - 777, 64},
                          {Last - 600'000, Last + 1, 800},
                          {First, First + 64 * 500, 3}};
    for (const Span& Each : Spans) {
        EXPECT_EQ(Store.Reduce(Each.FromMs, Each.ToMs, Each.Columns),
                  ReducedByHand(Store, Each.FromMs, Each.ToMs, Each.Columns))
            << Each.FromMs - First << " to " << Each.ToMs - First << " in " << Each.Columns;
    }
}

// Over 20000 samples these come to no steps back, about 20, and about 400.
INSTANTIATE_TEST_SUITE_P(ClockSteps, SummariesAgree, testing::Values(0, 1, 20),
                         [](const testing::TestParamInfo<int>& Info) {
                             return "StepsBackInAThousand" + std::to_string(Info.param);
                         });

// After the clock steps back, samples stay in the order they came with the times they carry, and
// the earliest and latest are those of all runs.
TEST(SampleStoreTest, TheClockSteppingBackStartsANewRun) {
    // Only 7000 to 2000 is a step back. The 8000 at the end continues the second run although it
    // is later than everything in the first.
    const SampleStore Store =
        StoreOf({At(5000, 1), At(6000, 2), At(7000, 3), At(2000, 4), At(2500, 5), At(8000, 6)});
    ASSERT_EQ(Store.Size(), 6u);
    const std::int64_t Stamped[] = {5000, 6000, 7000, 2000, 2500, 8000};
    for (std::size_t Index = 0; Index < Store.Size(); ++Index) {
        EXPECT_EQ(Store.At(Index).TimeMs, Stamped[Index]) << Index;
        // Series A was numbered from 1 in order of arrival, so this ties each reading to its place
        // as well as its time.
        EXPECT_EQ(Store.At(Index).Raw[0], Index + 1) << Index;
    }
    EXPECT_EQ(Store.Runs(), 2u);
    EXPECT_EQ(Store.EarliestMs(), 2000);
    EXPECT_EQ(Store.LatestMs(), 8000);
    EXPECT_EQ(Store.Back().TimeMs, 8000);
    // The same time twice is no step back.
    EXPECT_EQ(StoreOf({At(10, 1), At(10, 2), At(11, 3)}).Runs(), 1u);
}

// The chart adds what came since its last reduction to it; that must come out as a new reduction
// would, and say when nothing it shows changed.
TEST(SampleStoreTest, SamplesThatCameAfterAReductionAreMergedIntoIt) {
    // Four columns of 250 ms: the samples fall in columns 0, 1 and 2, and column 3 starts as a
    // gap.
    SampleStore Store = StoreOf({At(0, 10), At(300, 20), At(600, 30)});
    std::vector<Column> Reduced = Store.Reduce(0, 1000, 4);
    struct Step {
        const char* Name;
        std::vector<Sample> Arriving;
        // The column ReduceAppended should report; 4 is Reduced.size().
        std::size_t FirstChanged;  // 4: none
    };
    const Step Steps[] = {
        {"within a column's min and max, no new flag", {At(10, 10)}, 4},
        {"nothing new", {}, 4},
        {"a new max", {At(20, 15)}, 0},
        {"into a gap", {At(900, 5)}, 3},
        {"a new flag", {At(910, 5, modbus::FlagMask(modbus::StatusFlag::Fan))}, 3},
        {"outside the span", {At(1000, 99), At(-1, 99)}, 4},
        {"the clock set back into the span: a new min", {At(350, 1)}, 1},
        {"several: the first column changed", {At(700, 31), At(360, 1), At(701, 30)}, 2},
    };
    // The steps build on each other, as Store and Reduced carry over, so their order matters. In
    // the last one, 1 at 360 ms changes nothing because the step before already brought column 1
    // down to 1; the first change is the new max of 31 in column 2.
    for (const Step& Each : Steps) {
        // The size before appending is the index of the first new arrival.
        const std::size_t Before = Store.Size();
        for (const Sample& One : Each.Arriving) {
            Store.Append(One);
        }
        EXPECT_EQ(Store.ReduceAppended(Reduced, 0, 1000, Before), Each.FirstChanged) << Each.Name;
        // Compared after every step, even one that reports no change: the counts must still have
        // grown.
        EXPECT_EQ(Reduced, Store.Reduce(0, 1000, 4)) << Each.Name;
    }
}

TEST(SampleStoreTest, NearestSampleToATime) {
    // The third run (300) came last but lies between the others in time.
    const SampleStore Store =
        StoreOf({At(100, 1), At(200, 2), At(400, 3), At(0, 9), At(10, 8), At(300, 7)});
    // A is the reading that identifies the expected sample, empty when the window holds none.
    struct Case {
        std::int64_t TimeMs, FromMs, ToMs;
        std::optional<std::uint16_t> A;
    };
    // At 150, the samples at 100 and 200 are equally near and the earlier wins. The window decides
    // the rest: from 150 on, 100 is out and 200 is found; up to 400, the sample at 400 is out and
    // 399 gets 300, from the other run.
    const Case Cases[] = {{100, 20, 1000, 1},  {149, 20, 1000, 1}, {150, 20, 1000, 1},
                          {151, 20, 1000, 2},  {390, 20, 1000, 3}, {5000, 20, 1000, 3},
                          {150, 150, 1000, 2}, {399, 20, 400, 7},  {100, 500, 1000, std::nullopt},
                          {310, 0, 1000, 7},   {249, 0, 1000, 2},  {251, 0, 1000, 7},
                          {0, 0, 1000, 9},     {6, 0, 1000, 8},    {50, 0, 1000, 8},
                          {60, 0, 10, 9},      {60, 20, 1000, 1}};
    for (const Case& Each : Cases) {
        const std::optional<Sample> Found = Store.Nearest(Each.TimeMs, Each.FromMs, Each.ToMs);
        // Turns the sample found into its A reading, so that a missing sample and a wrong one are
        // both caught by one comparison.
        EXPECT_EQ(Found ? std::optional<std::uint16_t>(Found->Raw[0]) : std::nullopt, Each.A)
            << Each.TimeMs << " in " << Each.FromMs << ".." << Each.ToMs;
    }
}

TEST(SampleStoreTest, AWeekOfPollingFitsIn40MB) {
    SampleStore Store;
    // 1.2 million samples 500 ms apart are 600,000 s, just under 7 days.
    for (std::int64_t Index = 0; Index < 1'200'000; ++Index) {
        Store.Append(At(Index * 500, std::uint16_t(Index % 1000)));
    }
    EXPECT_EQ(Store.Size(), 1'200'000u);
    // The samples alone take 74 chunks of 16384 at 24 bytes, about 29.1 MB; the rest of the limit
    // is room for the summaries and the spare capacity of the vectors.
    EXPECT_LE(Store.MemoryBytes(), 40u * 1000 * 1000);
    EXPECT_LE(Store.MemoryBytes() / Store.Size(), 32u);
    // Reads the last sample back, from the 74th chunk, to see that indexing holds across chunks.
    EXPECT_EQ(Store.At(1'199'999).TimeMs, 1'199'999 * 500);
}

}  // namespace

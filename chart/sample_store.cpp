/*
 * Files each sample under three structures at once: the chunk that holds it, the summary of its
 * group of 64, and the list of runs in time order. The queries then work run by run, because a
 * binary search holds only within a run. All reductions go through the two Merge functions, so
 * that a column comes out the same whether it was built from samples, from summaries or by adding
 * later arrivals.
 */
#include "chart/sample_store.h"

#include <algorithm>
#include <cstdlib>

namespace chart {
namespace {

// The first sample sets min and max outright; the zeros of an empty column would otherwise win
// every minimum.
void Merge(Column& Into, const Sample& One) {
    if (Into.Count == 0) {
        Into.Min = One.Raw;
        Into.Max = One.Raw;
    } else {
        for (int Index = 0; Index < SeriesCount; ++Index) {
            Into.Min[Index] = std::min(Into.Min[Index], One.Raw[Index]);
            Into.Max[Index] = std::max(Into.Max[Index], One.Raw[Index]);
        }
    }
    Into.Flags |= One.Flags;
    ++Into.Count;
}

// Other needs at least one sample when Into has some, since the zeros of an empty column would
// pull the minimum down to 0.
void Merge(Column& Into, const Column& Other) {
    if (Into.Count == 0) {
        Into = Other;
        return;
    }
    for (int Index = 0; Index < SeriesCount; ++Index) {
        Into.Min[Index] = std::min(Into.Min[Index], Other.Min[Index]);
        Into.Max[Index] = std::max(Into.Max[Index], Other.Max[Index]);
    }
    Into.Flags |= Other.Flags;
    Into.Count += Other.Count;
}

}  // namespace

void SampleStore::Append(const Sample& Next) {
    if (Count % ChunkSize == 0) {
        Chunks.push_back(std::make_unique_for_overwrite<Sample[]>(ChunkSize));
    }
    // Back() here is still the sample before this one, as Count grows only at the end. An equal
    // time continues the run.
    if (Count == 0 || Next.TimeMs < Back().TimeMs) {
        TimeRuns.push_back({Count});
    }
    Earliest = Count == 0 ? Next.TimeMs : std::min(Earliest, Next.TimeMs);
    Latest = Count == 0 ? Next.TimeMs : std::max(Latest, Next.TimeMs);
    Chunks.back()[Count % ChunkSize] = Next;
    if (Count % GroupSize == 0) {
        Groups.push_back({});
    }
    // The time of the newest arrival, which is the group's latest only if the whole group lies in
    // one run.
    Groups.back().LastMs = Next.TimeMs;
    Merge(Groups.back().Summary, Next);
    ++Count;
}

std::size_t SampleStore::LowerBound(std::size_t First, std::size_t End, std::int64_t TimeMs) const {
    while (First < End) {
        const std::size_t Middle = First + (End - First) / 2;
        if (At(Middle).TimeMs < TimeMs) {
            First = Middle + 1;
        } else {
            End = Middle;
        }
    }
    return First;
}

std::optional<Sample> SampleStore::Nearest(std::int64_t TimeMs, std::int64_t FromMs,
                                           std::int64_t ToMs) const {
    std::optional<Sample> Closest;
    const auto Consider = [&](std::size_t Index) {
        // Of two equally near, the earlier in time, then the one that came first.
        const Sample& One = At(Index);
        // For each run only the two samples around TimeMs can be nearest, so these are all that is
        // compared.
        const std::int64_t Distance = std::abs(One.TimeMs - TimeMs);
        if (!Closest || Distance < std::abs(Closest->TimeMs - TimeMs) ||
            (Distance == std::abs(Closest->TimeMs - TimeMs) && One.TimeMs < Closest->TimeMs)) {
            Closest = One;
        }
    };
    for (std::size_t Which = 0; Which < TimeRuns.size(); ++Which) {
        const std::size_t RunFirst = TimeRuns[Which].First, End = RunEnd(Which);
        const std::size_t First = LowerBound(RunFirst, End, FromMs);
        const std::size_t Last = LowerBound(First, End, ToMs);
        // Also keeps the clamp below from getting an upper bound under its lower one.
        if (First >= Last) {
            continue;
        }
        // When every sample in the window is before TimeMs the search gives Last, which is outside
        // it; the clamp takes the last one inside.
        const std::size_t After = std::clamp(LowerBound(First, Last, TimeMs), First, Last - 1);
        Consider(After);
        if (After > First) {
            Consider(After - 1);
        }
    }
    return Closest;
}

std::vector<Column> SampleStore::Reduce(std::int64_t FromMs, std::int64_t ToMs, int Columns) const {
    std::vector<Column> Reduced(std::size_t(std::max(Columns, 0)));
    // An empty or reversed span gives gaps only, and ReduceRun does not divide by zero.
    if (Columns <= 0 || ToMs <= FromMs) {
        return Reduced;
    }
    for (std::size_t Which = 0; Which < TimeRuns.size(); ++Which) {
        const std::size_t End = RunEnd(Which);
        const std::size_t First = LowerBound(TimeRuns[Which].First, End, FromMs);
        ReduceRun(First, LowerBound(First, End, ToMs), FromMs, ToMs, Reduced);
    }
    return Reduced;
}

std::size_t SampleStore::ReduceAppended(std::vector<Column>& Reduced, std::int64_t FromMs,
                                        std::int64_t ToMs, std::size_t FirstIndex) const {
    const std::int64_t Columns = std::int64_t(Reduced.size());
    const std::int64_t Span = ToMs - FromMs;
    std::size_t FirstChanged = Reduced.size();
    for (std::size_t Index = FirstIndex; Index < Count && Span > 0; ++Index) {
        const Sample& One = At(Index);
        if (One.TimeMs < FromMs || One.TimeMs >= ToMs) {
            continue;
        }
        // The column ReduceRun puts it in: the first whose start is after it, less one.
        const auto Slot = std::size_t((One.TimeMs - FromMs) * Columns / Span);
        Column& Into = Reduced[Slot];
        // Count is left out of the comparison below: one more sample within the same range looks
        // no different on the chart.
        const Column Before = Into;
        Merge(Into, One);
        if (Before.Count == 0 || Before.Min != Into.Min || Before.Max != Into.Max ||
            Before.Flags != Into.Flags) {
            FirstChanged = std::min(FirstChanged, Slot);
        }
    }
    return FirstChanged;
}

// Expects [Index, End) to be within one run and every time within [FromMs, ToMs), or Slot would
// fall outside Reduced.
void SampleStore::ReduceRun(std::size_t Index, std::size_t End, std::int64_t FromMs,
                            std::int64_t ToMs, std::vector<Column>& Reduced) const {
    const std::int64_t Columns = std::int64_t(Reduced.size());
    const std::int64_t Span = ToMs - FromMs;
    while (Index < End) {
        // The column of this sample, and the first time that falls in the next one.
        const std::int64_t Slot = (At(Index).TimeMs - FromMs) * Columns / Span;
        // Rounded up, to agree with the division above: 1000 ms in 3 columns from 0 gives 334 for
        // the second column, as 333 * 3 / 1000 is 0 and 334 * 3 / 1000 is 1.
        const std::int64_t NextStartMs = FromMs + ((Slot + 1) * Span + Columns - 1) / Columns;
        Column& Into = Reduced[std::size_t(Slot)];
        while (Index < End && At(Index).TimeMs < NextStartMs) {
            const Group& Whole = Groups[Index / GroupSize];
            // A summary stands in for its samples only if the group starts here, ends within the
            // run and has its last sample before the next column; time order then puts the other
            // 63 in this column too.
            if (Index % GroupSize == 0 && Index + GroupSize <= End && Whole.LastMs < NextStartMs) {
                Merge(Into, Whole.Summary);
                Index += GroupSize;
            } else {
                Merge(Into, At(Index));
                ++Index;
            }
        }
    }
}

// Chunks count in full even when partly filled, and the vectors by capacity rather than size.
std::size_t SampleStore::MemoryBytes() const {
    return Chunks.size() * ChunkSize * sizeof(Sample) + Chunks.capacity() * sizeof(Chunks[0]) +
           Groups.capacity() * sizeof(Group) + TimeRuns.capacity() * sizeof(Run);
}

}  // namespace chart

#include "chart/sample_store.h"

#include <algorithm>

namespace chart {
namespace {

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
    Sample& Kept = Chunks.back()[Count % ChunkSize];
    Kept = Next;
    if (Count > 0) {
        Kept.TimeMs = std::max(Kept.TimeMs, Back().TimeMs);
    }
    if (Count % GroupSize == 0) {
        Groups.push_back({});
    }
    Groups.back().LastMs = Kept.TimeMs;
    Merge(Groups.back().Summary, Kept);
    ++Count;
}

std::size_t SampleStore::LowerBound(std::int64_t TimeMs) const {
    // First the group, by its last time, then the sample inside it.
    const auto InGroup = std::partition_point(
        Groups.begin(), Groups.end(), [TimeMs](const Group& Each) { return Each.LastMs < TimeMs; });
    std::size_t Index = std::size_t(InGroup - Groups.begin()) * GroupSize;
    const std::size_t End = std::min(Count, Index + GroupSize);
    while (Index < End && At(Index).TimeMs < TimeMs) {
        ++Index;
    }
    return std::min(Index, Count);
}

std::optional<Sample> SampleStore::Nearest(std::int64_t TimeMs, std::int64_t FromMs,
                                           std::int64_t ToMs) const {
    const std::size_t First = LowerBound(FromMs);
    const std::size_t End = LowerBound(ToMs);
    if (First >= End) {
        return std::nullopt;
    }
    const std::size_t After = std::clamp(LowerBound(TimeMs), First, End - 1);
    if (After > First && TimeMs - At(After - 1).TimeMs <= At(After).TimeMs - TimeMs) {
        return At(After - 1);
    }
    return At(After);
}

std::vector<Column> SampleStore::Reduce(std::int64_t FromMs, std::int64_t ToMs, int Columns) const {
    std::vector<Column> Reduced(std::size_t(std::max(Columns, 0)));
    if (Columns <= 0 || ToMs <= FromMs) {
        return Reduced;
    }
    const std::int64_t Span = ToMs - FromMs;
    std::size_t Index = LowerBound(FromMs);
    const std::size_t End = LowerBound(ToMs);
    while (Index < End) {
        // The column of this sample, and the first time that falls in the next one.
        const std::int64_t Slot = (At(Index).TimeMs - FromMs) * Columns / Span;
        const std::int64_t NextStartMs = FromMs + ((Slot + 1) * Span + Columns - 1) / Columns;
        Column& Into = Reduced[std::size_t(Slot)];
        while (Index < End && At(Index).TimeMs < NextStartMs) {
            const Group& Whole = Groups[Index / GroupSize];
            if (Index % GroupSize == 0 && Index + GroupSize <= End && Whole.LastMs < NextStartMs) {
                Merge(Into, Whole.Summary);
                Index += GroupSize;
            } else {
                Merge(Into, At(Index));
                ++Index;
            }
        }
    }
    return Reduced;
}

std::size_t SampleStore::MemoryBytes() const {
    return Chunks.size() * ChunkSize * sizeof(Sample) + Chunks.capacity() * sizeof(Chunks[0]) +
           Groups.capacity() * sizeof(Group);
}

}  // namespace chart

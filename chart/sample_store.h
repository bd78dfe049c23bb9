#pragma once

// Every good reading since the tool started, kept small enough for a week of polling, and its
// reduction to the width of a chart.
//
// A sample is 24 bytes in chunks of fixed size (no doubling of a vector on growth); every 64
// samples also get a summary (their time span, each series' min and max, the flags seen), so that
// reducing a long span touches summaries rather than samples. A week at one sample per 500 ms,
// 1.2 million samples, takes about 30 MB.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace chart {

enum class Series { A, B, C, Max };
inline constexpr int SeriesCount = 4;

// The four status flags as bits of Sample::Flags.
enum FlagBit : std::uint8_t { TripBit = 1, FaultBit = 2, OverTempBit = 4, FanBit = 8 };
inline constexpr int FlagCount = 4;

struct Sample {
    std::int64_t TimeMs = 0;                       // wall clock, milliseconds since the epoch
    std::array<std::uint16_t, SeriesCount> Raw{};  // readings in tenths, as the device sent them
    std::uint8_t Flags = 0;
};
static_assert(sizeof(Sample) <= 32, "a week of samples must fit in 40 MB");

// What one pixel column of the chart covers.
struct Column {
    std::uint32_t Count = 0;  // samples in the column; 0 is a gap
    std::array<std::uint16_t, SeriesCount> Min{};
    std::array<std::uint16_t, SeriesCount> Max{};
    std::uint8_t Flags = 0;  // every flag active in any of its samples

    friend bool operator==(const Column&, const Column&) = default;
};

class SampleStore {
public:
    // Samples are kept in time order: one stamped earlier than the last (the clock set back) is
    // kept at the last one's time.
    void Append(const Sample& Next);

    std::size_t Size() const { return Count; }
    bool Empty() const { return Count == 0; }
    const Sample& At(std::size_t Index) const {
        return Chunks[Index / ChunkSize][Index % ChunkSize];
    }
    const Sample& Back() const { return At(Count - 1); }

    // The first sample at or after `TimeMs` (Size() when none).
    std::size_t LowerBound(std::int64_t TimeMs) const;
    // The sample closest in time to `TimeMs`, within [FromMs, ToMs).
    std::optional<Sample> Nearest(std::int64_t TimeMs, std::int64_t FromMs,
                                  std::int64_t ToMs) const;

    // The samples of [FromMs, ToMs) in `Columns` equal slices of time, min and max of each.
    std::vector<Column> Reduce(std::int64_t FromMs, std::int64_t ToMs, int Columns) const;

    // What the store holds on the heap, in bytes.
    std::size_t MemoryBytes() const;

private:
    static constexpr std::size_t ChunkSize = 16384;  // 384 KiB
    static constexpr std::size_t GroupSize = 64;

    struct Group {
        std::int64_t LastMs = 0;
        Column Summary;
    };

    std::vector<std::unique_ptr<Sample[]>> Chunks;
    std::vector<Group> Groups;
    std::size_t Count = 0;
};

}  // namespace chart

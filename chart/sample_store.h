#pragma once

// Every good reading since the tool started, kept small enough for a week of polling, and its
// reduction to the width of a chart.
//
// A sample is 24 bytes in chunks of fixed size (no doubling of a vector on growth); every 64
// samples also get a summary (their time span, each series' min and max, the flags seen), so that
// reducing a long span touches summaries rather than samples. A week at one sample per 500 ms,
// 1.2 million samples, takes about 30 MB.
//
// Samples are kept in the order they came, stamped as they came. The wall clock can step back (an
// NTP correction, a clock set by hand); from there on the store holds a new run in time order, and
// a reduction takes every run, so that what came after the step lies at its own time and the
// runs before it stay where they were.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "modbus/status_messages.h"

namespace chart {

enum class Series { A, B, C, Max };
inline constexpr int SeriesCount = 4;

// Sample::Flags holds the four status flags one bit each, as modbus::PackFlags packs them.
inline constexpr int FlagCount = static_cast<int>(modbus::StatusFlags.size());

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
    // One stamped earlier than the last starts a new run.
    void Append(const Sample& Next);

    // In the order they came.
    std::size_t Size() const { return Count; }
    bool Empty() const { return Count == 0; }
    const Sample& At(std::size_t Index) const {
        return Chunks[Index / ChunkSize][Index % ChunkSize];
    }
    const Sample& Back() const { return At(Count - 1); }

    // The earliest and the latest time stamped, whatever the order they came in (not for an
    // empty store).
    std::int64_t EarliestMs() const { return Earliest; }
    std::int64_t LatestMs() const { return Latest; }
    // How many runs in time order the samples make: one, until the clock steps back.
    std::size_t Runs() const { return TimeRuns.size(); }

    // The sample closest in time to `TimeMs`, within [FromMs, ToMs).
    std::optional<Sample> Nearest(std::int64_t TimeMs, std::int64_t FromMs,
                                  std::int64_t ToMs) const;

    // The samples of [FromMs, ToMs) in `Columns` equal slices of time, min and max of each.
    std::vector<Column> Reduce(std::int64_t FromMs, std::int64_t ToMs, int Columns) const;
    // Merges the samples from `FirstIndex` on (in the order they came) into `Reduced`, a
    // reduction of [FromMs, ToMs) of the samples before: it then equals a new reduction, without
    // reading the span again. Returns the first column that changed what it shows (a gap
    // filled, a new min or max, a new flag), or Reduced.size() when none did: a sample that
    // changes none of them draws nothing new.
    std::size_t ReduceAppended(std::vector<Column>& Reduced, std::int64_t FromMs, std::int64_t ToMs,
                               std::size_t FirstIndex) const;

    // What the store holds on the heap, in bytes.
    std::size_t MemoryBytes() const;

private:
    static constexpr std::size_t ChunkSize = 16384;  // 384 KiB
    static constexpr std::size_t GroupSize = 64;

    struct Group {
        std::int64_t LastMs = 0;
        Column Summary;
    };
    // Samples [First, the next run's First) are in time order. A group may hold the end of one
    // run and the start of the next; its summary is used only where all of it is in one run.
    struct Run {
        std::size_t First = 0;
    };

    std::size_t RunEnd(std::size_t Which) const {
        return Which + 1 < TimeRuns.size() ? TimeRuns[Which + 1].First : Count;
    }
    // The first sample of [First, End), a run, at or after `TimeMs` (End when none).
    std::size_t LowerBound(std::size_t First, std::size_t End, std::int64_t TimeMs) const;
    void ReduceRun(std::size_t Index, std::size_t End, std::int64_t FromMs, std::int64_t ToMs,
                   std::vector<Column>& Reduced) const;

    std::vector<std::unique_ptr<Sample[]>> Chunks;
    std::vector<Group> Groups;
    std::vector<Run> TimeRuns;
    std::size_t Count = 0;
    std::int64_t Earliest = 0;
    std::int64_t Latest = 0;
};

}  // namespace chart

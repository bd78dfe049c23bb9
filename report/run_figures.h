#pragma once

// The figures of a service report: what a run's exchanges add up to. It is fed the recording's
// own rows, whether they come from the poller as the run goes (each outcome written out as the
// recording writes it and read back) or from recorded files afterwards, so that a report made
// from the files equals the report of the live run, and every figure is one the recording shows.
//
// Kept to a fixed size per exchange where it must grow: a week at 500 ms (1.2 million rows) is a
// float per timed reply and a chart sample per good reading. The live run's window keeps those
// samples once, for its chart and its report (ShareSamples()).

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "chart/sample_store.h"
#include "modbus/status_messages.h"
#include "report/recorded_row.h"

namespace report {

// A, B, C and Max, as the chart orders them.
inline constexpr int SeriesCount = chart::SeriesCount;
inline constexpr int FlagCount = chart::FlagCount;

// The limits the technician sets, in tenths: time above each is counted. None by default.
struct Limits {
    std::array<std::optional<int>, SeriesCount> AboveTenths;
    bool Any() const;
};

// "max=95", "a=80.5,max=95" (several options add up): false, with the reason, for anything else.
bool ParseLimit(const QString& Text, Limits& Into, QString* Why = nullptr);

struct SeriesFigures {
    std::uint64_t Count = 0;
    std::uint16_t Min = 0, Max = 0;         // tenths
    std::int64_t MinAtMs = 0, MaxAtMs = 0;  // the first time each was read
    double SumTenths = 0;
    double MeanTenths() const { return Count ? SumTenths / double(Count) : 0; }
};

// The time a reading spent above a limit: from each reading above it to the next reading, where
// no gap lies between (what the device read holds until the next reading says otherwise).
struct AboveLimit {
    std::int64_t Ms = 0;
    std::uint64_t Readings = 0;
    std::optional<std::int64_t> FirstAtMs;
};

struct FlagEvent {
    int Flag = 0;  // modbus::StatusFlags order
    std::int64_t RoseAtMs = 0;
    std::optional<std::int64_t> FellAtMs;  // none: still active at the end
    bool FromFirstReading = false;  // active in the first good reading: it may have risen before
};

// No good reading for longer than the chart's gap: the chart breaks its line there too.
struct Gap {
    std::int64_t FromMs = 0;
    std::int64_t ToMs = 0;
};

struct Outage {
    std::int64_t FromMs = 0;
    std::int64_t ToMs = 0;
};

// A line of a recording that could not be read, and why.
struct Unreadable {
    QString File;
    qint64 Line = 0;  // from 1
    QString Why;
};

class RunFigures {
public:
    // Longer than this without a good reading is a gap (chart::TrendChart::GapMs).
    static constexpr std::int64_t GapMs = 2000;
    // Unreadable lines kept to be listed; the rest are counted.
    static constexpr int UnreadableKept = 50;

    void Add(const Entry& Row);
    // A reply the driver delivered in pieces further apart than the line's end of a frame: seen
    // live only, a recording does not keep it.
    void NoteSplitReply() { ++Split; }
    void NoteUnreadable(const QString& File, qint64 Line, const QString& Why);
    void NoteFile(const QString& Path);

    std::uint64_t Rows() const { return Total; }
    std::optional<std::int64_t> FirstMs() const { return First; }
    std::optional<std::int64_t> LastMs() const { return Last; }
    // Port, speed and address as "port|baud|address", with how many exchanges each.
    struct Setting {
        QString Port;
        int Baud = 0;
        int Address = 0;
        std::uint64_t Exchanges = 0;
    };
    const QList<Setting>& Settings() const { return Used; }

    const SeriesFigures& Series(int Which) const { return Readings[std::size_t(Which)]; }
    // Worked out from the readings kept, so that the limits may be set when the report is made.
    AboveLimit Above(int Which, int LimitTenths) const;
    // Every rise in the order it came; flags still active at the end have no fall.
    std::vector<FlagEvent> FlagEvents() const;
    std::uint64_t Rises(int Flag) const { return RiseCount[std::size_t(Flag)]; }

    std::uint64_t Count(Kind Which) const { return Kinds[std::size_t(Which)]; }
    std::uint64_t Sent() const;    // every exchange but the ticks that found no port
    std::uint64_t Errors() const;  // as the status line counts them: not silence, not outages
    std::uint64_t NoReplies() const;
    std::uint64_t Echoes() const { return EchoCount; }
    std::uint64_t Uncertain() const { return UncertainCount; }
    std::uint64_t SplitReplies() const { return Split; }
    std::uint64_t Timed() const { return ResponseMs.size(); }
    std::optional<double> MinMs() const;
    std::optional<double> MeanMs() const;
    std::optional<double> MaxMs() const;
    // The response time below which `Percent` of the timed replies came (nearest rank).
    std::optional<double> PercentileMs(double Percent) const;
    // The longest response seen with half again as margin (at least 20 ms), rounded up to 10 ms.
    std::optional<int> SuggestedTimeoutMs() const;

    // An outage or a gap still going on at the last row ends there: a report made while the
    // run goes on reports up to its last exchange.
    QList<Outage> Outages() const;
    std::int64_t OutageTotalMs() const;
    std::int64_t LongestOutageMs() const;
    QList<Gap> Gaps() const;
    std::int64_t GapTotalMs() const;

    const QList<Unreadable>& UnreadableLines() const { return Bad; }
    std::uint64_t UnreadableCount() const { return BadCount; }
    const QStringList& Files() const { return RunFiles; }

    const chart::SampleStore& Samples() const { return Shared ? *Shared : Store; }
    // The good readings are already kept, every one of the rows added and stamped as they are
    // (the window's chart keeps the readings of the same exchanges): they are read from there and
    // not kept again. Set before the first Add(); `Readings` outlives this.
    void ShareSamples(const chart::SampleStore* Readings) { Shared = Readings; }

private:
    std::uint64_t Total = 0;
    std::optional<std::int64_t> First, Last;
    QList<Setting> Used;
    std::array<SeriesFigures, SeriesCount> Readings{};
    std::optional<std::int64_t> LastGoodMs;
    std::array<std::uint16_t, SeriesCount> LastRaw{};
    std::vector<FlagEvent> Events;
    std::array<std::optional<std::size_t>, FlagCount> OpenEvent{};  // index into Events
    std::array<std::uint64_t, FlagCount> RiseCount{};
    bool SeenGood = false;
    std::array<std::uint64_t, KindCount> Kinds{};
    std::uint64_t EchoCount = 0;
    std::uint64_t UncertainCount = 0;
    std::uint64_t Split = 0;
    // In blocks, not a vector that doubles: a week's 1.2 million take 4.8 MB, never twice that.
    std::deque<float> ResponseMs;
    QList<Outage> Down;
    std::optional<std::int64_t> DownSince;
    QList<Gap> Holes;
    QList<Unreadable> Bad;
    std::uint64_t BadCount = 0;
    QStringList RunFiles;
    chart::SampleStore Store;
    const chart::SampleStore* Shared = nullptr;
};

}  // namespace report

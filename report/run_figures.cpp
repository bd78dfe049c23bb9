/*
 * Gathers the figures of a run in one pass: Add takes the exchanges one by one and updates counts,
 * extremes, flag events, gaps and outages as it goes. Every row counts for the link, but only good
 * replies reach the readings and flags. A gap or an outage still open is closed at the last row by
 * Gaps and Outages, in the copy they return, so figures can be asked for in mid-run and more rows
 * added afterwards. Percentiles and the time above a limit are worked out on request.
 */
#include "report/run_figures.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace report {
namespace {

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(report::RunFigures)
};

}  // namespace

bool Limits::Any() const {
    return std::any_of(AboveTenths.begin(), AboveTenths.end(),
                       [](const std::optional<int>& Limit) { return Limit.has_value(); });
}

// A text like "a=65.3,max=80" sets the first limit to 653 and the last to 800. Limits it does not
// name keep their value, and of a name given twice the later one counts.
bool ParseLimit(const QString& Text, Limits& Into, QString* Why) {
    static const QStringList Names = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                      QStringLiteral("max")};
    const QStringList Parts = Text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (Parts.isEmpty()) {
        if (Why) {
            *Why = Texts::tr("no limit given");
        }
        return false;
    }
    // Filled as a copy, so that Into stays untouched when a later part turns out to be wrong.
    Limits Read = Into;
    for (const QString& Part : Parts) {
        const qsizetype Equals = Part.indexOf(QLatin1Char('='));
        const qsizetype Which = Names.indexOf(Part.left(Equals).trimmed().toLower());
        bool Number = false;
        const double Value = Part.mid(Equals + 1).trimmed().toDouble(&Number);
        // 6553.5 is the most a 16-bit register of tenths can hold.
        if (Equals < 0 || Which < 0 || !Number || Value < 0 || Value > 6553.5) {
            if (Why) {
                *Why = Texts::tr("\"%1\" is not a, b, c or max = a reading").arg(Part);
            }
            return false;
        }
        Read.AboveTenths[std::size_t(Which)] = int(std::lround(Value * 10));
    }
    Into = Read;
    return true;
}

void RunFigures::Add(const Entry& Row) {
    ++Total;
    if (!First) {
        First = Row.AtMs;
    }
    Last = Row.AtMs;
    // A row with the setting of the row before needs no search. The list ends up in order of last
    // use: rows on A, B and A again leave B, A.
    if (Used.isEmpty() || Used.back().Port != Row.Port || Used.back().Baud != Row.Baud ||
        Used.back().Address != Row.Address) {
        auto Same = std::find_if(Used.begin(), Used.end(), [&Row](const Setting& Known) {
            return Known.Port == Row.Port && Known.Baud == Row.Baud && Known.Address == Row.Address;
        });
        if (Same == Used.end()) {
            Used.append(Setting{Row.Port, Row.Baud, Row.Address, 0});
            Same = Used.end() - 1;
        }
        // The setting in use goes last, so that the next row of it finds it at once.
        const Setting Moved = *Same;
        // Erasing invalidates Same, hence the copy taken before.
        Used.erase(Same);
        Used.append(Moved);
    }
    ++Used.back().Exchanges;

    ++Kinds[std::size_t(Row.Ended)];
    EchoCount += Row.Echo;
    UncertainCount += Row.Uncertain;
    // An outage runs from the first row without a port to the next row with one, however that
    // exchange ended: PortLost at 1000, NotOpened at 2000 and NoReply at 3000 give one outage of
    // 2000 ms.
    const bool PortMissing = Row.Ended == Kind::NotOpened || Row.Ended == Kind::PortLost;
    if (PortMissing && !DownSince) {
        DownSince = Row.AtMs;
    } else if (!PortMissing && DownSince) {
        Down.append(Outage{*DownSince, Row.AtMs});
        DownSince.reset();
    }
    if (Row.Ended == Kind::Good && Row.ResponseMs) {
        ResponseMs.push_back(*Row.ResponseMs);
    }
    if (!Row.Reply || Row.Ended != Kind::Good) {
        return;
    }
    const modbus::StatusReply& Reply = *Row.Reply;
    const std::array<std::uint16_t, SeriesCount> Raw = {Reply.PhaseA, Reply.PhaseB, Reply.PhaseC,
                                                        Reply.MaxReading};
    // Compared before LastGoodMs moves on below. A pause of exactly GapMs is not yet a gap.
    const bool AfterGap = LastGoodMs && Row.AtMs - *LastGoodMs > GapMs;
    if (AfterGap) {
        Holes.append(Gap{*LastGoodMs, Row.AtMs});
    } else if (!LastGoodMs && Row.AtMs - *First > GapMs) {
        Holes.append(Gap{*First, Row.AtMs});  // the run began without a good reading
    }
    for (int Which = 0; Which < SeriesCount; ++Which) {
        SeriesFigures& Figures = Readings[std::size_t(Which)];
        const std::uint16_t Value = Raw[std::size_t(Which)];
        // A strict comparison, so the time noted is that of the first reading to reach the
        // extreme. The count is tested because Min holds no reading before the first.
        if (Figures.Count == 0 || Value < Figures.Min) {
            Figures.Min = Value;
            Figures.MinAtMs = Row.AtMs;
        }
        if (Figures.Count == 0 || Value > Figures.Max) {
            Figures.Max = Value;
            Figures.MaxAtMs = Row.AtMs;
        }
        ++Figures.Count;
        Figures.SumTenths += Value;
    }
    const std::uint8_t Flags = modbus::PackFlags(Reply);
    for (int Which = 0; Which < FlagCount; ++Which) {
        const bool Active = Flags & modbus::FlagMask(modbus::StatusFlags[std::size_t(Which)]);
        // The index of this flag's unfinished event, empty while the flag is down. An index stays
        // valid when Events grows, where a pointer might not. A gap does not close the event.
        std::optional<std::size_t>& Open = OpenEvent[std::size_t(Which)];
        if (Active && !Open) {
            Events.push_back(FlagEvent{Which, Row.AtMs, std::nullopt, !SeenGood});
            Open = Events.size() - 1;
            ++RiseCount[std::size_t(Which)];
        } else if (!Active && Open) {
            Events[*Open].FellAtMs = Row.AtMs;
            Open.reset();
        }
    }
    // Set only after the loop, as all flags active in the first good reading must be marked so.
    SeenGood = true;
    LastGoodMs = Row.AtMs;
    LastRaw = Raw;
    if (!Shared) {
        Store.Append(chart::Sample{Row.AtMs, Raw, Flags});
    }
}

QList<Outage> RunFigures::Outages() const {
    QList<Outage> All = Down;
    if (DownSince && Last) {
        All.append(Outage{*DownSince, *Last});
    }
    return All;
}

QList<Gap> RunFigures::Gaps() const {
    QList<Gap> All = Holes;
    if (Last) {
        // Without any good reading the whole run is the gap, from its first row.
        const std::int64_t From = LastGoodMs.value_or(*First);
        if (*Last - From > GapMs) {
            All.append(Gap{From, *Last});
        }
    }
    return All;
}

void RunFigures::NoteUnreadable(const QString& File, qint64 Line, const QString& Why) {
    ++BadCount;
    if (Bad.size() < UnreadableKept) {
        Bad.append(Unreadable{File, Line, Why});
    }
}

void RunFigures::NoteFile(const QString& Path) {
    if (!RunFiles.contains(Path)) {
        RunFiles.append(Path);
    }
}

// Each reading is taken to hold until the next, and a reading equal to the limit is not above it.
// With a limit of 800, readings of 810, 820 and 790 one second apart give two readings and 2000
// ms, provided GapMs is no shorter than a second.
AboveLimit RunFigures::Above(int Which, int LimitTenths) const {
    AboveLimit Found;
    const chart::SampleStore& Readings = Samples();
    for (std::size_t Index = 0; Index < Readings.Size(); ++Index) {
        const chart::Sample& Now = Readings.At(Index);
        if (Now.Raw[std::size_t(Which)] <= LimitTenths) {
            continue;
        }
        ++Found.Readings;
        if (!Found.FirstAtMs) {
            Found.FirstAtMs = Now.TimeMs;
        }
        if (Index + 1 < Readings.Size()) {
            const std::int64_t Held = Readings.At(Index + 1).TimeMs - Now.TimeMs;
            // Time across a gap is not counted, nor is a step back of the clock. The last reading
            // has no successor and adds no time.
            if (Held >= 0 && Held <= GapMs) {
                Found.Ms += Held;
            }
        }
    }
    return Found;
}

std::vector<FlagEvent> RunFigures::FlagEvents() const {
    return Events;
}

std::uint64_t RunFigures::Sent() const {
    // A tick that found no port to open sent nothing.
    return Total - Count(Kind::NotOpened);
}

std::uint64_t RunFigures::NoReplies() const {
    return Count(Kind::NoReply) + Count(Kind::CutShort);
}

std::uint64_t RunFigures::Errors() const {
    return Count(Kind::TooShort) + Count(Kind::Exception) + Count(Kind::BadCRC) +
           Count(Kind::WrongAddress) + Count(Kind::WrongFunction) + Count(Kind::WrongByteCount) +
           Count(Kind::PortLost) + Count(Kind::NotWritten);
}

std::optional<double> RunFigures::MinMs() const {
    if (ResponseMs.empty()) {
        return std::nullopt;
    }
    return *std::min_element(ResponseMs.begin(), ResponseMs.end());
}

std::optional<double> RunFigures::MaxMs() const {
    if (ResponseMs.empty()) {
        return std::nullopt;
    }
    return *std::max_element(ResponseMs.begin(), ResponseMs.end());
}

std::optional<double> RunFigures::MeanMs() const {
    if (ResponseMs.empty()) {
        return std::nullopt;
    }
    double Sum = 0;
    for (const float Ms : ResponseMs) {
        Sum += Ms;
    }
    return Sum / double(ResponseMs.size());
}

std::optional<double> RunFigures::PercentileMs(double Percent) const {
    if (ResponseMs.empty()) {
        return std::nullopt;
    }
    // A copy, because nth_element reorders what it works on.
    std::vector<float> Sorted(ResponseMs.begin(), ResponseMs.end());
    // The nearest rank, counted from 1: 95 % of 30 replies is 28.5, so the 29th shortest is taken.
    // The clamp keeps 0 % from giving rank 0, which would wrap below.
    const std::size_t Rank = std::size_t(
        std::clamp(std::ceil(Percent / 100.0 * double(Sorted.size())), 1.0, double(Sorted.size())));
    std::nth_element(Sorted.begin(), Sorted.begin() + std::ptrdiff_t(Rank - 1), Sorted.end());
    return Sorted[Rank - 1];
}

std::optional<int> RunFigures::SuggestedTimeoutMs() const {
    const std::optional<double> Longest = MaxMs();
    if (!Longest) {
        return std::nullopt;
    }
    // The margin is half the longest reply but no less than 20 ms, and the sum is rounded up to
    // the next ten: 30 ms gives 50, and 85 ms gives 127.5 and so 130.
    const double WithMargin = *Longest + std::max(*Longest / 2, 20.0);
    return int(std::ceil(WithMargin / 10.0)) * 10;
}

std::int64_t RunFigures::OutageTotalMs() const {
    std::int64_t Sum = 0;
    for (const Outage& One : Outages()) {
        Sum += One.ToMs - One.FromMs;
    }
    return Sum;
}

std::int64_t RunFigures::LongestOutageMs() const {
    std::int64_t Longest = 0;
    for (const Outage& One : Outages()) {
        Longest = std::max(Longest, One.ToMs - One.FromMs);
    }
    return Longest;
}

std::int64_t RunFigures::GapTotalMs() const {
    std::int64_t Sum = 0;
    for (const Gap& One : Gaps()) {
        Sum += One.ToMs - One.FromMs;
    }
    return Sum;
}

}  // namespace report

#pragma once

// When a recording goes on in a new file: never, at local midnight, at the top of every local
// hour, or before a row would take the file past a size. The files are named from the one the
// operator gave, so that they sort in the order they were written:
//
//   heat-run.csv  daily   heat-run-2026-12-25.csv, heat-run-2026-12-26.csv, ...
//                 hourly  heat-run-2026-12-25T14.csv, heat-run-2026-12-25T15.csv, ...
//                 50M     heat-run.csv, heat-run-2.csv, heat-run-3.csv, ...

#include <QDateTime>
#include <QString>

#include <optional>

namespace recorder {

struct Rotation {
    enum class Every { Never, Day, Hour, Size };
    Every When = Every::Never;
    qint64 MaxBytes = 0;  // for Every::Size

    friend bool operator==(const Rotation&, const Rotation&) = default;
};

// "daily", "hourly", or a size in bytes with an optional k, M or G (powers of 1024): "50M".
// Nothing when the text is none of them, or the size is not above zero.
std::optional<Rotation> ParseRotation(const QString& Text);

// The period a time falls in, as it is written in the file name ("2026-12-25", "2026-12-25T14"),
// for the rotations by time; later periods compare greater. Empty for the others.
QString PeriodOf(const Rotation& Rotate, const QDateTime& LocalTime);

// The file of a period ("heat-run-2026-12-25.csv").
QString FileOfPeriod(const QString& Given, const QString& Period);

// The file of a place in the sequence by size: 1 is the given file itself, 2 is "heat-run-2.csv".
QString FileOfNumber(const QString& Given, int Number);

// The longest file name a rotation will make from the given one: the day's or the hour's, or the
// highest place a sequence by size can take. The given name itself when it does not rotate.
QString LongestFileOf(const QString& Given, const Rotation& Rotate);

// The place in the sequence by size of a file name in the given file's folder ("heat-run-7.csv"
// is 7, "heat-run.csv" 1); nothing for a name outside the sequence.
std::optional<int> NumberOfFile(const QString& Given, const QString& FileName);

}  // namespace recorder

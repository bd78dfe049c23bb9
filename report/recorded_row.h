#pragma once

// A recording's row read back: the fields the recording writes (recorder/csv_row.h), with the
// verdict's words taken back to the kind of ending the status line counts. Read the same way
// whether the row comes from a file or from an outcome written out as its row, and fast enough
// for a week of rows.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include "modbus/status_messages.h"
#include "recorder/csv_row.h"

namespace report {

// How an exchange ended, as its verdict in the recording reads.
enum class Kind {
    Good,
    NoReply,
    CutShort,
    TooShort,
    Exception,
    BadCRC,
    WrongAddress,
    WrongFunction,
    WrongByteCount,
    PortLost,
    NotWritten,
    NotOpened,
};
inline constexpr int KindCount = int(Kind::NotOpened) + 1;

// One row as the recording holds it, read.
struct Entry {
    std::int64_t AtMs = 0;  // milliseconds since the epoch
    QString Port;
    int Baud = 0;
    int Address = 0;
    Kind Ended = Kind::NoReply;
    bool Echo = false;       // judged behind the adapter's echo, or the echo alone
    bool Uncertain = false;  // good, but it may answer an earlier request
    std::optional<float> ResponseMs;
    std::optional<modbus::StatusReply> Reply;
};

// A row's fields (recorder::RowFields) read back, or why they cannot be.
std::optional<Entry> ReadFields(const QStringList& Fields, QString* Why);
// The same for one line of a file, without its line end; faster than splitting it first.
std::optional<Entry> ReadLine(const char* Begin, const char* End, QString* Why);
// The row a recording would write for Values, read without writing its fields out first: the
// same entry as ReadFields(recorder::RowFields(Values)), at a fraction of the cost, for every
// exchange of a live run.
std::optional<Entry> ReadRow(const recorder::Row& Values, QString* Why);
// The same, with Values.FinishedAt given as milliseconds since the epoch by a caller that has them.
std::optional<Entry> ReadRow(const recorder::Row& Values, qint64 FinishedAtMs, QString* Why);

}  // namespace report

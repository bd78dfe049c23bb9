#pragma once

// One row of a recording: what one finished exchange gave, in the columns a spreadsheet opens.
// The file is RFC 4180: comma-separated, fields quoted when they hold a comma, a quote or a line
// break, CRLF at the end of every row, UTF-8. Numbers use '.' whatever the operator's locale, so
// that the same file reads the same on every machine.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

#include "modbus/status_messages.h"

namespace recorder {

struct Row {
    QDateTime FinishedAt;  // local time; written with its offset from UTC
    QString PortPath;
    int Baud = 0;
    int Address = 0;
    QString Verdict;  // in the status line's (English) words
    std::optional<double> ResponseMs;
    std::optional<modbus::StatusReply> Reply;  // a good reply only: failed exchanges have none
};

// The column names. They are never translated: a file started on one desktop is appended to on
// another.
QStringList ColumnNames();

// The header row, line end included.
QByteArray HeaderLine();

// Row fields as text, in the order of ColumnNames().
QStringList RowFields(const Row& Values);

// One whole line, CRLF included, ready to be written in one piece.
QByteArray FormatLine(const QStringList& Fields);

// "2026-12-22T07:15:02.125+01:00": ISO 8601 with milliseconds and the offset, also for UTC.
QString IsoTimeWithOffset(const QDateTime& Time);

}  // namespace recorder

#pragma once

// One finished exchange as the tool reports it: on the status line, in a recording, on a chart.

#include <QDateTime>
#include <QString>

#include <optional>

#include "modbus/link_statistics.h"
#include "modbus/reply_check.h"
#include "modbus/status_messages.h"

namespace exchange {

struct ExchangeOutcome {
    QDateTime FinishedAt;  // local time, with its offset from UTC
    QString PortPath;      // the device path the request went out on
    int Baud = 0;
    std::uint8_t Address = 0;
    modbus::ExchangeEnd End = modbus::ExchangeEnd::NoReply;
    modbus::ReplyCheck Check;
    std::optional<double> ResponseMs;           // for a judged reply
    std::optional<modbus::StatusReply> Reply;   // for a good one

    bool IsGood() const { return End == modbus::ExchangeEnd::Judged && Check.IsGood(); }
};

// The verdict in the status line's words: "OK, 23 ms", "No reply", "CRC error",
// "Exception 02: illegal data address", ... English, as the source text; Translated() gives them
// in the operator's language. A recording writes the English words, without the time (it has a
// column of its own).
// A response time as the status line shows it: "23", or "0.4" below ten milliseconds.
QString FormatMilliseconds(double Ms);

QString VerdictWords(const ExchangeOutcome& Outcome, bool WithResponseTime = true);
QString TranslatedVerdictWords(const ExchangeOutcome& Outcome, bool WithResponseTime = true);

}  // namespace exchange

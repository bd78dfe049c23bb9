#pragma once

// One finished exchange as the tool reports it: on the status line, in a recording, on a chart.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <QList>
#include <QStringList>

#include <optional>

#include "modbus/link_statistics.h"
#include "modbus/reply_check.h"
#include "modbus/status_messages.h"

namespace exchange {

// One delivery of reply bytes by the driver: where it starts in the reply, and the silence
// before it (from the request for the first piece).
struct ReplyPiece {
    int Offset = 0;
    double PauseMs = 0;
};

struct ExchangeOutcome {
    QDateTime FinishedAt;  // local time, with its offset from UTC
    QString PortPath;      // the device path the request went out on
    // FinishedAt in milliseconds since the epoch, for the chart and the report: a local time
    // is turned back into them only by looking the time zone up again.
    qint64 FinishedAtMs = 0;
    int Baud = 0;
    std::uint8_t Address = 0;
    modbus::ExchangeEnd End = modbus::ExchangeEnd::NoReply;
    modbus::ReplyCheck Check;
    QByteArray Bytes;                          // every byte of a judged reply, an echo's too
    std::optional<double> ResponseMs;          // for a judged reply
    std::optional<modbus::StatusReply> Reply;  // for a good one
    // The reply may answer an earlier request: that one was still unanswered when this one went
    // out, and young enough to be answered now. Such a reply has no response time.
    bool Uncertain = false;
    QList<ReplyPiece> Pieces;  // as the driver delivered the reply
    // The line handed back the request before the reply (a half-duplex adapter without echo
    // suppression): the reply was judged behind it.
    bool Echo = false;
    QString PortProblem;  // why the port could not be opened (NotOpened)
    // What the line left out while the exchange went on, or since the one before: a Modbus TCP
    // gateway's reply to an earlier request, a frame of another protocol.
    QStringList LineNotes;

    bool IsGood() const { return End == modbus::ExchangeEnd::Judged && Check.IsGood(); }
};

// A response time as the status line shows it: "23", or "0.4" below ten milliseconds.
QString FormatMilliseconds(double Ms);

// The verdict in the status line's words: "OK, 23 ms", "No reply", "CRC error",
// "Exception 02: illegal data address", ... VerdictWords gives the English source text, which a
// recording writes (without the time: it has a column of its own); TranslatedVerdictWords gives
// them in the operator's language.
QString VerdictWords(const ExchangeOutcome& Outcome, bool WithResponseTime = true);
QString TranslatedVerdictWords(const ExchangeOutcome& Outcome, bool WithResponseTime = true);

// The longest pause between two pieces of the reply, when the driver delivered it in pieces
// further apart than the line's own end of a frame (3.5 characters at the exchange's speed).
std::optional<double> LongestPieceGapMs(const ExchangeOutcome& Outcome);

// The file with which Linux sets a USB serial adapter's latency timer, for the device a port
// path leads to ("/dev/ttyUSB0", or a link to it); empty for any other kind of device.
QString LatencyTimerFile(const QString& PortPath);

}  // namespace exchange

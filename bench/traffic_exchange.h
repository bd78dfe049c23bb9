/*
 * Feeds a traffic log one made-up exchange a call: the request, the reply whole or split, then the
 * outcome. Bytes and outcome are built on the first call and reused, so later calls differ only in
 * their times, which follow from the number alone.
 */
#pragma once

// One exchange as the poller reports it to the traffic log: the request written, the reply read
// (in one piece or two), and the outcome.

#include <QDateTime>

#include <cstdint>

#include "bench/bench_support.h"
#include "link/exchange_outcome.h"
#include "link/line_event.h"
#include "modbus/crc_register.h"
#include "modbus/reply_check.h"
#include "modbus/status_messages.h"
#include "traffic/traffic_log.h"

namespace bench {

inline QByteArray StatusRequest() {
    modbus::CRCRegister Register;
    const modbus::RequestFrame Frame = modbus::BuildStatusRequest(1, Register);
    // Copies the bytes, since the frame they lie in ends with this function.
    return QByteArray(reinterpret_cast<const char*>(Frame.data()), qsizetype(Frame.size()));
}

// Exchange `Number` of a poll every 500 ms.
inline void FeedExchange(traffic::TrafficLog& Log, std::int64_t Number, bool InTwoPieces = false) {
    static const QByteArray Request = StatusRequest();
    static const QByteArray Reply = TypicalReply();
    // Judged once, so every exchange carries the finish time of the first call.
    static const exchange::ExchangeOutcome Judged = [] {
        exchange::ExchangeOutcome Outcome;
        Outcome.FinishedAt = QDateTime::currentDateTime();
        Outcome.Address = 1;
        Outcome.End = modbus::ExchangeEnd::Judged;
        Outcome.Check = modbus::CheckStatusReply(
            {reinterpret_cast<const std::uint8_t*>(Reply.constData()), std::size_t(Reply.size())},
            1);
        Outcome.ResponseMs = 23.4;
        return Outcome;
    }();
    // Number 3 gives 1.5 s here, and the wall clock below moves on by the same 1.5 s.
    const std::int64_t Ns = Number * 500'000'000;
    const std::int64_t Us = 1'766'000'000'000'000 + Number * 500'000;
    Log.Add({exchange::LineEvent::Direction::Request, Request, Ns, Us});
    if (InTwoPieces) {
        // The last piece comes at 23.4 ms, as the whole reply would, matching the outcome's
        // response time.
        Log.Add({exchange::LineEvent::Direction::Reply, Reply.first(8), Ns + 10'000'000, Us + 10'000});
        Log.Add({exchange::LineEvent::Direction::Reply, Reply.mid(8), Ns + 23'400'000, Us + 23'400});
    } else {
        Log.Add({exchange::LineEvent::Direction::Reply, Reply, Ns + 23'400'000, Us + 23'400});
    }
    Log.Finished(Judged);
}

}  // namespace bench

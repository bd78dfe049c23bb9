#pragma once

// How long a run that keeps polling leaves a network gateway alone after it did not answer a
// connection: each attempt costs up to the connect timeout and one row of the recording, so
// asking at every tick would fill the recording with the same failure and knock at a gateway that
// may be busy rebooting. The wait doubles from 1 s up to 30 s, as pymodbus's reconnects grow,
// and is forgotten once a connection is made.

#include <QtGlobal>

#include <algorithm>
#include <optional>

namespace exchange {

class ReconnectDelay {
public:
    static constexpr qint64 FirstMs = 1000;
    static constexpr qint64 LongestMs = 30000;

    // Whether an attempt may be made at NowMs (milliseconds on any steady clock).
    bool Due(qint64 NowMs) const { return !NextAtMs || NowMs >= *NextAtMs; }
    // An attempt ending at NowMs failed.
    void Failed(qint64 NowMs) {
        WaitMs = WaitMs == 0 ? FirstMs : std::min(WaitMs * 2, LongestMs);
        NextAtMs = NowMs + WaitMs;
    }
    void Reset() {
        WaitMs = 0;
        NextAtMs.reset();
    }
    // The wait after the last failure; 0 when none failed.
    qint64 CurrentWaitMs() const { return WaitMs; }

private:
    qint64 WaitMs = 0;
    std::optional<qint64> NextAtMs;
};

}  // namespace exchange

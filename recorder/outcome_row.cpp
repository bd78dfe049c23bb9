/*
 * Maps a finished exchange field by field onto one CSV row, deriving only the verdict text through
 * VerdictWords.
 */
#include "recorder/outcome_row.h"

namespace recorder {

Row RowOf(const exchange::ExchangeOutcome& Outcome) {
    return Row{Outcome.FinishedAt,
               Outcome.PortPath,
               Outcome.Baud,
               Outcome.Address,
               exchange::VerdictWords(Outcome, /*WithResponseTime=*/false),
               Outcome.ResponseMs,
               Outcome.Reply};
}

}  // namespace recorder

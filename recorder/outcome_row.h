#pragma once

// The row a finished exchange gives a recording, the same for the window and for a run without
// one.

#include "link/exchange_outcome.h"
#include "recorder/csv_row.h"

namespace recorder {

// The verdict in English whatever the operator's language, and without the response time, which
// has a column of its own.
Row RowOf(const exchange::ExchangeOutcome& Outcome);

}  // namespace recorder

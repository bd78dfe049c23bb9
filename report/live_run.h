#pragma once

// The figures of a run as it is polled: every finished exchange goes in as the row the recording
// writes for it reads back (without the text written out and read again, twice a second), so that
// a report of the live run and a report made from its recording afterwards are the same report.

#include "link/exchange_outcome.h"
#include "report/run_figures.h"

namespace report {

void AddOutcome(RunFigures& Figures, const exchange::ExchangeOutcome& Outcome);

}  // namespace report

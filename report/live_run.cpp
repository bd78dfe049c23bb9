#include "report/live_run.h"

#include <QtGlobal>

#include "recorder/outcome_row.h"

namespace report {

void AddOutcome(RunFigures& Figures, const exchange::ExchangeOutcome& Outcome) {
    QString Why;
    const std::optional<Entry> Row = ReadRow(recorder::RowOf(Outcome), Outcome.FinishedAtMs, &Why);
    if (!Row) {
        // Every row this program writes reads back; one that does not is a fault of ours.
        qWarning("a finished exchange does not read back as a row: %s", qUtf8Printable(Why));
        return;
    }
    Figures.Add(*Row);
    if (exchange::LongestPieceGapMs(Outcome)) {
        Figures.NoteSplitReply();
    }
}

}  // namespace report

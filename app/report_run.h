#pragma once

// The service report of a run without a window (--report with --once or --poll, written when the
// run ends) and of recordings afterwards (--report with --from). Needs no display: a report is
// drawn on Qt's offscreen platform, which has the fonts a PDF needs.

#include <QCoreApplication>
#include <QStringList>

#include <memory>

#include "app/command_line.h"
#include "report/run_figures.h"

namespace app {

// The application object of a run without a window: with a font database when it writes a
// report, plain otherwise.
std::unique_ptr<QCoreApplication> ApplicationWithoutWindow(int& argc, char* argv[],
                                                           bool WritesReport);

// --report FILE --from recordings: 0 when the report was written with every line read, 1 when
// lines were left out (the report says which) or nothing could be written (standard error says
// why).
int ReportFromRecordings(const Choices& Chosen);

// The report of the run that ends with `Status`: the status, or 1 when the report could not be
// written (standard error says why). `Files` are the run's besides its recordings.
int WriteRunReport(const Choices& Chosen, report::RunFigures& Figures, const QStringList& Files,
                   int Status);

}  // namespace app

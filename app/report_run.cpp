/*
 * Writes the service report of a run or of earlier recordings and settles the exit status that
 * goes with it. Both paths fill the same details from the command line, add what is particular to
 * them and hand the figures to the report writer. The helpers that read and write return a text
 * when they fail, which is passed on to standard error.
 */
#include "app/report_run.h"

#include <QGuiApplication>

#include <cstdio>

#include "app/exit_status.h"
#include "report/recording_files.h"
#include "report/report_document.h"

namespace app {
namespace {

void Complain(const QString& Text) {
    std::fputs(qUtf8Printable(QStringLiteral("ardelvane: %1\n").arg(Text)), stderr);
    std::fflush(stderr);
}

report::ReportDetails DetailsOf(const Choices& Chosen) {
    report::ReportDetails Details;
    Details.Set = Chosen.Limits;
    Details.Technician = Chosen.Technician;
    Details.Remarks = Chosen.Remark;
    return Details;
}

}  // namespace

std::unique_ptr<QCoreApplication> ApplicationWithoutWindow(int& argc, char* argv[],
                                                           bool WritesReport) {
    if (!WritesReport) {
        return std::make_unique<QCoreApplication>(argc, argv);
    }
    // Over ssh and from cron there is no display; the report needs fonts, not a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform while this constructor runs, so the variable must be set first; it
    // also overrides a value the user exported.
    return std::make_unique<QGuiApplication>(argc, argv);
}

int ReportFromRecordings(const Choices& Chosen) {
    report::RunFigures Figures;
    if (const std::optional<QString> Refused = report::ReadRecordings(Chosen.From, Figures)) {
        Complain(*Refused);
        return NotDone;
    }
    report::ReportDetails Details = DetailsOf(Chosen);
    Details.FromRecordings = true;
    if (const std::optional<QString> Failed =
            report::WriteReport(*Chosen.Report, Figures, Details)) {
        Complain(*Failed);
        return NotDone;
    }
    // The report is already on disk here: unreadable lines change the status, not the file.
    if (Figures.UnreadableCount() > 0) {
        Complain(QCoreApplication::translate("app::ReportRun",
                                             "%1 lines of the recordings could not be read; the "
                                             "report lists them.")
                     .arg(Figures.UnreadableCount()));
        return NotDone;
    }
    return Done;
}

int WriteRunReport(const Choices& Chosen, report::RunFigures& Figures, const QStringList& Files,
                   int Status) {
    if (!Chosen.Report) {
        return Status;
    }
    report::ReportDetails Details = DetailsOf(Chosen);
    Details.DescribePorts = true;
    Details.Files = Files;
    if (const std::optional<QString> Failed =
            report::WriteReport(*Chosen.Report, Figures, Details)) {
        Complain(*Failed);
        // A failed report replaces only success: status 0 becomes 1, while a run that ended with 3
        // still returns 3.
        return Status == Done ? NotDone : Status;
    }
    return Status;
}

}  // namespace app

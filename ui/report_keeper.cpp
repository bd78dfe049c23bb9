/*
 * Gathers figures from the exchanges it is told of and writes them as a report, from the menu or
 * at the end of a run. ExchangeFinished adds to Run and NoteScan replaces ScanLines; writing
 * clears neither, so a later report covers the earlier exchanges too. WriteReport and WriteAtEnd
 * both go through Write and differ in how they tell a failure: through the door, or on standard
 * error.
 */
#include "ui/report_keeper.h"

#include <QAction>
#include <QMenu>

#include <cstdio>

#include "link/scanner.h"
#include "logging/categories.h"
#include "report/live_run.h"
#include "traffic/traffic_log.h"
#include "ui/message_door.h"
#include "ui/recording_control.h"
#include "ui/report_dialog.h"

namespace ui {

ReportKeeper::ReportKeeper(QWidget* OwnerWindow, MessageDoor* Messages,
                           const RecordingControl* Recorder, const traffic::TrafficLog* Line)
    : QObject(OwnerWindow),
      Window(OwnerWindow),
      Door(Messages),
      Recording(Recorder),
      Traffic(Line),
      ChooseDetails(AskReportDetails) {
    ReportAction = new QAction(tr("Service &report…"), this);
    // The details are asked for before the path, and cancelling either writes nothing. Both
    // choosers are looked up when the action fires, so one set after construction is used.
    connect(ReportAction, &QAction::triggered, this, [this] {
        const std::optional<report::ReportDetails> Details = ChooseDetails(Window);
        if (!Details) {
            return;
        }
        const QString Path = Choose(Window, PathPurpose::SaveReport);
        if (!Path.isEmpty()) {
            WriteReport(Path, *Details);
        }
    });
}

void ReportKeeper::AddToFileMenu(QMenu* Menu) {
    Menu->addAction(ReportAction);
}

void ReportKeeper::ExchangeFinished(const exchange::ExchangeOutcome& Outcome) {
    report::AddOutcome(Run, Outcome);
    // The file is asked for at each exchange, because a rotation can change it within one
    // recording.
    if (Recording->IsRecording()) {
        Run.NoteFile(Recording->RecordingFile());
    }
}

void ReportKeeper::NoteScan(const QString& Port, const QList<exchange::ScanFinding>& Findings) {
    // Only the latest scan is kept. One that found nothing still leaves its heading, with 0 found.
    ScanLines.clear();
    ScanLines << tr("Scan of %1, ended %2: %3 found")
                     .arg(Port, report::LocalTime(QDateTime::currentMSecsSinceEpoch()))
                     .arg(Findings.size());
    for (const exchange::ScanFinding& Finding : Findings) {
        ScanLines << exchange::FindingLine(Finding);
    }
}

// Adds what the keeper itself knows to its own copy of the details. The result is the reason for a
// failure, or nothing on success. A capture is named only if it is running at this moment.
std::optional<QString> ReportKeeper::Write(const QString& Path, report::ReportDetails Details) {
    Details.DescribePorts = true;
    Details.ScanFindings = ScanLines;
    if (Traffic->IsCapturing()) {
        Details.Files << Traffic->CapturePath();
    }
    return report::WriteReport(Path, Run, Details);
}

bool ReportKeeper::WriteReport(const QString& Path, report::ReportDetails Details) {
    const std::optional<QString> Failed = Write(Path, std::move(Details));
    if (Failed) {
        qCWarning(logging::KeepingLog, "%s", qUtf8Printable(*Failed));
        Door->Show(MessageCaption, *Failed);
    }
    return !Failed;
}

// Opens no box, so the end of the run does not wait for the operator. A failure turns status 0
// into 1, but a status of 3 stays 3, so an earlier error is not hidden.
int ReportKeeper::WriteAtEnd(const QString& Path, const report::Limits& Set,
                             const QString& Technician, const QString& Remark, int Status) {
    report::ReportDetails Details;
    Details.Set = Set;
    Details.Technician = Technician;
    Details.Remarks = Remark;
    if (const std::optional<QString> Failed = Write(Path, Details)) {
        std::fputs(qUtf8Printable(QStringLiteral("ardelvane: %1\n").arg(*Failed)), stderr);
        return Status == 0 ? 1 : Status;
    }
    return Status;
}

}  // namespace ui

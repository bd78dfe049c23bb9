#pragma once

// File > Service report…: the figures of every exchange since the window opened, and the report
// of them as a PDF, with the limits, the technician's name and the remarks of the dialog. A run
// given --report at launch writes it when it ends, by a signal too.

#include <QObject>
#include <QString>

#include <functional>

#include "report/report_document.h"
#include "report/run_figures.h"
#include "ui/file_dialogs.h"

class QAction;
class QMenu;
class QWidget;

namespace exchange {
struct ExchangeOutcome;
struct ScanFinding;
}  // namespace exchange
namespace traffic {
class TrafficLog;
}

namespace ui {

class MessageDoor;
class RecordingControl;

class ReportKeeper : public QObject {
    Q_OBJECT

public:
    // The dialog: the limits, the technician's name and the remarks, or nothing when cancelled.
    using DetailsChooser = std::function<std::optional<report::ReportDetails>(QWidget* Parent)>;

    ReportKeeper(QWidget* Window, MessageDoor* Door, const RecordingControl* Recording,
                 const traffic::TrafficLog* Traffic);

    void AddToFileMenu(QMenu* File);
    void SetPathChooser(PathChooser Chooser) { Choose = std::move(Chooser); }
    void SetDetailsChooser(DetailsChooser Chooser) { ChooseDetails = std::move(Chooser); }

    // After the recording has its row, so that the file the row went to is known.
    void ExchangeFinished(const exchange::ExchangeOutcome& Outcome);

    // What Tools > Find device… found, when its window closes: the report names the last scan's.
    void NoteScan(const QString& Port, const QList<exchange::ScanFinding>& Findings);

    // Writes the report; tells the operator why when it fails, and returns whether it succeeded.
    bool WriteReport(const QString& Path, report::ReportDetails Details);
    // The report of --report at the end of the run: the run's status, or 1 when it could not be
    // written (standard error says why).
    int WriteAtEnd(const QString& Path, const report::Limits& Set, const QString& Technician,
                   const QString& Remark, int Status);

    const report::RunFigures& Figures() const { return Run; }
    // The window's chart keeps every good reading already: the report reads them there.
    void ShareSamples(const chart::SampleStore& Readings) { Run.ShareSamples(&Readings); }

    QAction* ReportAction = nullptr;

private:
    std::optional<QString> Write(const QString& Path, report::ReportDetails Details);

    QWidget* Window;
    MessageDoor* Door;
    const RecordingControl* Recording;
    const traffic::TrafficLog* Traffic;
    PathChooser Choose = ChoosePathInDialog;
    DetailsChooser ChooseDetails;
    report::RunFigures Run;
    QStringList ScanLines;
};

}  // namespace ui

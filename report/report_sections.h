#pragma once

// The parts of the service report, each as the HTML a QTextDocument takes, in the operator's
// language: what the report says, apart from how the PDF is laid out and drawn.

#include <QString>
#include <QStringList>

#include "report/report_document.h"
#include "report/run_figures.h"

namespace report {

QString Heading(const QString& Text);
// A, B, C and Max; trip, fault, over-temperature and fan: as the chart's legend names them too.
QStringList SeriesNames();
QStringList FlagNames();

QString RunSection(const RunFigures& Figures, const ReportDetails& Details);
QString DeviceSection(const RunFigures& Figures, const ReportDetails& Details);
QString ReadingsSection(const RunFigures& Figures, const Limits& Set);
QString FlagsSection(const RunFigures& Figures);
QString LinkSection(const RunFigures& Figures);
QString GapsSection(const RunFigures& Figures);
// The recordings the figures note, and `More` (a capture), with size and SHA-256.
QString FilesSection(const RunFigures& Figures, const QStringList& More);
QString UnreadableSection(const RunFigures& Figures);
QString TechnicianSection(const ReportDetails& Details);

}  // namespace report

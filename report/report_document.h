#pragma once

// The service report as one PDF, written with Qt's own QPdfWriter and QTextDocument: the run,
// the device, the readings against the technician's limits, every rise and fall of a flag, the
// link's figures, the trend chart in vectors, the files of the run with their SHA-256, and the
// technician's name and remarks. The texts are the operator's language; the page is A4, or
// Letter where the locale's paper is.

#include <QPageSize>
#include <QString>
#include <QStringList>

#include <optional>

#include "report/run_figures.h"

class QLocale;

namespace report {

// What the figures of the exchanges cannot tell.
struct ReportDetails {
    Limits Set;  // the time above each is reported
    QString Technician;
    QString Remarks;
    bool FromRecordings = false;  // made afterwards from recorded files, not from the live run
    // Look the ports up among the machine's (description, vendor:product, serial number): only
    // while the run's adapter may still be there.
    bool DescribePorts = false;
    QStringList ScanFindings;  // one line each, where a scan ran
    QStringList Files;         // of the run besides its recordings: a capture
};

// "2027-01-03 10:15:02.512 UTC+01:00": a time as the report writes it, local with its offset.
QString LocalTime(std::int64_t AtMs);

// "2027-01-03 10:15:02.512 UTC+01:00": a time as the report writes it, local with its offset.
QString LocalTime(std::int64_t AtMs);

// Letter where the locale's paper is (North America and a few others), A4 elsewhere.
QPageSize::PageSizeId PaperOf(const QLocale& Locale);
// The locale whose paper the report is printed on: on POSIX systems LC_ALL, LC_PAPER or LANG, as
// the C library takes them (Qt's own system locale does not read LC_PAPER); the system's
// elsewhere.
QLocale PaperLocale();

// Writes the report to `Path` whole or not at all: the file appears under its name only once
// every byte is on the disk, and a file there before stays as it was when the writing fails.
// Returns why it failed, in the operator's language. Needs a QGuiApplication.
std::optional<QString> WriteReport(const QString& Path, const RunFigures& Figures,
                                   const ReportDetails& Details);

}  // namespace report

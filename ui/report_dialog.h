#pragma once

// The dialog of File > Service report…: the limits whose time above the report counts (none by
// default), the technician's name and the remarks.

#include <QDialog>

#include <array>
#include <optional>

#include "report/report_document.h"

class QLineEdit;
class QPlainTextEdit;

namespace ui {

class ReportDialog : public QDialog {
    Q_OBJECT

public:
    explicit ReportDialog(QWidget* Parent = nullptr);

    // What was typed; a limit box left empty sets no limit.
    report::ReportDetails Details() const;

    QLineEdit* Technician = nullptr;
    QPlainTextEdit* Remarks = nullptr;
    std::array<QLineEdit*, report::SeriesCount> LimitBoxes{};
};

// Shows the dialog; nothing when it was cancelled.
std::optional<report::ReportDetails> AskReportDetails(QWidget* Parent);

}  // namespace ui

/*
 * Lays out the form for the limits, the name and the remarks, and turns what was typed into report
 * details. The constructor makes one limit box per series and stores it in LimitBoxes under the
 * series' index, which Details uses again to put each number in its place. AskReportDetails runs
 * the dialog modally and reads the fields only once it was accepted.
 */
#include "ui/report_dialog.h"

#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

ReportDialog::ReportDialog(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(tr("Service report"));
    auto* Form = new QFormLayout;
    Technician = new QLineEdit;
    Technician->setObjectName(QStringLiteral("technician"));
    Form->addRow(tr("Technician:"), Technician);
    const QString Names[report::SeriesCount] = {tr("Limit for phase A:"), tr("Limit for phase B:"),
                                                tr("Limit for phase C:"), tr("Limit for Max:")};
    for (int Series = 0; Series < report::SeriesCount; ++Series) {
        auto* Box = new QLineEdit;
        Box->setObjectName(QStringLiteral("limit%1").arg(Series));
        Box->setPlaceholderText(tr("none"));
        // One decimal, because Details keeps whole tenths: the top of the range, 6553.5, becomes
        // 65535.
        auto* Readings = new QDoubleValidator(0, 6553.5, 1, Box);
        // Standard notation keeps out exponents such as 1e3.
        Readings->setNotation(QDoubleValidator::StandardNotation);
        Box->setValidator(Readings);
        Form->addRow(Names[Series], Box);
        LimitBoxes[std::size_t(Series)] = Box;
    }
    Remarks = new QPlainTextEdit;
    Remarks->setObjectName(QStringLiteral("remarks"));
    // Tab moves on to the buttons instead of being typed into the remarks.
    Remarks->setTabChangesFocus(true);
    Form->addRow(tr("Remarks:"), Remarks);
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    Buttons->button(QDialogButtonBox::Ok)->setText(tr("Save report…"));
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(
        new QLabel(tr("The report holds every exchange since the window opened; "
                      "the time above each limit set is counted.")));
    Layout->addLayout(Form);
    Layout->addWidget(Buttons);
}

report::ReportDetails ReportDialog::Details() const {
    report::ReportDetails Chosen;
    Chosen.Technician = Technician->text().trimmed();
    Chosen.Remarks = Remarks->toPlainText().trimmed();
    for (int Series = 0; Series < report::SeriesCount; ++Series) {
        bool Number = false;
        // Read in the operator's locale, so a decimal comma counts where that locale writes one.
        // Empty text is no number: Number stays false and the series keeps no limit, which differs
        // from a typed 0.
        const double Value =
            QLocale().toDouble(LimitBoxes[std::size_t(Series)]->text().trimmed(), &Number);
        if (Number) {
            // Rounded rather than cut, so a product a hair below a whole number does not lose a
            // tenth; 95.5 gives 955.
            Chosen.Set.AboveTenths[std::size_t(Series)] = int(std::lround(Value * 10));
        }
    }
    return Chosen;
}

std::optional<report::ReportDetails> AskReportDetails(QWidget* Parent) {
    ReportDialog Dialog(Parent);
    if (Dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return Dialog.Details();
}

}  // namespace ui

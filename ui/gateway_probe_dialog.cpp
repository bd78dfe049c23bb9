/*
 * Finds out which kind of gateway answers at a host and port, and can map Com1 or Com2 to it. A
 * click on ProbeButton parses the target, gives up the form's own connection and starts a new
 * probe, whose Finished signal brings back the finding. Its URL is kept in Found until Use passes
 * it to the port menu. UseButton is enabled just while Found holds something, and ProbeButton is
 * disabled while a probe runs, so two never overlap.
 */
#include "ui/gateway_probe_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/gateway_probe.h"
#include "link/poller.h"
#include "modbus/slave_address.h"
#include "serial/network_device.h"
#include "serial/serial_port.h"
#include "ui/main_window.h"
#include "ui/port_menu.h"

namespace ui {

GatewayProbeDialog::GatewayProbeDialog(MainWindow* Form, PortMenu* Ports, QWidget* Parent)
    : QDialog(Parent), Form(Form), Ports(Ports) {
    setObjectName(QStringLiteral("GatewayProbeDialog"));
    setWindowTitle(tr("Identify gateway"));
    auto* About = new QLabel(
        tr("Tries, in a few seconds, a Telnet COM-PORT-OPTION negotiation (RFC 2217), one "
           "Modbus TCP request and one RTU request, each the form's status request to the "
           "form's address, and says which kind of gateway answered."),
        this);
    About->setWordWrap(true);
    Target = new QLineEdit(this);
    Target->setObjectName(QStringLiteral("Target"));
    Target->setPlaceholderText(tr("10.0.0.5:4001"));
    const int Port = Form->PortNumber();
    // A device name that does not parse as a network device leaves Target empty, showing the
    // placeholder.
    if (const serial::ParsedNetworkDevice Given =
            serial::ParseNetworkDevice(Form->Ports().Device(Port));
        Given.Device) {
        Target->setText(
            Given.Device->Name().section(QStringLiteral("://"), 1));  // HOST:PORT of the kind
    }
    ProbeButton = new QPushButton(tr("&Identify"), this);
    ProbeButton->setDefault(true);
    Result = new QLabel(this);
    Result->setObjectName(QStringLiteral("Result"));
    Result->setWordWrap(true);
    Result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    UseFor = new QComboBox(this);
    UseFor->addItems({QStringLiteral("Com1"), QStringLiteral("Com2")});
    // The combo box counts from 0 and ports from 1: port 2 selects index 1, Com2.
    UseFor->setCurrentIndex(Port - 1);
    UseButton = new QPushButton(tr("&Use"), this);
    UseButton->setEnabled(false);
    UseButton->setToolTip(tr("Map the port chosen beside it to the gateway as found"));

    auto* Fields = new QFormLayout;
    auto* TargetRow = new QHBoxLayout;
    TargetRow->addWidget(Target, 1);
    TargetRow->addWidget(ProbeButton);
    Fields->addRow(tr("&Host:port:"), TargetRow);
    auto* UseRow = new QHBoxLayout;
    UseRow->addWidget(UseFor);
    UseRow->addWidget(UseButton);
    UseRow->addStretch(1);
    auto* Close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so its click arrives as rejected.
    connect(Close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(About);
    Layout->addLayout(Fields);
    Layout->addWidget(Result);
    Layout->addLayout(UseRow);
    Layout->addWidget(Close);

    connect(ProbeButton, &QPushButton::clicked, this, &GatewayProbeDialog::StartProbe);
    connect(UseButton, &QPushButton::clicked, this, &GatewayProbeDialog::Use);
}

// Defined here, where GatewayProbe is a complete type; the header only declares it, and unique_ptr
// needs the whole type to delete it.
GatewayProbeDialog::~GatewayProbeDialog() = default;

void GatewayProbeDialog::StartProbe() {
    QString Problem;
    const std::optional<serial::NetworkDevice> Given =
        exchange::GatewayProbe::ParseTarget(Target->text(), &Problem);
    // Cleared before the target is judged, so that a mistyped one cannot leave the previous
    // finding ready for Use.
    Found.clear();
    UseButton->setEnabled(false);
    if (!Given) {
        Result->setText(Problem);
        return;
    }
    const modbus::AddressCheck Address = Form->Address();
    // A gateway serves one client: polling stops, and the form's connection is given up.
    if (Form->Polling()) {
        Form->StopPolling();
    }
    Form->CancelConnecting();
    Form->Exchange()->ReleaseConnection();
    Probe = std::make_unique<exchange::GatewayProbe>();
    // Connected before Start, so that no result can be missed.
    connect(Probe.get(), &exchange::GatewayProbe::Finished, this, &GatewayProbeDialog::Finished);
    ProbeButton->setEnabled(false);
    Result->setText(tr("Asking %1…").arg(Target->text().trimmed()));
    // An address that is not valid on the form falls back to 1.
    Probe->Start(*Given,
                 Address.Result == modbus::AddressCheck::Verdict::Valid ? Address.Address : 1);
}

void GatewayProbeDialog::Finished(const exchange::GatewayFinding& Finding) {
    ProbeButton->setEnabled(true);
    Result->setText(Finding.Words());
    Found = Finding.Url();
    UseButton->setEnabled(!Found.isEmpty());
    // The probe is still emitting the signal that called this, so it is deleted later, from the
    // event loop; release leaves Probe null, so nothing deletes it twice.
    Probe.release()->deleteLater();
}

void GatewayProbeDialog::Use() {
    if (!Found.isEmpty()) {
        Ports->Choose(UseFor->currentIndex() + 1, Found);
    }
}

}  // namespace ui

/*
 * Turns three fields, a gateway's kind, host and port, into one checked device name, and fills
 * them back in from such a name. Check builds the name as text and hands it to
 * serial::ParseNetworkDevice, so the parser decides what is valid; a blank host and a bare IPv6
 * address are dealt with here first. The fields themselves are the state: Device and Revalidate
 * read them afresh and store no result. A change to a field ends in Revalidate, which shows the
 * reason for a refusal and switches the OK button.
 */
#include "ui/network_device_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ui {

NetworkDeviceDialog::NetworkDeviceDialog(int Port, const QString& Current, QWidget* Parent)
    : QDialog(Parent) {
    setWindowTitle(tr("Com%1: network device").arg(Port));

    auto* About = new QLabel(
        tr("A serial device server (RS-485 to Ethernet) in its TCP server mode, passing the "
           "Modbus RTU frames unchanged, or a Modbus TCP gateway, which takes each request "
           "behind an MBAP header and the address as its unit id. The line speed is set on the "
           "gateway."),
        this);
    About->setWordWrap(true);

    KindField = new QComboBox(this);
    KindField->setObjectName(QStringLiteral("Kind"));
    // The item carries the enum value as its data, and the code looks items up by that data, so
    // the order of the list may change without touching Kind or the prefilling. The tests,
    // however, pick items by index.
    KindField->addItem(tr("RTU over TCP (a transparent serial server)"),
                       int(serial::GatewayKind::RtuOverTcp));
    KindField->addItem(tr("Modbus TCP (MBAP header, unit id = address)"),
                       int(serial::GatewayKind::ModbusTcp));
    KindField->addItem(tr("RFC 2217 (Telnet; the form's speed reaches the line)"),
                       int(serial::GatewayKind::Rfc2217));

    HostField = new QLineEdit(this);
    HostField->setObjectName(QStringLiteral("Host"));
    HostField->setPlaceholderText(tr("10.0.0.5 or gateway.example"));
    PortField = new QSpinBox(this);
    PortField->setObjectName(QStringLiteral("Port"));
    PortField->setRange(1, 65535);
    PortField->setValue(SuggestedPort);
    Problem = new QLabel(this);
    Problem->setObjectName(QStringLiteral("Problem"));
    Problem->setWordWrap(true);

    auto* Fields = new QFormLayout;
    Fields->addRow(tr("&Kind:"), KindField);
    Fields->addRow(tr("&Host:"), HostField);
    Fields->addRow(tr("&Port:"), PortField);

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(About);
    Layout->addLayout(Fields);
    Layout->addWidget(Problem);
    Layout->addWidget(Buttons);

    // Current may also be a serial path or empty: the parse then gives no device, and the fields
    // keep the first kind, no host and SuggestedPort.
    if (const serial::ParsedNetworkDevice Given = serial::ParseNetworkDevice(Current);
        Given.Device) {
        KindField->setCurrentIndex(KindField->findData(int(Given.Device->Kind)));
        HostField->setText(Given.Device->Host);
        PortField->setValue(Given.Device->Port);
    }
    // Connected after the prefilling, so that filling the fields runs none of these slots; the one
    // Revalidate at the end settles the starting state.
    connect(KindField, &QComboBox::currentIndexChanged, this, &NetworkDeviceDialog::KindChanged);
    // Qt runs the slots of one signal in the order they were connected, so a pasted name is split
    // before the Revalidate connected next reads the fields.
    connect(HostField, &QLineEdit::textChanged, this, &NetworkDeviceDialog::TakeWholeName);
    connect(HostField, &QLineEdit::textChanged, this, &NetworkDeviceDialog::Revalidate);
    connect(PortField, &QSpinBox::valueChanged, this, &NetworkDeviceDialog::Revalidate);
    Revalidate();
}

serial::ParsedNetworkDevice NetworkDeviceDialog::Check(const QString& Host, int Port,
                                                       serial::GatewayKind Kind) {
    QString Given = Host.trimmed();
    if (Given.isEmpty()) {
        return {std::nullopt, tr("Give the gateway's host name or address.")};
    }
    // An IPv6 address is typed as it is written anywhere else; the brackets belong to the name.
    if (!Given.startsWith(QLatin1Char('[')) && Given.contains(QLatin1Char(':')) &&
        serial::IsIPv6Address(Given)) {
        Given = QLatin1Char('[') + Given + QLatin1Char(']');
    }
    const QString Scheme = Kind == serial::GatewayKind::ModbusTcp ? QStringLiteral("modbus-tcp")
                           : Kind == serial::GatewayKind::Rfc2217 ? QStringLiteral("rfc2217")
                                                                  : QStringLiteral("tcp");
    return serial::ParseNetworkDevice(QStringLiteral("%1://%2:%3").arg(Scheme, Given).arg(Port));
}

serial::GatewayKind NetworkDeviceDialog::Kind() const {
    return serial::GatewayKind(KindField->currentData().toInt());
}

// The common ports go with the kind: a Modbus TCP gateway listens on 502, a device server's
// first serial port on 4001. A port the technician typed stays.
void NetworkDeviceDialog::KindChanged() {
    const bool ModbusTcp = Kind() == serial::GatewayKind::ModbusTcp;
    // The port's value alone decides: 4001 becomes 502 on the way to Modbus TCP, and 502 becomes
    // 4001 on the way to another kind, while 1502 matches neither and stays.
    if (ModbusTcp && PortField->value() == SuggestedPort) {
        PortField->setValue(serial::DefaultModbusTcpPort);
    } else if (!ModbusTcp && PortField->value() == serial::DefaultModbusTcpPort) {
        PortField->setValue(SuggestedPort);
    }
    // Needed even when the port stays as it was and sends no signal, since the kind alone changes
    // the scheme.
    Revalidate();
}

QString NetworkDeviceDialog::Device() const {
    const serial::ParsedNetworkDevice Checked =
        Check(HostField->text(), PortField->value(), Kind());
    return Checked.Device ? Checked.Device->Name() : QString();
}

// A whole name pasted into the host field (from a gateway's label, a colleague's mail) is split
// into the two fields.
void NetworkDeviceDialog::TakeWholeName(const QString& Text) {
    const serial::ParsedNetworkDevice Pasted = serial::ParseNetworkDevice(Text.trimmed());
    if (!Pasted.Device) {
        return;
    }
    // With both signals blocked, KindChanged cannot swap the port and Revalidate cannot run while
    // the host field still holds the whole name. The host is set last and unblocked, so its signal
    // checks the three new values together.
    const QSignalBlocker Quiet(PortField);
    const QSignalBlocker QuietKind(KindField);
    KindField->setCurrentIndex(KindField->findData(int(Pasted.Device->Kind)));
    PortField->setValue(Pasted.Device->Port);
    HostField->setText(Pasted.Device->Host);
}

void NetworkDeviceDialog::Revalidate() {
    const serial::ParsedNetworkDevice Checked =
        Check(HostField->text(), PortField->value(), Kind());
    Problem->setText(Checked.Error);
    // With OK disabled, Enter does not accept the dialog either, because QDialog clicks its
    // default button only while that is enabled.
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(Checked.Device.has_value());
}

}  // namespace ui

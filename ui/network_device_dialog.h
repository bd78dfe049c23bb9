#pragma once

// "Network device…": a port reached through a serial device server (an RS-485 to Ethernet
// gateway in its TCP server mode, or a Modbus TCP gateway). The technician gives the gateway's
// kind, host and port; the dialog gives back the device name, tcp://HOST:PORT or
// modbus-tcp://HOST:PORT, which the port map takes as it takes a device path.

#include <QDialog>
#include <QString>

#include "serial/network_device.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace ui {

class NetworkDeviceDialog : public QDialog {
    Q_OBJECT

public:
    // The data port of a device server's first serial port on the common ones, as a start.
    static constexpr int SuggestedPort = 4001;

    // `Current` is what the port opens now: a gateway's name fills the fields in.
    NetworkDeviceDialog(int Port, const QString& Current, QWidget* Parent = nullptr);

    // What the fields say, checked: a host name, an IPv4 address, or an IPv6 address with or
    // without its brackets, blanks around it ignored.
    static serial::ParsedNetworkDevice Check(
        const QString& Host, int Port, serial::GatewayKind Kind = serial::GatewayKind::RtuOverTcp);

    // The device name the fields make, or an empty text while they make none.
    QString Device() const;

    QComboBox* KindField = nullptr;
    QLineEdit* HostField = nullptr;
    QSpinBox* PortField = nullptr;
    QLabel* Problem = nullptr;  // why the fields make no device name
    QDialogButtonBox* Buttons = nullptr;

private:
    serial::GatewayKind Kind() const;
    void KindChanged();
    void TakeWholeName(const QString& Text);
    void Revalidate();
};

}  // namespace ui

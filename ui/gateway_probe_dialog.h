#pragma once

// Tools → Identify gateway…: which kind of network gateway answers at HOST:PORT
// (link/gateway_probe.h), asking the form's address; Use maps Com1 or Com2 to the device name
// found, as Port → Network device… would.

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace exchange {
class GatewayProbe;
struct GatewayFinding;
}  // namespace exchange

namespace ui {

class MainWindow;
class PortMenu;

class GatewayProbeDialog : public QDialog {
    Q_OBJECT

public:
    GatewayProbeDialog(MainWindow* Form, PortMenu* Ports, QWidget* Parent = nullptr);
    ~GatewayProbeDialog() override;

    QLineEdit* Target = nullptr;
    QPushButton* ProbeButton = nullptr;
    QLabel* Result = nullptr;
    QComboBox* UseFor = nullptr;
    QPushButton* UseButton = nullptr;

private:
    void StartProbe();
    void Finished(const exchange::GatewayFinding& Finding);
    void Use();

    MainWindow* Form;
    PortMenu* Ports;
    std::unique_ptr<exchange::GatewayProbe> Probe;
    QString Found;  // the device name found, for Use
};

}  // namespace ui

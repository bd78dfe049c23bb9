#pragma once

// Tools → Find device…: looks for a device on Com1 or Com2 whose address, speed or parity is not
// known, with what is being tried and the time left, and puts a device it found into the form
// when the form can poll it. Polling stops while it runs, and starts again when it closes.

#include <QDialog>
#include <QList>

#include <array>
#include <memory>

#include "link/identifier.h"
#include "link/scan_plan.h"
#include "link/scanner.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace serial {
class SerialPort;
}

namespace ui {

class MainWindow;

class ScanDialog : public QDialog {
    Q_OBJECT

public:
    explicit ScanDialog(MainWindow* Form, QWidget* Parent = nullptr);
    ~ScanDialog() override;

    // What the controls ask for now.
    exchange::ScanOptions Options() const;
    int PortNumber() const;
    const QList<exchange::ScanFinding>& Findings() const { return Results; }
    exchange::Scanner* Scanning() const { return Scan.get(); }

    void StartScan();
    void CancelScan();
    // Puts the selected device's port, speed and address into the form.
    void UseSelected();

    QComboBox* PortChoice;
    std::array<QCheckBox*, exchange::ScanSpeeds.size()> SpeedBoxes{};
    std::array<QCheckBox*, exchange::ScanParities.size()> ParityBoxes{};
    QSpinBox* FirstAddress;
    QSpinBox* LastAddress;
    QCheckBox* Patient;
    QCheckBox* StopAtFirst;
    QLabel* GatewayNote;
    QLabel* Estimate;
    QLabel* PollingNote;
    QProgressBar* Progress;
    QLabel* Trying;
    QTreeWidget* ResultList;
    QLabel* Note;
    QPushButton* StartButton;
    QPushButton* CancelButton;
    QPushButton* UseButton;
    QPushButton* CloseButton;

    void done(int Result) override;

private:
    void ShowEstimate();
    void ShowTrying(int Index, int Total, const exchange::ScanTry& Try, qint64 LeftMs);
    void AddFinding(const exchange::ScanFinding& Finding);
    void ShowFinished(const exchange::ScanSummary& Summary);
    void SelectionChanged();
    void SetRunning(bool Running);
    void StopThePolling();
    const exchange::ScanFinding* Selected() const;
    // The gateway of the chosen port sets its line itself (not an RFC 2217 server).
    bool LineSetByGateway() const;
    // After the scan, each device found is asked its name, one after another; the answer goes
    // into its row.
    void NameNextDevice();
    void Named(const exchange::DeviceIdentity& Told);

    MainWindow* Form;
    std::unique_ptr<serial::SerialPort> ScanPort;
    std::unique_ptr<exchange::Scanner> Scan;
    QList<exchange::ScanFinding> Results;
    std::unique_ptr<exchange::Identifier> Naming;  // on ScanPort; goes before it
    QList<int> ToName;                             // rows of Results not asked yet
    int Naming1 = -1;                              // the row asked now
    int ScannedPort = 1;
    bool WasPolling = false;
};

}  // namespace ui

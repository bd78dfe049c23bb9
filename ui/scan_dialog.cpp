/*
 * Turns the dialog's controls into scan options, runs a Scanner on a serial port of the dialog's
 * own, and carries a chosen finding into the main form. StartScan stops the form's polling and
 * gives up its connection before it builds ScanPort and then Scan, whose signals fill the progress
 * line and the result rows. After a scan that neither failed nor was cancelled, NameNextDevice and
 * Named take turns until the queue of devices is empty. Scan and Naming both work on ScanPort and
 * must go before it. Closing in whatever way ends in done(), which frees the port and resumes
 * polling.
 */
#include "ui/scan_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "link/exchange_outcome.h"
#include "link/poller.h"
#include "modbus/slave_address.h"
#include "serial/network_device.h"
#include "serial/serial_port.h"
#include "ui/main_window.h"
#include "ui/scan_choices.h"

namespace ui {
namespace {

// Column 0 of each row holds under this role the finding's index in Results. Selected and Named
// find their way between row and finding by it, not by the row's place.
constexpr int FindingRole = Qt::UserRole;

// Falls back to 1 when the form's address does not pass its own check, so the options carry a
// usable number while the form's text is half typed.
int FormAddress(const MainWindow* Form) {
    const modbus::AddressCheck Check = Form->Address();
    return Check.Result == modbus::AddressCheck::Verdict::Valid ? Check.Address : 1;
}

}  // namespace

// The order matters: controls are made with their defaults, then connected, then given the kept
// choices. ShowEstimate reads nearly all of them through Options, so no signal may reach it before
// they exist.
ScanDialog::ScanDialog(MainWindow* OperatorForm, QWidget* Parent)
    : QDialog(Parent), Form(OperatorForm) {
    setObjectName(QStringLiteral("ScanDialog"));
    setWindowTitle(tr("Find device"));
    // Polling would take the port back from under the scan.
    setModal(true);

    PortChoice = new QComboBox(this);
    for (const int Port : {1, 2}) {
        // The port number travels as the item's data, so PortNumber does not depend on the index:
        // index 0 gives 1, index 1 gives 2.
        PortChoice->addItem(tr("Com%1 (%2)").arg(Port).arg(Form->Ports().Device(Port)), Port);
    }
    PortChoice->setCurrentIndex(Form->PortNumber() == 1 ? 0 : 1);

    auto* Speeds = new QHBoxLayout;
    for (std::size_t At = 0; At < exchange::ScanSpeeds.size(); ++At) {
        SpeedBoxes[At] = new QCheckBox(QString::number(exchange::ScanSpeeds[At]), this);
        SpeedBoxes[At]->setChecked(true);
        Speeds->addWidget(SpeedBoxes[At]);
    }
    Speeds->addStretch(1);
    auto* Parities = new QHBoxLayout;
    // The texts are matched to ScanParities by position, so a parity added or moved there needs
    // the same change here.
    const QString ParityTexts[] = {tr("none (8N1)"), tr("even (8E1)"), tr("odd (8O1)")};
    for (std::size_t At = 0; At < exchange::ScanParities.size(); ++At) {
        ParityBoxes[At] = new QCheckBox(ParityTexts[At], this);
        ParityBoxes[At]->setChecked(true);
        Parities->addWidget(ParityBoxes[At]);
    }
    Parities->addStretch(1);
    auto* Addresses = new QHBoxLayout;
    FirstAddress = new QSpinBox(this);
    LastAddress = new QSpinBox(this);
    for (QSpinBox* Box : {FirstAddress, LastAddress}) {
        // The qualified name is the constant; a bare LastAddress inside this class is the spin
        // box.
        Box->setRange(1, exchange::LastAddress);
    }
    FirstAddress->setValue(1);
    LastAddress->setValue(exchange::LastAddress);
    Addresses->addWidget(FirstAddress);
    Addresses->addWidget(new QLabel(tr("to"), this));
    Addresses->addWidget(LastAddress);
    Addresses->addStretch(1);
    Patient = new QCheckBox(tr("Patient: give each device 500 ms to answer, not 100 ms"), this);
    StopAtFirst = new QCheckBox(tr("Stop at the first device"), this);
    StopAtFirst->setChecked(true);
    GatewayNote = new QLabel(tr("A network gateway sets the line's speed and parity itself: "
                                "only the addresses are tried."),
                             this);
    GatewayNote->setWordWrap(true);

    auto* Choices = new QFormLayout;
    Choices->addRow(tr("Port:"), PortChoice);
    Choices->addRow(tr("Speeds:"), Speeds);
    Choices->addRow(tr("Parity:"), Parities);
    Choices->addRow(tr("Addresses:"), Addresses);
    Choices->addRow(QString(), Patient);
    Choices->addRow(QString(), StopAtFirst);
    Choices->addRow(QString(), GatewayNote);

    Estimate = new QLabel(this);
    PollingNote = new QLabel(tr("Polling is stopped while the scan runs; it starts again when "
                                "this window closes."),
                             this);
    PollingNote->setWordWrap(true);
    PollingNote->hide();
    Progress = new QProgressBar(this);
    // A range of 0 to 0 would make Qt show a moving busy bar; 0 to 1 at value 0 shows an empty one
    // until StartScan sets the real length.
    Progress->setRange(0, 1);
    Progress->setValue(0);
    Trying = new QLabel(this);
    Trying->setWordWrap(true);
    ResultList = new QTreeWidget(this);
    ResultList->setRootIsDecorated(false);
    ResultList->setHeaderLabels(
        {tr("Address"), tr("Speed"), tr("Parity"), tr("Response"), tr("What it said")});
    ResultList->header()->setStretchLastSection(true);
    for (int Column = 0; Column < 4; ++Column) {
        ResultList->header()->setSectionResizeMode(Column, QHeaderView::ResizeToContents);
    }
    Note = new QLabel(this);
    Note->setWordWrap(true);

    StartButton = new QPushButton(tr("Start"), this);
    CancelButton = new QPushButton(tr("Cancel"), this);
    UseButton = new QPushButton(tr("Use"), this);
    CloseButton = new QPushButton(tr("Close"), this);
    UseButton->setToolTip(tr("Put the port, the speed and the address into the form"));
    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(StartButton);
    Buttons->addWidget(CancelButton);
    Buttons->addStretch(1);
    Buttons->addWidget(UseButton);
    Buttons->addWidget(CloseButton);

    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Choices);
    Layout->addWidget(Estimate);
    Layout->addWidget(PollingNote);
    Layout->addWidget(Progress);
    Layout->addWidget(Trying);
    Layout->addWidget(ResultList, 1);
    Layout->addWidget(Note);
    Layout->addLayout(Buttons);

    // A screen reader names a control by its own name, not by the caption beside it in the form.
    FirstAddress->setAccessibleName(tr("First address"));
    LastAddress->setAccessibleName(tr("Last address"));
    Progress->setAccessibleName(tr("Search progress"));
    ResultList->setAccessibleName(tr("Devices found"));

    connect(StartButton, &QPushButton::clicked, this, &ScanDialog::StartScan);
    connect(CancelButton, &QPushButton::clicked, this, &ScanDialog::CancelScan);
    connect(UseButton, &QPushButton::clicked, this, &ScanDialog::UseSelected);
    connect(CloseButton, &QPushButton::clicked, this, &ScanDialog::reject);
    connect(ResultList, &QTreeWidget::itemSelectionChanged, this, &ScanDialog::SelectionChanged);
    // The toggled signal also comes when code changes a box, so the estimate follows
    // RestoreChoices as well as the mouse.
    for (QCheckBox* Box : SpeedBoxes) {
        connect(Box, &QCheckBox::toggled, this, &ScanDialog::ShowEstimate);
    }
    for (QCheckBox* Box : ParityBoxes) {
        connect(Box, &QCheckBox::toggled, this, &ScanDialog::ShowEstimate);
    }
    connect(FirstAddress, &QSpinBox::valueChanged, this, &ScanDialog::ShowEstimate);
    connect(LastAddress, &QSpinBox::valueChanged, this, &ScanDialog::ShowEstimate);
    connect(Patient, &QCheckBox::toggled, this, &ScanDialog::ShowEstimate);
    // The new port may be a gateway, which changes which boxes are enabled. ShowEstimate comes
    // second because SetRunning enables Start without looking at the plan.
    connect(PortChoice, &QComboBox::currentIndexChanged, this, [this] {
        SetRunning(Scan && Scan->Running());
        ShowEstimate();
    });
    RestoreChoices(this);
    // QDialog emits finished for Use, Close and Escape alike, so the choices are kept however the
    // dialog ends, and whether or not a scan was run.
    connect(this, &QDialog::finished, this, [this] { KeepChoices(*this); });
    SetRunning(false);
    // SetRunning leaves this button alone; from here on SelectionChanged decides it.
    UseButton->setEnabled(false);
    ShowEstimate();
}

// Matters for a dialog destroyed without passing through done(); after done() both pointers are
// already null and the resets do nothing.
ScanDialog::~ScanDialog() {
    Naming.reset();
    Scan.reset();  // before the port it drives
}

// Reads the controls afresh on each call and keeps nothing. The lists are cleared first so that
// they hold ticked values alone: with 9600 and 38400 ticked, Bauds is exactly those two, in the
// order of ScanSpeeds.
exchange::ScanOptions ScanDialog::Options() const {
    exchange::ScanOptions Chosen;
    Chosen.Bauds.clear();
    for (std::size_t At = 0; At < SpeedBoxes.size(); ++At) {
        if (SpeedBoxes[At]->isChecked()) {
            Chosen.Bauds.append(exchange::ScanSpeeds[At]);
        }
    }
    Chosen.Parities.clear();
    for (std::size_t At = 0; At < ParityBoxes.size(); ++At) {
        if (ParityBoxes[At]->isChecked()) {
            Chosen.Parities.append(exchange::ScanParities[At]);
        }
    }
    Chosen.FirstAddress = FirstAddress->value();
    Chosen.LastAddress = LastAddress->value();
    Chosen.FormAddress = FormAddress(Form);
    Chosen.FormBaud = Form->Baud();
    Chosen.Patient = Patient->isChecked();
    Chosen.StopAtFirst = StopAtFirst->isChecked();
    // For a gateway the ticked speeds and parities are still listed above; this flag is what tells
    // the plan to go through the addresses alone.
    Chosen.AddressesOnly = LineSetByGateway();
    return Chosen;
}

// Judged from the device text mapped to the port chosen in the dialog, which may differ from the
// form's port.
bool ScanDialog::LineSetByGateway() const {
    return serial::GatewaySetsTheLine(Form->Ports().Device(PortNumber()));
}

int ScanDialog::PortNumber() const {
    return PortChoice->currentData().toInt();
}

// Builds the same plan that StartScan checks, so the number shown is the number of tries that
// would be made. Start stays disabled while the plan is empty or a scan runs.
void ScanDialog::ShowEstimate() {
    const exchange::ScanOptions Chosen = Options();
    const std::vector<exchange::ScanTry> Plan = exchange::PlanScan(Chosen);
    const qint64 Ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                          exchange::PlannedDuration(Plan, Chosen.Patient))
                          .count();
    Estimate->setText(Plan.empty() ? tr("Nothing to try: choose a speed, a parity and addresses.")
                                   : tr("%1; with nothing there, %2")
                                         .arg(exchange::TriesWords(qint64(Plan.size())),
                                              exchange::DurationWords(Ms)));
    StartButton->setEnabled(!Plan.empty() && !(Scan && Scan->Running()));
}

// WasPolling is set but never cleared here: a second scan in the same dialog finds polling already
// stopped, and must not forget that done() has to start it again.
void ScanDialog::StopThePolling() {
    if (Form->Polling()) {
        Form->StopPolling();
        WasPolling = true;
        PollingNote->show();
    }
}

// Both early returns come before polling is touched, so a refused start leaves the form working as
// it was.
void ScanDialog::StartScan() {
    if (Scan && Scan->Running()) {
        return;
    }
    const exchange::ScanOptions Chosen = Options();
    if (exchange::PlanScan(Chosen).empty()) {
        return;
    }
    StopThePolling();
    // The scan opens the port itself, with settings of its own; an exchange in flight is cut
    // short by the form's own exchange, not left to be taken for the device's silence, and a
    // gateway serves one client, so the form's connection to it is given up.
    Form->Exchange()->ReleaseConnection();

    // Remembered because the port box can be changed again once the scan ends, while naming and
    // Use still need the port the findings came from.
    ScannedPort = PortNumber();
    // Start is enabled while names are still being asked, so an Identifier may be at work on the
    // old port. It and the old Scanner must go before the assignment below destroys that port.
    Naming.reset();
    ToName.clear();
    Scan.reset();
    ScanPort = std::make_unique<serial::SerialPort>();
    const serial::PortMap& Map = Form->Ports();
    // The scan's own port has its own map, so the form's entry is carried over: a played line as
    // the object itself, anything else by its device text.
    if (serial::Line* Played = Map.PlayedLine(ScannedPort)) {
        ScanPort->Ports().Map(ScannedPort, *Played);
    } else {
        ScanPort->Ports().Map(ScannedPort, Map.Device(ScannedPort));
    }
    ScanPort->SetCommPort(ScannedPort);
    // The dialog and the window go on answering while a gateway is reached.
    ScanPort->SetConnectInBackground(true);
    connect(ScanPort.get(), &serial::SerialPort::ConnectStarted, Trying, &QLabel::setText);
    Scan = std::make_unique<exchange::Scanner>(*ScanPort);
    connect(Scan.get(), &exchange::Scanner::Trying, this, &ScanDialog::ShowTrying);
    connect(Scan.get(), &exchange::Scanner::Found, this, &ScanDialog::AddFinding);
    connect(Scan.get(), &exchange::Scanner::Finished, this, &ScanDialog::ShowFinished);

    // Rows carry indexes into Results, so the two are emptied together; a row left over would
    // point to another scan's finding.
    Results.clear();
    ResultList->clear();
    Note->clear();
    // On failure the reason stands where the progress text would, and the controls are freed for
    // another attempt. Polling stays stopped until the dialog closes.
    if (!Scan->Start(Chosen)) {
        Trying->setText(ScanPort->OpenFailureText());
        SetRunning(false);
        return;
    }
    Progress->setRange(0, static_cast<int>(Scan->Plan().size()));
    Progress->setValue(0);
    SetRunning(true);
}

// Only asks the scanner to stop. The buttons change back in ShowFinished, when the scanner reports
// its end.
void ScanDialog::CancelScan() {
    if (Scan && Scan->Running()) {
        Scan->Cancel();
    }
}

// Start is enabled here for any idle state, even with an empty plan; a caller that cannot vouch
// for the plan must call ShowEstimate afterwards.
void ScanDialog::SetRunning(bool Running) {
    StartButton->setEnabled(!Running);
    CancelButton->setEnabled(Running);
    for (QWidget* Control :
         std::initializer_list<QWidget*>{PortChoice, FirstAddress, LastAddress, Patient}) {
        Control->setEnabled(!Running);
    }
    StopAtFirst->setEnabled(!Running);
    // A gateway's speed and parity are its own: the boxes would promise tries that never reach
    // the line.
    const bool Network = LineSetByGateway();
    GatewayNote->setVisible(Network);
    for (QCheckBox* Box : SpeedBoxes) {
        Box->setEnabled(!Running && !Network);
    }
    for (QCheckBox* Box : ParityBoxes) {
        Box->setEnabled(!Running && !Network);
    }
}

// Index counts from 0, so the bar shows tries already behind and the text the one under way: Index
// 0 of 741 leaves the bar at 0 and reads "1 of 741".
void ScanDialog::ShowTrying(int Index, int Total, const exchange::ScanTry& Try, qint64 LeftMs) {
    Progress->setValue(Index);
    Trying->setText(tr("Trying address %1 at %2 (%3 of %4); at most %5 left")
                        .arg(Try.Address)
                        .arg(exchange::SettingName(Try.Baud, Try.Parity))
                        .arg(Index + 1)
                        .arg(Total)
                        .arg(exchange::DurationWords(LeftMs)));
}

void ScanDialog::AddFinding(const exchange::ScanFinding& Finding) {
    Results.append(Finding);
    auto* Row = new QTreeWidgetItem(ResultList);
    Row->setText(0, Finding.IsDevice() ? QString::number(Finding.Address) : QStringLiteral("—"));
    Row->setText(1, QString::number(Finding.Try.Baud));
    Row->setText(2, exchange::ParityName(Finding.Try.Parity));
    Row->setText(3, Finding.IsDevice()
                        ? tr("%1 ms").arg(exchange::FormatMilliseconds(Finding.ResponseMs))
                        : QString());
    QString Words = exchange::FindingWords(Finding);
    if (const QString FormSays = exchange::FormNote(Finding); !FormSays.isEmpty()) {
        Words += QStringLiteral(" — ") + FormSays;
    }
    Row->setText(4, Words);
    Row->setToolTip(4, Words);
    // The index must be stored before the row can be selected below, since selecting it runs
    // SelectionChanged, which reads it back at once.
    Row->setData(0, FindingRole, static_cast<int>(Results.size() - 1));
    // Selects the first finding the form can poll, so Use is ready without a click; a selection
    // that already exists is left alone.
    if (ResultList->selectedItems().isEmpty() && Finding.FormCanPoll()) {
        ResultList->setCurrentItem(Row);
    }
}

void ScanDialog::ShowFinished(const exchange::ScanSummary& Summary) {
    SetRunning(false);
    if (Summary.Failure.isEmpty() && !Summary.Cancelled) {
        // Replies alone are queued for naming, by index in Results. With a reply at 0, something
        // else at 1 and a reply at 2, ToName becomes 0, 2.
        for (qsizetype At = 0; At < Results.size(); ++At) {
            if (Results[At].What == exchange::ScanFinding::Kind::Reply) {
                ToName << int(At);
            }
        }
        // From the event loop: the scan is still telling of its end.
        QMetaObject::invokeMethod(this, &ScanDialog::NameNextDevice, Qt::QueuedConnection);
    }
    // SetRunning has just enabled Start outright; this puts it back under the rule of the plan and
    // the scan's state.
    ShowEstimate();
    Progress->setValue(Summary.TriesMade);
    const QString Found = tr("%n found", nullptr, Summary.DevicesFound);
    if (!Summary.Failure.isEmpty()) {
        // The two texts go in with one arg call, so a percent sign followed by a digit in the
        // failure text is not taken for a place to fill.
        Trying->setText(tr("Stopped after %1 of %2: %3")
                            .arg(Summary.TriesMade)
                            .arg(exchange::TriesWords(Summary.TriesPlanned), Summary.Failure));
    } else if (Summary.Cancelled) {
        Trying->setText(tr("Cancelled after %1 of %2; %3. The port is released.")
                            .arg(Summary.TriesMade)
                            .arg(exchange::TriesWords(Summary.TriesPlanned), Found));
    } else {
        Trying->setText(tr("Done: %1 in %2 (at least %3: the wire time and the wait for "
                           "each); %4.")
                            .arg(exchange::TriesWords(Summary.TriesMade),
                                 exchange::DurationWords(Summary.ElapsedMs),
                                 exchange::DurationWords(Summary.FloorMs), Found));
    }
}

// Asks one device and returns; Named queues the next call, so the port has one question at a time.
// A queued call can arrive after a new scan has started or the dialog has closed, and the checks
// then end the chain.
void ScanDialog::NameNextDevice() {
    if (ToName.isEmpty() || (Scan && Scan->Running()) || !ScanPort) {
        return;
    }
    Naming1 = ToName.takeFirst();
    const exchange::ScanFinding& Finding = Results[Naming1];
    Naming = std::make_unique<exchange::Identifier>(*ScanPort);
    connect(Naming.get(), &exchange::Identifier::Finished, this, &ScanDialog::Named);
    // The device is asked at the speed and parity at which it answered the scan.
    Naming->Start(ScannedPort, exchange::LineSettingsOf(Finding.Try), Finding.Address);
}

// Looks for the row whose stored index is Naming1 and adds the name to what the row already says;
// a device that gives none gets a phrase instead, and the chain goes on.
void ScanDialog::Named(const exchange::DeviceIdentity& Told) {
    for (int Row = 0; Row < ResultList->topLevelItemCount(); ++Row) {
        QTreeWidgetItem* Item = ResultList->topLevelItem(Row);
        if (Item->data(0, FindingRole).toInt() == Naming1) {
            const QString Name = Told.What == exchange::DeviceIdentity::Kind::Named
                                     ? Told.Words()
                                     : tr("does not tell its name");
            Item->setText(4, Item->text(4) + QStringLiteral(" — ") + Name);
            Item->setToolTip(4, Item->text(4));
        }
    }
    // This runs inside the Identifier's own signal, so deleting it now would destroy the sender in
    // mid-call. release() also leaves Naming null, so the next assignment does not delete it a
    // second time.
    Naming.release()->deleteLater();
    QMetaObject::invokeMethod(this, &ScanDialog::NameNextDevice, Qt::QueuedConnection);
}

// The pointer leads into Results and is good only until that list changes. Null means no selection
// or an index outside the list.
const exchange::ScanFinding* ScanDialog::Selected() const {
    const QList<QTreeWidgetItem*> Rows = ResultList->selectedItems();
    if (Rows.isEmpty()) {
        return nullptr;
    }
    const int At = Rows.front()->data(0, FindingRole).toInt();
    return At >= 0 && At < Results.size() ? &Results[At] : nullptr;
}

// A finding the form cannot poll still shows its note, which tells the reason, while Use stays
// disabled.
void ScanDialog::SelectionChanged() {
    const exchange::ScanFinding* Finding = Selected();
    UseButton->setEnabled(Finding != nullptr && Finding->FormCanPoll());
    Note->setText(Finding != nullptr ? exchange::FormNote(*Finding) : QString());
}

// The button's condition is checked again because this method is public and can be called without
// the button.
void ScanDialog::UseSelected() {
    const exchange::ScanFinding* Finding = Selected();
    if (Finding == nullptr || !Finding->FormCanPoll()) {
        return;
    }
    // A copy, so the values put into the form do not hang on Results staying unchanged during the
    // calls below.
    const exchange::ScanFinding Chosen = *Finding;
    Naming.reset();
    ToName.clear();
    Scan.reset();  // the port released now, for the form
    Form->SetPortNumber(ScannedPort);
    Form->SetBaud(Chosen.Try.Baud);
    Form->SetAddress(Chosen.Address);
    Form->StartAfresh();  // also when the form held these already: the scan used the line
    // Ends in done(), which resumes polling if the scan stopped it, by then with the new port,
    // speed and address.
    accept();
}

// Accept, reject and closing the window come through here. The port is freed before StartPolling,
// because the form may need the same device.
void ScanDialog::done(int Result) {
    Naming.reset();  // before the port it asks on
    ToName.clear();
    Scan.reset();
    ScanPort.reset();
    if (WasPolling && !Form->Polling()) {
        WasPolling = false;
        Form->StartPolling();
    }
    // Comes last: it emits finished, on which KeepChoices reads the boxes.
    QDialog::done(Result);
}

}  // namespace ui

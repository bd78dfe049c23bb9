#include "ui/port_menu.h"

#include <QActionGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "link/poller.h"
#include "serial/network_device.h"
#include "serial/port_map.h"
#include "serial/serial_port.h"
#include "ui/main_window.h"
#include "ui/network_device_dialog.h"
#include "ui/port_choice.h"

#include <algorithm>
#include <array>

namespace ui {
namespace {

QString ForMenu(QString Text) {
    return Text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// What to map for a listed port: its by-id link where it has one, which stays the same when the
// adapter is plugged in elsewhere while the program runs.
QString NameToMap(const serial::PortEntry& Entry) {
    return Entry.ByIdLink.isEmpty() ? Entry.Record.SystemLocation : Entry.ByIdLink;
}

QString Resolved(const QString& Name) {
    return QFileInfo(Name).canonicalFilePath();
}

}  // namespace

// One line, drawn shortened where the menu bar has less room than it needs; a label laid out
// anew for each text would ask the whole menu bar for a new layout.
class MappingWidget : public QWidget {
public:
    explicit MappingWidget(QWidget* Parent) : QWidget(Parent) {
        setObjectName(QStringLiteral("PortMapping"));
    }

    void SetParts(const QString& First, const QString& Second) {
        Parts = {First, Second};
        setToolTip(First + QLatin1Char('\n') + Second);
        updateGeometry();
        update();
    }
    void SetMaximum(int Width) {
        Maximum = Width;
        updateGeometry();
    }
    // What is drawn: both parts, the longer shortened in the middle first when the whole does
    // not fit.
    QString Shown() const {
        const QString Whole = Parts[0] + Separator + Parts[1];
        const QFontMetrics Metrics = fontMetrics();
        const int Room = std::min(width() > 0 ? width() : Maximum, Maximum) - 2 * Margin;
        if (Metrics.horizontalAdvance(Whole) <= Room) {
            return Whole;
        }
        const int Both = std::max(0, Room - Metrics.horizontalAdvance(Separator));
        const int First = Metrics.horizontalAdvance(Parts[0]);
        const int Second = Metrics.horizontalAdvance(Parts[1]);
        int ForFirst = Both / 2;
        if (Second < Both / 2) {
            ForFirst = Both - Second;
        } else if (First < Both / 2) {
            ForFirst = First;
        }
        return Metrics.elidedText(Parts[0], Qt::ElideMiddle, ForFirst) + Separator +
               Metrics.elidedText(Parts[1], Qt::ElideMiddle, Both - ForFirst);
    }

    QSize sizeHint() const override {
        const QString Whole = Parts[0] + Separator + Parts[1];
        const int Wanted = fontMetrics().horizontalAdvance(Whole) + 2 * Margin;
        return {std::min(Wanted, Maximum), fontMetrics().height()};
    }
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter Painter(this);
        Painter.setPen(palette().color(QPalette::WindowText));
        Painter.drawText(rect().adjusted(Margin, 0, -Margin, 0), Qt::AlignRight | Qt::AlignVCenter,
                         Shown());
    }

private:
    static constexpr int Margin = 6;
    const QString Separator = QStringLiteral(" · ");
    std::array<QString, 2> Parts;
    int Maximum = 1 << 20;
};

bool AskInMessageBox(QWidget* Parent, const QString& Title, const QString& Text) {
    QMessageBox Box(QMessageBox::Question, Title, Text, QMessageBox::Yes | QMessageBox::No, Parent);
    Box.setDefaultButton(QMessageBox::Yes);
    return Box.exec() == QMessageBox::Yes;
}

QString AskForDeviceInDialog(QWidget* Parent, int Port, const QString& Current) {
    QDialog Dialog(Parent);
    Dialog.setWindowTitle(PortMenu::tr("Device for Com%1").arg(Port));
    auto* Layout = new QVBoxLayout(&Dialog);
    auto* Explanation =
        new QLabel(PortMenu::tr("Any serial device: /dev/ttyUSB0, a link under "
                                "/dev/serial/by-id/, a pseudo-terminal such as /dev/pts/3."),
                   &Dialog);
    Explanation->setWordWrap(true);
    Layout->addWidget(Explanation);
    auto* Row = new QHBoxLayout;
    auto* Path = new QLineEdit(Current, &Dialog);
    Path->setObjectName(QStringLiteral("DevicePath"));
    Path->setAccessibleName(PortMenu::tr("Device path"));
    Path->setMinimumWidth(Dialog.fontMetrics().horizontalAdvance(QLatin1Char('x')) * 48);
    auto* Browse = new QPushButton(PortMenu::tr("Browse…"), &Dialog);
    Row->addWidget(Path, 1);
    Row->addWidget(Browse);
    Layout->addLayout(Row);
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &Dialog);
    Layout->addWidget(Buttons);
    QObject::connect(Buttons, &QDialogButtonBox::accepted, &Dialog, &QDialog::accept);
    QObject::connect(Buttons, &QDialogButtonBox::rejected, &Dialog, &QDialog::reject);
    QObject::connect(Browse, &QPushButton::clicked, &Dialog, [&Dialog, Path] {
        // Device nodes are "system" files, which a file dialog leaves out unless asked; a link is
        // kept as the link, not as what it leads to today.
        QFileDialog Files(&Dialog, PortMenu::tr("Serial device"));
        Files.setOption(QFileDialog::DontUseNativeDialog);
        Files.setOption(QFileDialog::DontResolveSymlinks);
        Files.setFileMode(QFileDialog::ExistingFile);
        Files.setFilter(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::AllDirs);
        const QFileInfo Now(Path->text());
        Files.setDirectory(Now.absoluteDir().exists() ? Now.absolutePath()
                                                      : QStringLiteral("/dev"));
        if (Files.exec() == QDialog::Accepted && !Files.selectedFiles().isEmpty()) {
            Path->setText(Files.selectedFiles().front());
        }
    });
    if (Dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return Path->text().trimmed();
}

QString AskForNetworkDeviceInDialog(QWidget* Parent, int Port, const QString& Current) {
    NetworkDeviceDialog Dialog(Port, Current, Parent);
    return Dialog.exec() == QDialog::Accepted ? Dialog.Device() : QString();
}

PortMenu::PortMenu(QWidget* ShellWindow, MainWindow* OperatorForm)
    : QObject(ShellWindow),
      Window(ShellWindow),
      Form(OperatorForm),
      Top(new QMenu(tr("&Port"), ShellWindow)),
      Com1Menu(Top->addMenu(QString())),
      Com2Menu(Top->addMenu(QString())),
      Refusal(new QLabel(ShellWindow)),
      Mapping(new MappingWidget(ShellWindow)) {
    Top->setObjectName(QStringLiteral("PortMenu"));
    for (QMenu* Submenu : {Com1Menu, Com2Menu}) {
        Submenu->setToolTipsVisible(true);
    }
    // Read anew each time, so that an adapter plugged in a moment ago is there.
    connect(Top, &QMenu::aboutToShow, this, &PortMenu::Refresh);
    Refusal->setObjectName(QStringLiteral("PortRefusal"));
    Refusal->setWordWrap(true);
    // Two lines at most, as the status line has: the form above keeps its size.
    Refusal->setMaximumHeight(2 * Refusal->fontMetrics().height());
    Refusal->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The remedy is a command to copy.
    Refusal->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Refusal->hide();
    // Reading the machine's ports takes longer than building the window (udev walks every tty,
    // some 15 ms on a laptop's seventy): the lists are read once the form has first been painted,
    // and anew each time the menu opens.
    Form->installEventFilter(this);
    ShowEntries();
}

bool PortMenu::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == Form && Event->type() == QEvent::Paint) {
        Form->removeEventFilter(this);
        // After the paint, so that the window is on the screen before the ports are read.
        QTimer::singleShot(0, this, &PortMenu::SettleOnceShown);
    }
    return QObject::eventFilter(Watched, Event);
}

void PortMenu::SettleOnceShown() {
    Painted = true;
    Refresh();
    if (OfferWhenShown) {
        OfferWhenShown = false;
        OfferAmongEntries();
    }
}

void PortMenu::ShowRefusalsInsteadOf(QWidget* StatusLine) {
    Hidden = StatusLine;
    connect(Form->Exchange()->Port(), &serial::SerialPort::Opened, this, &PortMenu::HideRefusal);
    // The refusal was the old port's: another port, speed or address starts without it.
    connect(Form, &MainWindow::StartedAfresh, this, &PortMenu::HideRefusal);
}

void PortMenu::HideRefusal() {
    if (Refusal->isVisibleTo(Window)) {
        Refusal->hide();
        if (Hidden != nullptr) {
            Hidden->show();
        }
    }
}

void PortMenu::ShowRefusal(const QString& Text) {
    Refusal->setText(Text);
    Refusal->setToolTip(Text);  // a long device name may leave no room for all of it
    if (Hidden != nullptr) {
        Hidden->hide();
    }
    Refusal->show();
}

void PortMenu::Restore(bool Com1Given, bool Com2Given) {
    bool Read = false;
    for (const int Port : {1, 2}) {
        if ((Port == 1 && Com1Given) || (Port == 2 && Com2Given)) {
            continue;
        }
        if (const std::optional<KeptPort> Kept = LoadKeptPort(Port)) {
            // A link or a path stands for itself; only an adapter kept by its serial number
            // needs the machine's list to be found again.
            std::optional<QString> Name = serial::NameForKept({}, Kept->Identity);
            if (!Name && !Read) {
                Entries = Ports();
                Read = true;
            }
            if (!Name) {
                Name = serial::NameForKept(Entries, Kept->Identity);
            }
            const QString Device = Name.value_or(Kept->Device);
            if (!Device.isEmpty()) {
                Form->Ports().Map(Port, Device);
            }
        }
    }
    OfferWhenShown = !Com1Given && !LoadKeptPort(1);
    if (Painted) {
        QTimer::singleShot(0, this, &PortMenu::SettleOnceShown);
    }
    ShowMapping();
}

void PortMenu::OfferAdapter() {
    Entries = Ports();
    OfferAmongEntries();
}

void PortMenu::OfferAmongEntries() {
    if (LoadKeptPort(1)) {
        return;  // chosen meanwhile
    }
    const std::optional<serial::PortEntry> Offer =
        serial::AdapterToOffer(Entries, serial::PortMap::DefaultDevice(1));
    if (!Offer) {
        return;
    }
    const QString Name = NameToMap(*Offer);
    const QString Identity = serial::KeptIdentity(&*Offer, Name);
    if (OfferDeclined(Identity)) {
        return;
    }
    const QString Question =
        tr("Com1 opens %1, which this machine does not have or which has no hardware behind it. "
           "One USB serial adapter is plugged in: %2.\n\nMake it Com1? The choice is kept for "
           "the next start; the Port menu changes it.")
            .arg(serial::PortMap::DefaultDevice(1), serial::ShortName(*Offer));
    if (Ask(Window, QStringLiteral("Ardelvane"), Question)) {
        Choose(1, Name);
    } else {
        DeclineOffer(Identity);
    }
}

void PortMenu::Choose(int Port, const QString& Name) {
    Form->Ports().Map(Port, Name);
    const serial::PortEntry* Entry = serial::EntryFor(Entries, Name, Resolved(Name));
    KeepPort(Port, {serial::KeptIdentity(Entry, Name), Name});
    if (Port == Form->PortNumber()) {
        Form->StartAfresh();  // the port in use is another device now
    }
    // The lists are rebuilt when the menu opens next: this may run from one of their actions.
    ShowMapping();
}

void PortMenu::ChooseOther(int Port, const DeviceAsker& Asker) {
    const QString Name = Asker(Window, Port, Form->Ports().Device(Port));
    if (!Name.isEmpty()) {
        Choose(Port, Name);
    }
}

void PortMenu::Refresh() {
    Entries = Ports();
    ShowEntries();
}

void PortMenu::ShowEntries() {
    Rebuild(1);
    Rebuild(2);
    ShowMapping();
}

const serial::PortEntry* PortMenu::MappedEntry(int Port) const {
    const serial::PortMap& Map = Form->Ports();
    if (Map.PlayedLine(Port) != nullptr) {
        return nullptr;
    }
    const QString Name = Map.Device(Port);
    return serial::EntryFor(Entries, Name, Resolved(Name));
}

QString PortMenu::Described(int Port) const {
    if (const serial::PortEntry* Entry = MappedEntry(Port)) {
        return serial::ShortName(*Entry);
    }
    return Form->Ports().Device(Port);
}

QString PortMenu::Title(int Port) const {
    return tr("Com%1: %2").arg(Port).arg(Described(Port));
}

void PortMenu::Rebuild(int Port) {
    QMenu* List = Submenu(Port);
    qDeleteAll(List->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
    List->clear();
    List->setTitle(ForMenu(tr("Com%1 is %2").arg(Port).arg(Described(Port))));
    auto* Group = new QActionGroup(List);
    const serial::PortEntry* Current = MappedEntry(Port);
    for (const serial::PortEntry& Entry : Entries) {
        QAction* Choice = List->addAction(serial::MenuText(Entry));
        Choice->setCheckable(true);
        Choice->setChecked(&Entry == Current);
        Choice->setActionGroup(Group);
        Choice->setToolTip(Entry.ByIdLink.isEmpty() ? Entry.Record.SystemLocation : Entry.ByIdLink);
        const QString Name = NameToMap(Entry);
        connect(Choice, &QAction::triggered, this, [this, Port, Name] { Choose(Port, Name); });
    }
    if (Entries.isEmpty()) {
        List->addAction(tr("No serial ports found"))->setEnabled(false);
    }
    if (Current == nullptr) {
        // A pseudo-terminal, a link, a device that is not there, a gateway: the list does not
        // have it.
        const QString Name = Described(Port);
        QAction* Given = List->addAction(ForMenu(
            serial::IsNetworkDevice(Name) ? tr("%1 — a network gateway").arg(Name)
                                          : tr("%1 — not among the machine's ports").arg(Name)));
        Given->setCheckable(true);
        Given->setChecked(true);
        Given->setActionGroup(Group);
    }
    List->addSeparator();
    QAction* Other = List->addAction(tr("Other device…"));
    Other->setObjectName(QStringLiteral("OtherDevice%1").arg(Port));
    connect(Other, &QAction::triggered, this, [this, Port] { ChooseOther(Port, AskDevice); });
    QAction* Network = List->addAction(tr("Network device…"));
    Network->setObjectName(QStringLiteral("NetworkDevice%1").arg(Port));
    connect(Network, &QAction::triggered, this,
            [this, Port] { ChooseOther(Port, AskNetworkDevice); });
}

QWidget* PortMenu::MappingLabel() const {
    return Mapping;
}

void PortMenu::SetMappingWidth(int MaximumWidth) {
    Mapping->SetMaximum(MaximumWidth);
}

QString PortMenu::MappingText() const {
    return Mapping->Shown();
}

void PortMenu::ShowMapping() {
    Mapping->SetParts(Title(1), Title(2));
}

}  // namespace ui

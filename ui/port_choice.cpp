#include "ui/port_choice.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <memory>

#include "files/file_access.h"
#include "logging/categories.h"

namespace ui {
namespace {

// The files QSettings reads for this program, the user's and the system's, the program's own and
// the organisation's.
QStringList SettingsFiles() {
    QStringList Files;
    for (const QString& Folder :
         QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        Files << Folder + QStringLiteral("/ardelvane/ardelvane.conf")
              << Folder + QStringLiteral("/ardelvane.conf");
    }
    return Files;
}

// QSettings opens its files to read them, and the opening of a FIFO waits for a writer: the
// program would hang at its start. A settings file that is no regular file is looked at without
// opening it and refused once; the program goes on with the defaults and keeps nothing.
bool SettingsAreFiles() {
    static const bool Files = [] {
        for (const QString& File : SettingsFiles()) {
            const files::NodeKind Kind = files::KindOfPath(File);
            if (Kind != files::NodeKind::Missing && Kind != files::NodeKind::RegularFile) {
                qCWarning(logging::Diagnostics,
                          "the settings file %s is %s, not a regular file: it is not read, the "
                          "ports start as by default and no choice is kept",
                          qUtf8Printable(QDir::toNativeSeparators(File)),
                          qUtf8Printable(files::KindWords(Kind)));
                return false;
            }
        }
        return true;
    }();
    return Files;
}

std::unique_ptr<QSettings> Settings() {
    if (!SettingsAreFiles()) {
        return nullptr;
    }
    return std::make_unique<QSettings>(QStringLiteral("ardelvane"), QStringLiteral("ardelvane"));
}

QString Group(int Port) {
    return QStringLiteral("Ports/Com%1/").arg(Port);
}

const QString Declined = QStringLiteral("Ports/DeclinedOffers");

}  // namespace

std::optional<KeptPort> LoadKeptPort(int Port) {
    const std::unique_ptr<QSettings> Kept = Settings();
    if (!Kept) {
        return std::nullopt;
    }
    const QString Identity = Kept->value(Group(Port) + QStringLiteral("Identity")).toString();
    if (Identity.isEmpty()) {
        return std::nullopt;
    }
    return KeptPort{Identity, Kept->value(Group(Port) + QStringLiteral("Device")).toString()};
}

void KeepPort(int Port, const KeptPort& Choice) {
    if (const std::unique_ptr<QSettings> Kept = Settings()) {
        Kept->setValue(Group(Port) + QStringLiteral("Identity"), Choice.Identity);
        Kept->setValue(Group(Port) + QStringLiteral("Device"), Choice.Device);
    }
}

bool OfferDeclined(const QString& Identity) {
    const std::unique_ptr<QSettings> Kept = Settings();
    return Kept && Kept->value(Declined).toStringList().contains(Identity);
}

void DeclineOffer(const QString& Identity) {
    const std::unique_ptr<QSettings> Kept = Settings();
    if (!Kept) {
        return;
    }
    QStringList Refused = Kept->value(Declined).toStringList();
    if (!Refused.contains(Identity)) {
        Refused.append(Identity);
        Kept->setValue(Declined, Refused);
    }
}

std::optional<QString> KeptDevice(int Port,
                                  const std::function<QList<serial::PortEntry>()>& Machine) {
    const std::optional<KeptPort> Kept = LoadKeptPort(Port);
    if (!Kept) {
        return std::nullopt;
    }
    // A link or a path stands for itself; only an adapter kept by its serial number needs the
    // machine's list to be found again.
    std::optional<QString> Name = serial::NameForKept({}, Kept->Identity);
    if (!Name) {
        Name = serial::NameForKept(Machine(), Kept->Identity);
    }
    const QString Device = Name.value_or(Kept->Device);
    if (Device.isEmpty()) {
        return std::nullopt;
    }
    return Device;
}

}  // namespace ui

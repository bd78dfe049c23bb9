/*
 * Reads and writes the port choices and the declined adapters through QSettings, each call opening
 * its own short-lived object on the same store, so that a value kept by one call is found by the
 * next.
 */
#include "ui/port_choice.h"

#include <QSettings>
#include <QStringList>

namespace ui {
namespace {

// QSettings cannot be copied; returning it like this relies on C++17 building it in the caller's
// place.
QSettings Settings() {
    return QSettings(QStringLiteral("ardelvane"), QStringLiteral("ardelvane"));
}

QString Group(int Port) {
    return QStringLiteral("Ports/Com%1/").arg(Port);
}

const QString Declined = QStringLiteral("Ports/DeclinedOffers");

}  // namespace

std::optional<KeptPort> LoadKeptPort(int Port) {
    const QSettings Kept = Settings();
    const QString Identity = Kept.value(Group(Port) + QStringLiteral("Identity")).toString();
    // The identity decides whether anything is kept: without it, a stored Device is ignored.
    if (Identity.isEmpty()) {
        return std::nullopt;
    }
    return KeptPort{Identity, Kept.value(Group(Port) + QStringLiteral("Device")).toString()};
}

void KeepPort(int Port, const KeptPort& Choice) {
    QSettings Kept = Settings();
    Kept.setValue(Group(Port) + QStringLiteral("Identity"), Choice.Identity);
    Kept.setValue(Group(Port) + QStringLiteral("Device"), Choice.Device);
}

bool OfferDeclined(const QString& Identity) {
    return Settings().value(Declined).toStringList().contains(Identity);
}

void DeclineOffer(const QString& Identity) {
    QSettings Kept = Settings();
    QStringList Refused = Kept.value(Declined).toStringList();
    if (!Refused.contains(Identity)) {
        Refused.append(Identity);
        Kept.setValue(Declined, Refused);
    }
}

}  // namespace ui

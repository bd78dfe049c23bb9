#pragma once

// What the operator chose for Com1 and Com2 from the Port menu, kept between runs in the
// program's settings (on Linux ~/.config/ardelvane/ardelvane.conf). The form's own start values
// are not among them: it starts on Com1 at 4800 baud, address 1, as it always has.

#include <QString>

#include <optional>

namespace ui {

struct KeptPort {
    QString Identity;  // what stays the same when the adapter moves (serial/port_list.h)
    QString Device;    // the name mapped when it was chosen, for an adapter not plugged in now
};

std::optional<KeptPort> LoadKeptPort(int Port);
void KeepPort(int Port, const KeptPort& Choice);

// An adapter offered at a start and declined is not offered again.
bool OfferDeclined(const QString& Identity);
void DeclineOffer(const QString& Identity);

}  // namespace ui

#pragma once

// What the operator chose for Com1 and Com2 from the Port menu, kept between runs in the
// program's settings (on Linux ~/.config/ardelvane/ardelvane.conf). The form's own start values
// are not among them: it starts on Com1 at 4800 baud, address 1, as it always has.

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "serial/port_list.h"

namespace ui {

struct KeptPort {
    QString Identity;  // what stays the same when the adapter moves (serial/port_list.h)
    QString Device;    // the name mapped when it was chosen, for an adapter not plugged in now
};

std::optional<KeptPort> LoadKeptPort(int Port);
void KeepPort(int Port, const KeptPort& Choice);

// The device a kept choice for Com`Port` leads to now, as the window maps it at a start: a link
// or a path as kept, an adapter by its serial number wherever it came up (`Machine` lists the
// ports, asked only then), or else the name mapped when it was chosen. Nothing when nothing is
// kept.
std::optional<QString> KeptDevice(
    int Port, const std::function<QList<serial::PortEntry>()>& Machine = serial::MachinePorts);

// An adapter offered at a start and declined is not offered again.
bool OfferDeclined(const QString& Identity);
void DeclineOffer(const QString& Identity);

}  // namespace ui

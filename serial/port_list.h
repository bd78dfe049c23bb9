#pragma once

// The machine's serial ports as a technician chooses among them: each port's device, what it
// says it is (description, manufacturer, serial number, USB vendor and product), its stable
// /dev/serial/by-id link, whether it can be had now; and what of a port to keep so that the same
// adapter is found again after it moved to another USB socket.
//
// The core works on plain records, so that any set of ports and links can be put before it; the
// machine's own are read by SystemPorts() and ReadByIdLinks().

#include <QList>
#include <QString>

#include <optional>

#include "serial/device_node.h"

namespace serial {

struct PortRecord {
    QString SystemLocation;  // "/dev/ttyUSB0", "COM3"
    QString Description;     // "FT232R USB UART"
    QString Manufacturer;
    QString SerialNumber;
    std::optional<quint16> VendorId;
    std::optional<quint16> ProductId;
    PortAvailability Availability;
};

// One entry of /dev/serial/by-id: the link and the device it leads to, resolved.
struct ByIdLink {
    QString Link;    // "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"
    QString Target;  // "/dev/ttyUSB0"
};

struct PortEntry {
    PortRecord Record;
    QString ByIdLink;  // empty where the system made none

    QString Name() const;  // "ttyUSB0"
    bool IsUsb() const { return Record.VendorId.has_value() && Record.ProductId.has_value(); }
};

// The records with their links, in the order of their names (ttyS before ttyUSB, ttyUSB2 before
// ttyUSB10).
QList<PortEntry> ListPorts(const QList<PortRecord>& Records, const QList<ByIdLink>& Links);

// "FT232R USB UART (ttyUSB0)", or the device's name alone when it says nothing of itself.
QString ShortName(const PortEntry& Entry);
// One line of a menu: "ttyUSB0 — FT232R USB UART · FTDI · serial A50285BI · USB 0403:6001 ·
// by-id usb-FTDI_…", and what keeps it from being had ("in use (PID 4711, minicom)").
QString MenuText(const PortEntry& Entry);

// The entry a mapped name stands for: its device, its by-id link, or `Resolved` (what the name
// leads to, links followed) is the entry's device.
const PortEntry* EntryFor(const QList<PortEntry>& Entries, const QString& Name,
                          const QString& Resolved);

// What to keep of a choice, as a text: "by-id:<link>" where the system made a stable link, else
// "usb:0403:6001:A50285BI" for a USB adapter with a serial number, else "path:<name>".
QString KeptIdentity(const PortEntry* Entry, const QString& Name);
// The name to map for a kept identity among the ports there are now. A by-id link is mapped as
// it is, there or not (a missing one says so when it is opened); an adapter known by its vendor,
// product and serial number is wherever it is now, or nothing when it is not plugged in.
std::optional<QString> NameForKept(const QList<PortEntry>& Entries, const QString& Identity);

// At a start with nothing kept: the one USB adapter to offer for a port whose default device is
// not among the ports there are (missing, or with no hardware behind it). Nothing when the default
// is there or when there is not exactly one adapter.
std::optional<PortEntry> AdapterToOffer(const QList<PortEntry>& Entries,
                                        const QString& DefaultDevice);

// The machine's own: Qt SerialPort's list (on-board ports with no UART behind them left out) with
// what can be told of each without opening it, and the links of the by-id folder.
QList<PortRecord> SystemPorts();
QList<ByIdLink> ReadByIdLinks(const QString& Folder = QStringLiteral("/dev/serial/by-id"));
QList<PortEntry> MachinePorts();

}  // namespace serial

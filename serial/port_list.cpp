/*
 * Orders the serial ports for choosing, words them for display, and turns a choice into a text
 * from which the port can be found again later. ListPorts joins each record with its link and
 * sorts the result; the other functions search or describe such entries and change nothing in
 * them. KeptIdentity and NameForKept are a pair: they must agree on the three prefixes and on the
 * form UsbIdentity gives, or identities already kept would no longer be found.
 */
#include "serial/port_list.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

#include "serial/refusal.h"

namespace serial {
namespace {

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(serial::PortList)
};

const QString ByIdPrefix = QStringLiteral("by-id:");
const QString UsbPrefix = QStringLiteral("usb:");
const QString PathPrefix = QStringLiteral("path:");

// Pads with zeros to four digits, so that 0x403 reads "0403".
QString Hex4(quint16 Value) {
    return QStringLiteral("%1").arg(Value, 4, 16, QLatin1Char('0'));
}

// ttyUSB2 before ttyUSB10: the letters, then the number they end with.
std::pair<QString, qint64> SortKey(const QString& Name) {
    qsizetype Digits = Name.size();
    while (Digits > 0 && Name[Digits - 1].isDigit()) {
        --Digits;
    }
    // "ttyUSB10" gives {"ttyUSB", 10}; a name that ends in no digit counts as number 0.
    return {Name.left(Digits), Name.mid(Digits).toLongLong()};
}

// Both ids must be present, since an empty optional may not be read; callers test IsUsb() first.
QString UsbIdentity(const PortEntry& Entry) {
    return UsbPrefix + Hex4(*Entry.Record.VendorId) + QLatin1Char(':') +
           Hex4(*Entry.Record.ProductId) + QLatin1Char(':') + Entry.Record.SerialNumber;
}

}  // namespace

QString PortEntry::Name() const {
    return QFileInfo(Record.SystemLocation).fileName();
}

QList<PortEntry> ListPorts(const QList<PortRecord>& Records, const QList<ByIdLink>& Links) {
    QList<PortEntry> Entries;
    for (const PortRecord& Record : Records) {
        PortEntry Entry{Record, {}};
        // An adapter with two interfaces has a link for each; each leads to its own device.
        for (const ByIdLink& Link : Links) {
            if (Link.Target == Record.SystemLocation) {
                Entry.ByIdLink = Link.Link;
                break;
            }
        }
        Entries.append(Entry);
    }
    // Names with equal keys, such as "ttyS1" and "ttyS01", keep the order of the records.
    std::stable_sort(Entries.begin(), Entries.end(),
                     [](const PortEntry& Left, const PortEntry& Right) {
                         return SortKey(Left.Name()) < SortKey(Right.Name());
                     });
    return Entries;
}

QString ShortName(const PortEntry& Entry) {
    if (Entry.Record.Description.isEmpty()) {
        return Entry.Name();
    }
    return Texts::tr("%1 (%2)").arg(Entry.Record.Description, Entry.Name());
}

QString MenuText(const PortEntry& Entry) {
    QStringList About;
    const PortRecord& Record = Entry.Record;
    if (!Record.Description.isEmpty()) {
        About << Record.Description;
    }
    if (!Record.Manufacturer.isEmpty() && Record.Manufacturer != Record.Description) {
        About << Record.Manufacturer;
    }
    if (!Record.SerialNumber.isEmpty()) {
        About << Texts::tr("serial %1").arg(Record.SerialNumber);
    }
    if (Entry.IsUsb()) {
        About << Texts::tr("USB %1:%2").arg(Hex4(*Record.VendorId), Hex4(*Record.ProductId));
    }
    if (!Entry.ByIdLink.isEmpty()) {
        About << Texts::tr("by-id %1").arg(QFileInfo(Entry.ByIdLink).fileName());
    }
    QString Text = Entry.Name();
    if (!About.isEmpty()) {
        Text += QStringLiteral(" — ") + About.join(QStringLiteral(" · "));
    }
    if (const QString Why = AvailabilityWords(Record.Availability); !Why.isEmpty()) {
        Text += QStringLiteral(" — ") + Why;
    }
    // A menu takes '&' for a shortcut mark.
    return Text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The pointer leads into Entries, so it holds only while that list lives and is not changed. The
// test for an empty Name keeps it from matching the empty link of an entry that has none.
const PortEntry* EntryFor(const QList<PortEntry>& Entries, const QString& Name,
                          const QString& Resolved) {
    for (const PortEntry& Entry : Entries) {
        if (Name == Entry.Record.SystemLocation || (!Name.isEmpty() && Name == Entry.ByIdLink) ||
            (!Resolved.isEmpty() && Resolved == Entry.Record.SystemLocation)) {
            return &Entry;
        }
    }
    return nullptr;
}

// A null Entry is allowed and leads to the path form, the only one that uses Name.
QString KeptIdentity(const PortEntry* Entry, const QString& Name) {
    if (Entry != nullptr && !Entry->ByIdLink.isEmpty()) {
        return ByIdPrefix + Entry->ByIdLink;
    }
    if (Entry != nullptr && Entry->IsUsb() && !Entry->Record.SerialNumber.isEmpty()) {
        return UsbIdentity(*Entry);
    }
    return PathPrefix + Name;
}

std::optional<QString> NameForKept(const QList<PortEntry>& Entries, const QString& Identity) {
    if (Identity.startsWith(ByIdPrefix)) {
        return Identity.mid(ByIdPrefix.size());
    }
    if (Identity.startsWith(PathPrefix)) {
        return Identity.mid(PathPrefix.size());
    }
    if (Identity.startsWith(UsbPrefix)) {
        for (const PortEntry& Entry : Entries) {
            if (Entry.IsUsb() && UsbIdentity(Entry) == Identity) {
                // Of two adapters with the same ids and serial number, the first in the list is
                // taken. Its link is preferred to its device path, which can change when it is
                // plugged in again.
                return Entry.ByIdLink.isEmpty() ? Entry.Record.SystemLocation : Entry.ByIdLink;
            }
        }
    }
    // Reached for an unknown prefix and for a USB adapter that is not among the entries.
    return std::nullopt;
}

std::optional<PortEntry> AdapterToOffer(const QList<PortEntry>& Entries,
                                        const QString& DefaultDevice) {
    std::optional<PortEntry> Adapter;
    int Adapters = 0;
    for (const PortEntry& Entry : Entries) {
        if (Entry.Record.SystemLocation == DefaultDevice) {
            // The default ends the search wherever it stands in the list, even after adapters were
            // counted.
            return std::nullopt;
        }
        if (Entry.IsUsb()) {
            ++Adapters;
            Adapter = Entry;
        }
    }
    // Adapter holds the last one seen, which is the one to offer only if the count is exactly one;
    // with two, none is chosen.
    return Adapters == 1 ? Adapter : std::nullopt;
}

}  // namespace serial

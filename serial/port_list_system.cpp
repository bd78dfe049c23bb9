#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#include "serial/port_list.h"

namespace serial {

QList<PortRecord> SystemPorts() {
    QList<PortRecord> Records;
    for (const QSerialPortInfo& Info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
        // "COM3", as the port is named everywhere on Windows, not its "\\.\COM3".
        const QString Location = Info.portName();
#else
        const QString Location = Info.systemLocation();
#endif
        if (!HasHardware(Location)) {
            continue;
        }
        PortRecord Record;
        Record.SystemLocation = Location;
        Record.Description = Info.description();
        Record.Manufacturer = Info.manufacturer();
        Record.SerialNumber = Info.serialNumber();
        if (Info.hasVendorIdentifier()) {
            Record.VendorId = Info.vendorIdentifier();
        }
        if (Info.hasProductIdentifier()) {
            Record.ProductId = Info.productIdentifier();
        }
        Record.Availability = CheckAvailability(Location);
        Records.append(Record);
    }
    return Records;
}

// udev makes the links relative ("../../ttyUSB0"); what they lead to is read here, links of links
// followed, so that they compare with Qt's device paths.
QList<ByIdLink> ReadByIdLinks(const QString& Folder) {
    QList<ByIdLink> Links;
    // QDir::System is needed to list links that lead to device nodes; sorting by name keeps the
    // order steady.
    const QFileInfoList Found = QDir(Folder).entryInfoList(
        QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& Info : Found) {
        if (!Info.isSymLink()) {
            continue;
        }
        const QString Target = Info.canonicalFilePath();
        // The canonical path of a dangling link is empty, and such a link is dropped.
        if (!Target.isEmpty()) {
            Links.append({Info.absoluteFilePath(), Target});
        }
    }
    return Links;
}

QList<PortEntry> MachinePorts() {
    return ListPorts(SystemPorts(), ReadByIdLinks());
}

}  // namespace serial

/*
 * Asks one device for its identity and turns the answer into one output line and an exit status.
 * RunIdentify maps the port, starts an Identifier and runs a local event loop until Finished hands
 * over the identity. The copy kept from that signal then goes to IdentityJson or IdentityLine, or
 * to standard error when the port failed.
 */
#include "app/identify_run.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

#include "app/exit_status.h"
#include "app/termination_signals.h"
#include "serial/line_settings.h"
#include "serial/serial_port.h"

namespace app {
namespace {

void Print(std::FILE* Stream, const QString& Text) {
    std::fputs(qUtf8Printable(Text + QLatin1Char('\n')), Stream);
    std::fflush(Stream);
}

}  // namespace

QString IdentityLine(const QString& Port, const exchange::DeviceIdentity& Identity) {
    // Port and words go in through one arg call, so a "%3" within the port's name is not taken for
    // a place marker.
    return QStringLiteral("address %1 on %2: %3").arg(Identity.Address).arg(Port, Identity.Words());
}

QString IdentityJson(const QString& Port, const exchange::DeviceIdentity& Identity) {
    using modbus::DeviceObject;
    QJsonObject Object;
    Object.insert(QStringLiteral("port"), Port);
    Object.insert(QStringLiteral("address"), Identity.Address);
    const bool Named = Identity.What == exchange::DeviceIdentity::Kind::Named;
    Object.insert(QStringLiteral("identified"), Named);
    if (Named) {
        const std::pair<const char*, DeviceObject> Keys[] = {
            {"vendor", DeviceObject::VendorName},
            {"product", DeviceObject::ProductCode},
            {"revision", DeviceObject::Revision},
            {"vendor_url", DeviceObject::VendorUrl},
            {"product_name", DeviceObject::ProductName},
            {"model", DeviceObject::ModelName},
            {"application", DeviceObject::UserApplicationName}};
        for (const auto& [Key, Which] : Keys) {
            const QString Value = Identity.Object(Which);
            // The three basic objects are always there, empty where the device left them so.
            if (!Value.isEmpty() || static_cast<int>(Which) <= 2) {
                // An empty vendor_url is left out, while an empty revision stays as an empty
                // string.
                Object.insert(QLatin1String(Key), Value);
            }
        }
        Object.insert(QStringLiteral("conformity"), Identity.Conformity);
    } else {
        Object.insert(QStringLiteral("why"), Identity.Words());
        // Zero stands for no exception, so the key is then absent.
        if (Identity.Exception != 0) {
            Object.insert(QStringLiteral("exception"), Identity.Exception);
        }
    }
    return QString::fromUtf8(QJsonDocument(Object).toJson(QJsonDocument::Compact));
}

int RunIdentify(const Choices& Chosen) {
    serial::SerialPort Port;
    // An explicit port wins over the --com1 or --com2 mapping; with neither, the port map's own
    // device stands. The Port menu's kept choice is not consulted here.
    if (!Chosen.Port.isEmpty()) {
        Port.Ports().Map(Chosen.UseCom, Chosen.Port);
    } else if (const QString& Mapped = Chosen.UseCom == 1 ? Chosen.Com1 : Chosen.Com2;
               !Mapped.isEmpty()) {
        Port.Ports().Map(Chosen.UseCom, Mapped);
    }
    exchange::Identifier Asker(Port);
    exchange::DeviceIdentity Told;
    QEventLoop Loop;
    QObject::connect(&Asker, &exchange::Identifier::Finished,
                     [&](const exchange::DeviceIdentity& Identity) {
                         Told = Identity;
                         Loop.quit();
                     });
    TerminationSignals Signals;
    // A signal cancels the Identifier instead of quitting the loop, which ends only on Finished.
    QObject::connect(&Signals, &TerminationSignals::EndRequested, &Asker,
                     &exchange::Identifier::Cancel);
    Asker.Start(Chosen.UseCom, serial::LineSettings{.Baud = Chosen.Baud}, Chosen.Address);
    Loop.exec();
    const QString Device = Port.Ports().Device(Chosen.UseCom);
    // Standard output stays empty in this case, even with --json.
    if (Told.What == exchange::DeviceIdentity::Kind::PortFailed) {
        Print(stderr, QStringLiteral("ardelvane: %1").arg(Told.Failure));
        return PortNotOpened;
    }
    Print(stdout, Chosen.Json ? IdentityJson(Device, Told) : IdentityLine(Device, Told));
    // A device that did not name itself still gets its line above, but the status is 1.
    return Told.What == exchange::DeviceIdentity::Kind::Named ? Done : NotDone;
}

}  // namespace app

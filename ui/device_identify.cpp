/*
 * Asks the device at the form's port and address who it is and shows the answer in a message box.
 * Start checks the form, stops its polling and hands the port to a new Identifier, whose signal
 * brings the result to Finished, where Words turns it into text. Asker is held from Start until
 * that result, which keeps a second question from starting meanwhile.
 */
#include "ui/device_identify.h"

#include <QCheckBox>
#include <QLineEdit>

#include "link/identifier.h"
#include "link/poller.h"
#include "modbus/slave_address.h"
#include "serial/line_settings.h"
#include "serial/serial_port.h"
#include "ui/main_window.h"
#include "ui/message_door.h"

namespace ui {
DeviceIdentify::DeviceIdentify(MainWindow* Form, MessageDoor* Door, QObject* Parent)
    : QObject(Parent), Form(Form), Door(Door) {}

DeviceIdentify::~DeviceIdentify() = default;

bool DeviceIdentify::Running() const {
    return Asker && Asker->Running();
}

QString DeviceIdentify::Words(int Port, const QString& Device,
                              const exchange::DeviceIdentity& Told) {
    const QString Where = tr("Com%1 (%2), address %3").arg(Port).arg(Device).arg(Told.Address);
    using modbus::DeviceObject;
    switch (Told.What) {
        case exchange::DeviceIdentity::Kind::Named: {
            // One call with all four arguments fills the markers in a single pass, so a percent
            // sign and digit in a name the device sent are not taken for a marker.
            QString Text = tr("%1:\n\nVendor: %2\nProduct code: %3\nRevision: %4")
                               .arg(Where, Told.Object(DeviceObject::VendorName),
                                    Told.Object(DeviceObject::ProductCode),
                                    Told.Object(DeviceObject::Revision));
            const std::pair<DeviceObject, QString> Regular[] = {
                {DeviceObject::ProductName, tr("Product name: %1")},
                {DeviceObject::ModelName, tr("Model: %1")},
                {DeviceObject::UserApplicationName, tr("Application: %1")},
                {DeviceObject::VendorUrl, tr("Vendor's web site: %1")}};
            for (const auto& [Which, Line] : Regular) {
                // Objects left empty get no line here, while the three above are listed even when
                // empty.
                if (const QString Value = Told.Object(Which); !Value.isEmpty()) {
                    Text += QLatin1Char('\n') + Line.arg(Value);
                }
            }
            return Text;
        }
        case exchange::DeviceIdentity::Kind::NotTold:
        case exchange::DeviceIdentity::Kind::NoReply:
            return tr("%1 does not tell its name (%2). Polling it is not affected.")
                .arg(Where, Told.Reason());
        case exchange::DeviceIdentity::Kind::PortFailed:
            return Told.Failure;
    }
    return {};
}

void DeviceIdentify::Start() {
    if (Running() || Form->AwaitsConnection()) {
        return;
    }
    // The address is checked before polling is stopped, so a wrong one leaves the polls running.
    const modbus::AddressCheck Address = Form->Address();
    if (Address.Result != modbus::AddressCheck::Verdict::Valid) {
        Door->Show(tr("Identify device"), QStringLiteral("the Address is not a number in(1~255)"));
        return;
    }
    if (Form->Polling()) {
        Form->StopPolling();  // the form's own exchange and this one do not share the line
    }
    // Kept for Finished, so that the text names the port that was asked even if the form's choice
    // has changed since.
    AskedPort = Form->PortNumber();
    // Asked on the form's own port, lent by its exchange (one in flight is cut short, not taken
    // for silence): a gateway serves one client, and its connection is kept for the polls after.
    Asker = std::make_unique<exchange::Identifier>(Form->Exchange()->Lend());
    connect(Asker.get(), &exchange::Identifier::Finished, this, &DeviceIdentify::Finished);
    Asker->Start(AskedPort, serial::LineSettings{.Baud = Form->Baud()}, Address.Address);
}

void DeviceIdentify::Finished(const exchange::DeviceIdentity& Told) {
    const QString Text = Words(AskedPort, Form->Ports().Device(AskedPort), Told);
    // Told from within the port's report; the box waits for the event loop.
    Door->Post(tr("Identify device"), Text);
    // This runs inside a signal of Asker, so deleting it at once would destroy an object that is
    // still emitting. Releasing it makes Running false straight away, and Start can be used again.
    Asker.release()->deleteLater();
}

}  // namespace ui

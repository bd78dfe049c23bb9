#pragma once

// Tools → Identify device…: one Read Device Identification of the device the form points at
// (its port, speed and address), the answer in a box as About gives its own. Polling stops for
// it, as for Find device, and is not started again: the technician asked a question.

#include <QObject>

#include <memory>

namespace exchange {
class Identifier;
struct DeviceIdentity;
}  // namespace exchange

namespace ui {

class MainWindow;
class MessageDoor;

class DeviceIdentify : public QObject {
    Q_OBJECT

public:
    DeviceIdentify(MainWindow* Form, MessageDoor* Door, QObject* Parent = nullptr);
    ~DeviceIdentify() override;

    void Start();
    bool Running() const;

    // What the box says: "Com1 (tcp://10.0.0.5:4001), address 1: …".
    static QString Words(int Port, const QString& Device, const exchange::DeviceIdentity& Told);

private:
    void Finished(const exchange::DeviceIdentity& Told);

    MainWindow* Form;
    MessageDoor* Door;
    std::unique_ptr<exchange::Identifier> Asker;
    int AskedPort = 1;
};

}  // namespace ui

#pragma once

// Asks one device its name with Read Device Identification (modbus/device_identification.h):
// the basic objects (vendor, product code, revision), then the regular ones where the device
// says it has them, following "more follows" a few times at the most. One request at a time,
// each given the response timeout. It costs the status poll nothing: the port is opened for it
// and released after, as a send step does.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <map>

#include "modbus/device_identification.h"
#include "serial/line_settings.h"

namespace serial {
class SerialPort;
}

namespace exchange {

struct DeviceIdentity {
    enum class Kind {
        Named,       // the device gave its basic objects
        NotTold,     // it refused (an exception: 01, not supported) or answered no such reply
        NoReply,     // nothing came within the response timeout
        PortFailed,  // the port could not be opened; Failure says why
    };
    Kind What = Kind::NoReply;
    std::uint8_t Address = 0;
    std::uint8_t Exception = 0;  // for NotTold by an exception
    bool Empty = false;          // for NotTold: an identification with no names in it
    std::uint8_t Conformity = 0;
    std::map<std::uint8_t, QString> Objects;
    QString Failure;

    QString Object(modbus::DeviceObject Which) const;
    // Why a device did not tell its name: "exception 01: illegal function", "no reply within
    // 1 s", "its identification is empty"; empty for one that did.
    QString Reason() const;
    // "Acme TTC-300 1.2", with the regular objects after it; or "does not tell its name
    // (exception 01: illegal function)", "does not tell its name (no reply within 1 s)".
    QString Words() const;
};

class Identifier : public QObject {
    Q_OBJECT

public:
    explicit Identifier(serial::SerialPort& Port, QObject* Parent = nullptr);
    ~Identifier() override;

    // Opens Com `PortNumber` with `Settings` and asks `Address`. On a port that
    // connects in the background the request goes once the connection is up. Finished comes
    // from the event loop in every case, the port released.
    void Start(int PortNumber, const serial::LineSettings& Settings, std::uint8_t Address);
    bool Running() const { return Now != State::Idle; }
    // Ends it now, the port released: Finished comes with what was given so far.
    void Cancel();

signals:
    void Finished(const exchange::DeviceIdentity& Identity);

private:
    enum class State { Idle, Connecting, Awaiting };

    void Opened();
    void Ask(modbus::DeviceIdCategory Category, std::uint8_t From);
    void BytesArrived();
    void Judge();
    void End(DeviceIdentity::Kind What);

    serial::SerialPort& Port;
    QTimer Timer;
    State Now = State::Idle;
    DeviceIdentity Found;
    modbus::DeviceIdCategory Asking = modbus::DeviceIdCategory::Basic;
    int Requests = 0;
    QByteArray Received;
};

}  // namespace exchange

#pragma once

// Which kind of network gateway answers at HOST:PORT, in a few seconds at the most: three tries,
// each on a connection of its own, since what one kind takes for a frame another takes for the
// start of one and waits for the rest.
//  1. Telnet: "IAC WILL COM-PORT-OPTION" (RFC 2217). A serial device server in its Telnet mode
//     answers with "IAC DO COM-PORT-OPTION" (or refuses it with DONT, still Telnet).
//  2. Modbus TCP: the status request behind an MBAP header to the unit = the form's address.
//  3. RTU over TCP: the status request as a serial frame.
// The first that answers names the kind: Telnet with the option before Modbus TCP before RTU.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <optional>

#include "serial/network_device.h"

namespace serial {
class TcpLine;
}

namespace exchange {

struct GatewayFinding {
    enum class Kind {
        RtuOverTcp,    // a frame answered the RTU request
        ModbusTcp,     // an MBAP reply with the request's transaction id came
        Rfc2217,       // the Telnet COM-PORT-OPTION was agreed to
        Nothing,       // the connection is up, and nothing answered
        NoConnection,  // the connection could not be made; Failure says why
    };
    Kind What = Kind::Nothing;
    QString Host;  // as given, without brackets
    quint16 Port = 0;
    bool IsIPv6 = false;
    std::uint8_t Address = 1;
    bool Telnet = false;          // a Telnet server spoke, with or without the option
    bool DeviceAnswered = false;  // for Modbus TCP: the unit answered, not the gateway for it
    QString Detail;               // what the device or the gateway said, as the verdict words
    QString Failure;

    // The device name the kind found is reached by: "modbus-tcp://10.0.0.5:502"; empty when
    // none was found.
    QString Url() const;
    // "tcp://10.0.0.5:4001: RTU over TCP (a transparent serial server); address 1 answered".
    QString Words() const;
    // The same as one JSON object.
    QString Json() const;
};

class GatewayProbe : public QObject {
    Q_OBJECT

public:
    // Each try is given this long to be answered.
    static constexpr int TelnetWaitMs = 700;
    static constexpr int ReplyWaitMs = 1000;

    explicit GatewayProbe(QObject* Parent = nullptr);
    ~GatewayProbe() override;

    // HOST:PORT, with an IPv6 address in brackets; a device name of any kind is taken too. False,
    // with the reason in `Problem`, for one that is no such thing.
    static std::optional<serial::NetworkDevice> ParseTarget(const QString& Text,
                                                            QString* Problem = nullptr);

    void Start(const serial::NetworkDevice& Target, std::uint8_t Address);
    void Cancel();
    bool Running() const { return Step != Stage::Idle; }

signals:
    void Finished(const exchange::GatewayFinding& Finding);

private:
    enum class Stage { Idle, Telnet, Mbap, Rtu };

    void Connect();
    void Opened();
    void BytesArrived();
    void Judge();
    void Next(Stage To);
    void End(GatewayFinding::Kind What);

    serial::TcpLine* Line;
    QTimer Timer;
    Stage Step = Stage::Idle;
    GatewayFinding Found;
    QByteArray Received;
    quint16 Transaction = 0x4152;  // any id: one request on a fresh connection
    bool FirstConnection = true;
};

}  // namespace exchange

#pragma once

#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

#include "serial/gateway_socket.h"
#include "serial/line.h"
#include "serial/modbus_tcp_framing.h"
#include "serial/network_device.h"
#include "serial/telnet_codec.h"

namespace serial {

// A network gateway's serial line over one TCP connection, the RTU frames passing unchanged
// (address, PDU, CRC; no MBAP header), or, to a Modbus TCP gateway (modbus-tcp://), each frame
// behind an MBAP header and read back as the serial frame it stands for
// (modbus_tcp_framing.h). A gateway takes one client at a time and reconnecting
// twice a second churns it, so closing the line drops what is waiting and keeps the connection
// up: the send step's close and reopen costs no reconnect. The connection ends when the line is
// destroyed, when it is pointed at another device or told to Disconnect(), and when the gateway
// or the network ends it; the next opening then connects again.
class TcpLine : public Line {
    Q_OBJECT

public:
    // Time for the name lookup and the connection together, unless set otherwise.
    static constexpr int DefaultConnectTimeoutMs = 2000;
    // A gateway packs what it reads from the wire into TCP segments as it likes (after a
    // character timeout of its own, a packing length, or a fixed interval of 10 to 50 ms on
    // common device servers), and the network adds its own delays: a pause on the connection
    // means less than a pause on a wire.
    static constexpr int NetworkReplySilenceFloorMs = 100;

    explicit TcpLine(QObject* Parent = nullptr);
    ~TcpLine() override;

    // tcp://HOST:PORT. A different name ends the connection to the old one.
    void SetDevice(const QString& Device);
    QString Name() const override { return DeviceName; }
    void SetConnectTimeoutMs(int Milliseconds) { ConnectTimeoutMs = std::max(Milliseconds, 1); }
    int ConnectTimeout() const { return ConnectTimeoutMs; }

    // Connects when no connection is up, waiting at most the connect timeout. The wait does not
    // run the event loop: a timer or a click handled meanwhile would re-enter the send step that
    // is opening the line. In the background (SetConnectInBackground), an opening with no
    // connection up starts one and is refused as Connecting at once; ConnectEnded() tells when
    // the attempt is over, and the next opening then opens, or tells that attempt's failure.
    LineOpening Open(const LineSettings& Settings) override;
    void Close() override;
    bool IsOpen() const override { return Opened; }
    // The speed and framing of the wire are set on the gateway; an RFC 2217 server is told
    // them.
    void Apply(const LineSettings& Settings) override;

    // Through a Modbus TCP gateway, the replies matched, as serial frames; through an RFC 2217
    // server, the data without Telnet's commands.
    qint64 BytesAvailable() const override;
    QByteArray Read() override;
    QByteArray Peek() override;
    bool Write(const QByteArray& Bytes) override;
    bool Flush() override;
    QString WriteError() const override { return LastWriteError; }

    int ReplySilenceFloorMs() const override { return NetworkReplySilenceFloorMs; }
    bool RepacksBytes() const override { return true; }

    // To a Modbus TCP gateway, the transaction id of the request in flight.
    std::optional<quint16> Transaction() const { return Mbap ? Mbap->InFlight() : std::nullopt; }

    // Whether a connection is up, open or not.
    bool Connected() const { return Socket && Socket->Connected(); }
    // Ends the connection, if any; the line is closed.
    void Disconnect();

    // For a window: the connection, name lookup included, is made while the event loop runs.
    void SetConnectInBackground(bool Background) { InBackground = Background; }
    // A connection being made in the background.
    bool ConnectionPending() const { return Pending != Phase::Idle; }
    // Ends the attempt under way, if any, as if none had been made: nothing is told of it.
    void CancelConnect();

signals:
    // A connection made in the background is up, or the attempt failed or ran out of time.
    void ConnectEnded();

private:
    enum class Phase { Idle, LookingUp, Connecting };
    struct BackgroundLookup;

    LineOpening Connect();
    LineOpening MakeSocket();
    LineOpening StartConnecting();
    void LookedUp();
    void ConnectNextAddress();
    void OnConnected();
    void EndConnecting(const LineOpening& Result);
    void DropWaiting();
    void OnReadyRead();
    void TakeFramed();
    void StartTelnet();
    void TakeTelnet(const QByteArray& Received, bool Keep);
    void SetRemoteLine(const LineSettings& Settings);
    void CheckReported();
    void Tell(const QString& Said);
    void OnFailed(OpenError Error);
    void OnDisconnected();
    void ReportLost(const QString& Reason);

    // Made at the first connection (gateway_socket.h says why).
    std::unique_ptr<GatewaySocket> Socket;
    QString DeviceName;
    int ConnectTimeoutMs = DefaultConnectTimeoutMs;
    bool Opened = false;
    bool Connecting = false;
    bool LostReported = false;
    bool Fresh = false;  // connected, and not opened since
    QString LastWriteError;
    // For a Modbus TCP gateway: the framing, and the replies it matched, not read yet.
    std::optional<ModbusTcpFraming> Mbap;
    QByteArray Framed;
    // For an RFC 2217 server (rfc2217://): Telnet, and what the server said of its line.
    enum class ComPort { Asked, Agreed, Refused };
    std::optional<telnet::Decoder> Telnet;
    ComPort ComPortState = ComPort::Asked;
    LineSettings Wanted;
    telnet::ReportedLine Reported;
    QList<char> Answered;  // the options whose negotiation was answered on this connection
    QStringList Told;      // what was said of the line on this connection, said once

    bool InBackground = false;
    Phase Pending = Phase::Idle;
    std::shared_ptr<BackgroundLookup> Looking;
    QStringList Addresses;  // numeric, tried in turn
    quint16 PortNumber = 0;
    qsizetype NextAddress = 0;
    quint64 Attempt = 0;  // what is told of an attempt given up is not taken for the next one's
    LineOpening LastFailure;
    // The result of the last background attempt that failed, for the opening that asks next.
    std::optional<LineOpening> Untold;
    QTimer Deadline;
};

}  // namespace serial

// The network gateway's TCP connection as a plugin (serial/gateway_socket.h says why): Qt's
// QTcpSocket behind the program's plain interface.

#include <QNetworkProxy>
#include <QObject>
#include <QTcpSocket>
#include <QtPlugin>

#include "gateway/socket_faults.h"
#include "serial/gateway_socket.h"

namespace gateway {
namespace {

class QtGatewaySocket final : public serial::GatewaySocket {
public:
    explicit QtGatewaySocket(Events Given) : Told(std::move(Given)) {
        // A gateway on the plant's network is reached directly, whatever the desktop's proxy is.
        Socket.setProxy(QNetworkProxy::NoProxy);
        QObject::connect(&Socket, &QTcpSocket::readyRead, &Socket, [this] {
            if (Told.ReadyRead) {
                Told.ReadyRead();
            }
        });
        QObject::connect(&Socket, &QTcpSocket::connected, &Socket, [this] {
            if (Told.Connected) {
                Told.Connected();
            }
        });
        QObject::connect(&Socket, &QTcpSocket::errorOccurred, &Socket,
                         [this](QAbstractSocket::SocketError Error) {
                             // A close or a reset by the gateway is told by the end of the
                             // connection that follows, in the line's own words.
                             if (Error == QAbstractSocket::RemoteHostClosedError) {
                                 return;
                             }
                             if (Told.Failed) {
                                 Told.Failed(ConnectionFailure(Error, {}).Error);
                             }
                         });
        QObject::connect(&Socket, &QTcpSocket::disconnected, &Socket, [this] {
            if (Told.Disconnected) {
                Told.Disconnected();
            }
        });
    }

    // Nothing is told of the end its owner asked for.
    ~QtGatewaySocket() override { Socket.disconnect(); }

    // Returns before the connection stands; the result comes through WaitForConnected or the
    // callbacks.
    void ConnectTo(const QString& Address, quint16 Port) override {
        Socket.connectToHost(Address, Port);
    }
    // Blocks the calling thread for up to the given time, and callbacks can run before it returns.
    bool WaitForConnected(int Milliseconds) override {
        return Socket.waitForConnected(Milliseconds);
    }
    bool WaitForReadyRead(int Milliseconds) override {
        return Socket.waitForReadyRead(Milliseconds);
    }
    bool Connected() const override { return Socket.state() == QAbstractSocket::ConnectedState; }
    // Not the opposite of Connected: while the host is looked up, or the connection is being made
    // or closed, both are false.
    bool Unconnected() const override {
        return Socket.state() == QAbstractSocket::UnconnectedState;
    }
    bool Readable() const override { return Socket.isReadable(); }
    // Lets bytes still waiting be written first, whereas Abort drops them and closes at once.
    void DisconnectFromHost() override { Socket.disconnectFromHost(); }
    void Abort() override { Socket.abort(); }
    // Turns off the delay by which TCP gathers small writes, so a short request leaves without
    // waiting for more.
    void SendAtOnce() override { Socket.setSocketOption(QAbstractSocket::LowDelayOption, 1); }

    qint64 BytesAvailable() const override { return Socket.bytesAvailable(); }
    QByteArray ReadAll() override { return Socket.readAll(); }
    // Leaves the bytes in place, so a later ReadAll still returns them.
    QByteArray Peek() override { return Socket.peek(Socket.bytesAvailable()); }
    // Returns the number of bytes taken into the buffer, or -1 on failure; it does not mean they
    // have been sent.
    qint64 Write(const QByteArray& Bytes) override { return Socket.write(Bytes); }
    void Flush() override { Socket.flush(); }

    // Before any failure Qt reports an unknown error, which becomes Other, so this value alone
    // does not prove that something failed.
    serial::OpenError LastError() const override {
        return ConnectionFailure(Socket.error(), {}).Error;
    }
    QString ErrorText() const override { return Socket.errorString(); }

private:
    // Declared before Told and therefore destroyed after it. Closing an open socket can still emit
    // signals, whose lambdas would then use a destroyed Told; the disconnect in the destructor
    // prevents that.
    QTcpSocket Socket;
    Events Told;
};

}  // namespace

class GatewaySocketPlugin : public QObject, public serial::GatewaySocketFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ARDELVANE_GATEWAY_SOCKET_FACTORY_IID)
    Q_INTERFACES(serial::GatewaySocketFactory)

public:
    // The caller owns the socket returned; the callbacks are moved into it.
    std::unique_ptr<serial::GatewaySocket> NewSocket(serial::GatewaySocket::Events Told) override {
        return std::make_unique<QtGatewaySocket>(std::move(Told));
    }
};

}  // namespace gateway

#include "gateway_socket_plugin.moc"

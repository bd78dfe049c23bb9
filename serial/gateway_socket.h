#pragma once

// The TCP connection beneath a network gateway's line. Qt Network, with the Kerberos, GSSAPI and
// proxy libraries it brings, costs every start 1.8 MiB and some milliseconds, and most runs never
// reach a gateway: the connection is made by a plugin (gateway/), loaded when a gateway is first
// opened. The interface is plain C++, so that no class of the program has a second copy in the
// plugin.

#include <QByteArray>
#include <QString>
#include <QtPlugin>

#include <functional>
#include <memory>

#include "serial/line.h"

namespace serial {

class GatewaySocket {
public:
    // Raised from the event loop, as the socket's signals are.
    struct Events {
        std::function<void()> ReadyRead;
        // A connection begun by ConnectTo is up.
        std::function<void()> Connected;
        // ConnectionRefused, HostNotFound, TimedOut, NetworkUnreachable or Other.
        std::function<void(OpenError)> Failed;
        std::function<void()> Disconnected;
    };

    virtual ~GatewaySocket() = default;

    // `Address` is numeric: an IPv4 address, or an IPv6 address with or without its zone.
    virtual void ConnectTo(const QString& Address, quint16 Port) = 0;
    virtual bool WaitForConnected(int Milliseconds) = 0;
    virtual bool WaitForReadyRead(int Milliseconds) = 0;
    virtual bool Connected() const = 0;
    virtual bool Unconnected() const = 0;
    virtual bool Readable() const = 0;
    virtual void DisconnectFromHost() = 0;
    virtual void Abort() = 0;
    // The requests are 8 bytes; none should wait for an acknowledgement of the last.
    virtual void SendAtOnce() = 0;

    virtual qint64 BytesAvailable() const = 0;
    virtual QByteArray ReadAll() = 0;
    virtual QByteArray Peek() = 0;
    virtual qint64 Write(const QByteArray& Bytes) = 0;
    virtual void Flush() = 0;

    virtual OpenError LastError() const = 0;
    virtual QString ErrorText() const = 0;
};

class GatewaySocketFactory {
public:
    virtual ~GatewaySocketFactory() = default;
    virtual std::unique_ptr<GatewaySocket> NewSocket(GatewaySocket::Events Told) = 0;
};

// A new socket from the plugin, loaded at the first call; nullptr with the reason in `Why` when
// the plugin cannot be loaded.
std::unique_ptr<GatewaySocket> NewGatewaySocket(GatewaySocket::Events Told, QString& Why);

}  // namespace serial

#define ARDELVANE_GATEWAY_SOCKET_FACTORY_IID "org.ardelvane.GatewaySocketFactory/2"
Q_DECLARE_INTERFACE(serial::GatewaySocketFactory, ARDELVANE_GATEWAY_SOCKET_FACTORY_IID)

#pragma once

// Debian's ser2net, a real serial device server, in front of a pseudo-terminal with the
// project's slave behind it.

#include <QProcess>
#include <QString>

namespace support {

class Ser2net {
public:
    // `Mode`: "raw" (a transparent server), "telnet", or "rfc2217" (telnet with remctl); `Baud`
    // is the line's speed until a client sets another. Up tells whether it took connections
    // within five seconds.
    Ser2net(const QString& Device, const QString& Mode, int Baud = 9600);
    ~Ser2net();
    Ser2net(const Ser2net&) = delete;
    Ser2net& operator=(const Ser2net&) = delete;

    QString HostPort() const;

    QProcess Process;
    quint16 Port = 0;
    bool Up = false;
};

}  // namespace support

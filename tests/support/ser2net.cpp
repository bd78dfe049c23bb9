/*
 * Starts ser2net on a loopback port and knocks until it accepts a connection or five seconds pass.
 * The process lives as long as the object, whose destructor ends it.
 */
#include "tests/support/ser2net.h"

#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace support {
namespace {

// Debian installs it in /usr/sbin, which a user's PATH (not root's) leaves out.
QString Ser2netProgram() {
    const QString OnPath = QStandardPaths::findExecutable(QStringLiteral("ser2net"));
    if (!OnPath.isEmpty()) {
        return OnPath;
    }
    const QString InSbin = QStandardPaths::findExecutable(
        QStringLiteral("ser2net"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    // The bare name makes the start fail later, which shows as Up staying false.
    return InSbin.isEmpty() ? QStringLiteral("ser2net") : InSbin;
}

}  // namespace

Ser2net::Ser2net(const QString& Device, const QString& Mode, int Baud) {
    QTcpServer Free;  // a port that was free a moment ago
    Free.listen(QHostAddress::LocalHost);
    Port = Free.serverPort();
    // Released before the start, as ser2net has to bind this port itself.
    Free.close();
    const QString Options = QStringLiteral("%1 NONE 1STOPBIT 8DATABITS").arg(Baud) +
                            (Mode == "rfc2217" ? QStringLiteral(" remctl") : QString());
    // `timeout` ends the server after 60 seconds even if the destructor does not run; -n keeps it
    // in the foreground, where terminate() can reach it.
    Process.start("timeout", {"60", Ser2netProgram(), "-n", "-u", "-C",
                              QStringLiteral("127.0.0.1,%1:%2:0:%3:%4")
                                  .arg(Port)
                                  .arg(Mode == "raw" ? "raw" : "telnet", Device, Options)});
    Up = QTest::qWaitFor(
        [this] {
            QTcpSocket Knock;
            Knock.connectToHost(QHostAddress::LocalHost, Port);
            return Knock.waitForConnected(100);
        },
        5000);
}

Ser2net::~Ser2net() {
    Process.terminate();
    Process.waitForFinished(5000);
}

QString Ser2net::HostPort() const {
    return QStringLiteral("127.0.0.1:%1").arg(Port);
}

}  // namespace support

#include "tests/support/ser2net.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace testing_support {

Ser2net::Ser2net(const QString& Device, const QString& Mode, int Baud) {
    QTcpServer Free;  // a port that was free a moment ago
    Free.listen(QHostAddress::LocalHost);
    Port = Free.serverPort();
    Free.close();
    const QString Options = QStringLiteral("%1 NONE 1STOPBIT 8DATABITS").arg(Baud) +
                            (Mode == "rfc2217" ? QStringLiteral(" remctl") : QString());
    Process.start("timeout", {"60", "ser2net", "-n", "-u", "-C",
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

}  // namespace testing_support

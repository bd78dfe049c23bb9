#pragma once

// A far end that is a program of its own (pymodbus's server playing a network gateway, socat
// carrying a TCP port to a pseudo-terminal): started, listened to, and ended with the test. Should
// the test itself crash, the peers end on their own: pymodbus's server when its standard input
// closes, socat under the time limit it is started with.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

namespace support {

class PeerProcess {
public:
    PeerProcess() = default;
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;
    ~PeerProcess() {
        if (Process.state() != QProcess::NotRunning) {
            Process.terminate();
            if (!Process.waitForFinished(3000)) {
                Process.kill();
                Process.waitForFinished(3000);
            }
        }
    }

    // Starts it and waits, ten seconds at the most, for the port it says it listens on, in
    // standard output or error: the first group of `Listening`.
    bool Start(const QString& Program, const QStringList& Arguments,
               const QRegularExpression& Listening) {
        QObject::connect(&Process, &QProcess::readyReadStandardOutput,
                         [this] { Output += QString::fromUtf8(Process.readAllStandardOutput()); });
        QObject::connect(&Process, &QProcess::readyReadStandardError,
                         [this] { Errors += QString::fromUtf8(Process.readAllStandardError()); });
        Process.start(Program, Arguments);
        if (!Process.waitForStarted(5000)) {
            return false;
        }
        [[maybe_unused]] const bool Said = QTest::qWaitFor(
            [&] {
                const QRegularExpressionMatch Match = Listening.match(Output + Errors);
                if (Match.hasMatch()) {
                    Port = Match.captured(1).toUShort();
                }
                return Port != 0 || Process.state() == QProcess::NotRunning;
            },
            10000);
        return Port != 0;
    }

    // pymodbus's RTU-over-TCP server (tests/support/rtu_over_tcp_server.py) at `Script`.
    bool StartGateway(const QString& Script, const QStringList& Arguments = {}) {
        return Start(QStringLiteral("/usr/bin/python3"), QStringList{Script} + Arguments,
                     QRegularExpression(QStringLiteral("listening (\\d+)")));
    }

    // socat taking one connection on 127.0.0.1 to the pseudo-terminal `Device`, raw, for a minute
    // at the most.
    bool StartBridge(const QString& Device) {
        return Start(
            QStringLiteral("timeout"),
            {QStringLiteral("60"), QStringLiteral("socat"), QStringLiteral("-d"),
             QStringLiteral("-d"), QStringLiteral("TCP-LISTEN:0,bind=127.0.0.1,reuseaddr"),
             QStringLiteral("OPEN:%1,rawer").arg(Device)},
            QRegularExpression(QStringLiteral("listening on AF=2 127\\.0\\.0\\.1:(\\d+)")));
    }

    // How many of its lines of standard output are `Line`.
    int Count(const QString& Line) const {
        return static_cast<int>(Output.split(QLatin1Char('\n')).count(Line));
    }
    QString Name() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(Port); }
    QString Said() const { return Output + Errors; }

    QProcess Process;
    QString Output;
    QString Errors;
    quint16 Port = 0;
};

}  // namespace support

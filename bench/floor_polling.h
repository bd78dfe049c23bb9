#pragma once

// What the floors of tools/measure-polling share: the send step as the seed does it, with
// nothing of the program's own. At every tick the port is closed, set to 4800 8N1, opened, its
// pending input dropped, and the status request to address 1 written; what is read is handed
// on as it comes.

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

#include <functional>

namespace bench {

class SeedPolling : public QObject {
public:
    SeedPolling(const QString& Device, std::function<void(const QByteArray&)> Received)
        : Device(Device), Received(std::move(Received)) {
        Tick.setInterval(500);
        connect(&Tick, &QTimer::timeout, this, &SeedPolling::Send);
        connect(&Port, &QSerialPort::readyRead, this, [this] { this->Received(Port.readAll()); });
    }

    void Start() { Tick.start(); }

private:
    void Send() {
        if (Port.isOpen()) {
            Port.close();
        }
        Port.setPortName(Device);
        if (!Port.open(QIODevice::ReadWrite)) {
            return;
        }
        Port.setBaudRate(4800);
        Port.setDataBits(QSerialPort::Data8);
        Port.setParity(QSerialPort::NoParity);
        Port.setStopBits(QSerialPort::OneStop);
        Port.clear(QSerialPort::Input);
        // Read holding registers 0 to 4 of slave 1, with its CRC.
        static const char Request[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x05, char(0x85), char(0xC9)};
        Port.write(Request, sizeof Request);
    }

    QString Device;
    std::function<void(const QByteArray&)> Received;
    QSerialPort Port;
    QTimer Tick;
};

}  // namespace bench

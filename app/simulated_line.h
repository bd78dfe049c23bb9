#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <vector>

#include "app/demo_device.h"
#include "serial/in_process_line.h"
#include "sim/paced_slave.h"

namespace app {

// The simulated device on an in-process line, paced as on a wire: a request ends where the line
// falls silent for 3.5 characters, and a reply reaches the program once its bytes would have
// crossed the line at the speed the program set.
class SimulatedLine : public QObject, public DemoFarEnd {
    Q_OBJECT

public:
    explicit SimulatedLine(std::uint32_t Seed);

    void PutOn(serial::PortMap& Ports, int Port) override { Ports.Map(Port, Wire); }
    QString Where() const override { return Wire.Name(); }
    // Replies that reached the program's open end.
    std::size_t RepliesSent() const override { return Replies; }

private:
    void OnProgramSent(const QByteArray& Bytes);
    void EndOfFrame();
    void Deliver();
    unsigned BitsPerCharacter() const;

    serial::InProcessLine Wire;
    sim::PacedSlave Slave;
    QTimer Silence;
    QTimer OnTheWire;
    QByteArray Reply;
    std::size_t Replies = 0;
};

}  // namespace app

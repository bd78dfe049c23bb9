#pragma once

#include "serial/line.h"

namespace serial {

// A line with both ends in this program: the port control holds one end as it holds a real
// port, and whatever plays the device holds the other (the demo's simulated device, where there
// is no pseudo-terminal to put it behind). Bytes pass unchanged and in order; the far end paces
// its replies itself.
class InProcessLine : public Line {
    Q_OBJECT

public:
    explicit InProcessLine(const QString& Name, QObject* Parent = nullptr);

    QString Name() const override { return Label; }
    // Busy while the program's end is already open.
    LineOpening Open(const LineSettings& Settings) override;
    void Close() override;
    bool IsOpen() const override { return Opened; }
    void Apply(const LineSettings& Settings) override { InForce = Settings; }

    qint64 BytesAvailable() const override { return Incoming.size(); }
    QByteArray Read() override;
    QByteArray Peek() override { return Incoming; }
    bool Write(const QByteArray& Bytes) override;
    bool Flush() override;
    QString WriteError() const override { return LastWriteError; }

    // The far end's side.
    // The settings the program opened the line with: a device paces its replies by the speed.
    LineSettings Settings() const { return InForce; }
    // Bytes for the program. While its end is closed they are lost, as on a real line (false).
    // However many come before the event loop turns, the program is told once.
    bool SendToProgram(const QByteArray& Bytes);

signals:
    // What the program has written, once handed to the line.
    void ProgramSent(const QByteArray& Bytes);

private:
    void TellProgram();

    QString Label;
    bool Opened = false;
    LineSettings InForce;
    QByteArray Incoming;
    QByteArray Outgoing;
    bool TellingProgram = false;
    bool FlushQueued = false;
    QString LastWriteError;
};

}  // namespace serial

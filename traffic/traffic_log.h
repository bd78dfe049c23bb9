#pragma once

// Every byte each way on the line, as the poller reports it, gathered into exchanges: the
// request it wrote, each read of the reply with its time, and how the exchange ended. Bytes that
// come while no exchange is open are unsolicited; reads of them close together make one frame.
// Each finished exchange goes into the store and, with --capture, into the capture file, whole.
//
// Connect the poller's LineActivity to Add and its Finished to Finished. Nothing here needs a
// display: a run without a window captures the same way.

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

#include "link/exchange_outcome.h"
#include "link/line_event.h"
#include "traffic/capture_file.h"
#include "traffic/modbus_tcp_capture.h"
#include "traffic/traffic_store.h"

namespace traffic {

// Unsolicited reads this close together belong to one frame. A Modbus RTU frame ends after 3.5
// quiet characters, but a USB adapter hands one frame over in pieces up to 16 ms apart, so the
// pause is the one the exchange's own silence never goes below.
inline constexpr int UnsolicitedGapMs = 50;

class TrafficLog : public QObject {
    Q_OBJECT

public:
    explicit TrafficLog(Limits Bounds = {}, QObject* Parent = nullptr);
    ~TrafficLog() override;

    const TrafficStore& Store() const { return Kept; }

    // Starts capturing to `Path`; returns why it was refused (the file as it was), or an empty
    // text. The words are the operator's language, for a message box and standard error alike.
    // `Device` is the port's device: for a Modbus TCP gateway (modbus-tcp://) the capture is
    // written as Modbus TCP (traffic/modbus_tcp_capture.h), otherwise as Modbus RTU.
    QString StartCapture(const QString& Path, const QString& Device = {});
    void StopCapture();
    bool IsCapturing() const { return Capture.IsOpen(); }
    QString CapturePath() const { return Capture.Path(); }

    // What the poller reports.
    void Add(const exchange::LineEvent& Event);
    void Finished(const exchange::ExchangeOutcome& Outcome);
    // Puts an unsolicited frame still gathering into the store (and the capture) now: at the
    // end of a run, before its capture is closed.
    void Flush();

signals:
    // The store grew by `Count` exchanges at its end; then the oldest may be dropped.
    void Appended(quint64 Count);
    void AboutToDrop(quint64 Count);
    void Dropped(quint64 Count);
    // The capture stopped because the disk refused it; every exchange before is in the file.
    void CaptureFailed(const QString& Why);

private:
    struct Gathering {
        bool Open = false;
        Entry Frame;
        std::int64_t StartNs = 0;
        std::int64_t LastNs = 0;
        std::optional<std::uint16_t> Transaction;  // the request's, on a Modbus TCP gateway
    };

    void AddReply(Gathering& Into, const exchange::LineEvent& Event);
    void Commit(Gathering& Done);
    void WriteCapture(const Gathering& Done);

    TrafficStore Kept;
    CaptureFile Capture;
    std::optional<pcap::TcpStream> ModbusTcp;  // how a Modbus TCP capture tells its frames
    Gathering Exchange;
    Gathering Unsolicited;
    QTimer UnsolicitedQuiet;
};

}  // namespace traffic

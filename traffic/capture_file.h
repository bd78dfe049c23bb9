#pragma once

// A capture written as the line runs: the pcap file of --capture.
//
// Each exchange's packets go to the file in one write and are flushed to the device before the
// next, so a kill or a power cut loses at most the exchange in flight. A write the disk cuts
// short is taken back to the last whole packet and the capture stops. An existing file is
// appended to only when it is a capture this tool can go on with (pcap, microsecond times, link
// type 147, in either byte order), after a packet cut short at its end has been taken off; any
// other file is refused and left as it was. While it is open the file is locked, so that no
// second program appends to it at the same time.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

#include "traffic/pcap_format.h"

namespace traffic {

struct CaptureFailure {
    enum class Kind {
        CannotOpen,      // the path cannot be opened for writing (or read to check it)
        NotARegularFile, // a device, a FIFO, a socket or a directory
        NotACapture,     // not a pcap file
        OtherCapture,    // a pcap file of another kind: nanosecond times, another link type
        Damaged,         // a pcap file with a packet longer than any it may hold
        InUse,           // another program holds it open for writing
        WriteFailed,     // the disk refused the packets: full, over a size limit, gone
    };
    Kind What;
    QString Reason;  // the system's words, or what the file holds, for standard error
};

class CaptureFile {
public:
    CaptureFile() = default;
    ~CaptureFile();
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    // A new file gets a header of `LinkType`; an old one is appended to only if it has it.
    std::optional<CaptureFailure> Open(const QString& Path,
                                       std::uint32_t LinkType = pcap::LinkTypeUser0);
    // The packets of one exchange, encoded for Header(). On failure the capture is closed and
    // the file holds every packet before.
    std::optional<CaptureFailure> Write(const QByteArray& Packets);
    void Close();

    bool IsOpen() const { return File.isOpen(); }
    // The path it was opened by: the file is opened by its descriptor, which has no name.
    QString Path() const { return Given; }
    // The file's own header: packets appended to an old capture follow its byte order.
    const pcap::FileHeader& Header() const { return Format; }
    qint64 BytesWritten() const { return Written; }

private:
    std::optional<CaptureFailure> Refuse(CaptureFailure::Kind What, const QString& Reason);
    bool Lock();

    QFile File;
    QString Given;
    pcap::FileHeader Format;
    qint64 WholeSize = 0;
    qint64 Written = 0;
};

}  // namespace traffic

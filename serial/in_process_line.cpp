/*
 * Passes bytes between two ends inside one program by way of two buffers. What Write gathers in
 * Outgoing, Flush emits as ProgramSent; what SendToProgram gathers in Incoming, Read takes away
 * after ReadyRead. Each direction keeps at most one queued call pending, and both refuse bytes
 * until Open.
 */
#include "serial/in_process_line.h"

#include <utility>

namespace serial {

InProcessLine::InProcessLine(const QString& Name, QObject* Parent) : Line(Parent), Label(Name) {}

LineOpening InProcessLine::Open(const LineSettings& Settings) {
    if (Opened) {
        return {OpenError::Busy, QStringLiteral("In use: the line is already open")};
    }
    Opened = true;
    InForce = Settings;
    Incoming.clear();
    return {};
}

void InProcessLine::Close() {
    Opened = false;
    Incoming.clear();
    Outgoing.clear();
}

QByteArray InProcessLine::Read() {
    return std::exchange(Incoming, QByteArray());
}

bool InProcessLine::Write(const QByteArray& Bytes) {
    LastWriteError.clear();
    if (!Opened) {
        LastWriteError = QStringLiteral("the line is not open");
        return false;
    }
    Outgoing += Bytes;
    // A real driver sends what was written once the event loop turns, flushed or not.
    if (!FlushQueued) {
        FlushQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before Flush, so that a Write made by a ProgramSent handler queues a
                // turn of its own.
                FlushQueued = false;
                if (Opened) {
                    Flush();
                }
            },
            Qt::QueuedConnection);
    }
    return true;
}

bool InProcessLine::Flush() {
    if (!Opened) {
        LastWriteError = QStringLiteral("the line is not open");
        return false;
    }
    if (!Outgoing.isEmpty()) {
        // Outgoing is emptied before the signal goes out, so a handler that writes or flushes
        // again cannot send these bytes twice.
        emit ProgramSent(std::exchange(Outgoing, QByteArray()));
    }
    return true;
}

bool InProcessLine::SendToProgram(const QByteArray& Bytes) {
    if (!Opened) {
        return false;
    }
    Incoming += Bytes;
    if (!TellingProgram) {
        TellingProgram = true;
        QMetaObject::invokeMethod(this, &InProcessLine::TellProgram, Qt::QueuedConnection);
    }
    return true;
}

void InProcessLine::TellProgram() {
    TellingProgram = false;
    // The line may have been closed, or Read may have emptied Incoming, since this call was
    // queued.
    if (Opened && !Incoming.isEmpty()) {
        emit ReadyRead();
    }
}

}  // namespace serial

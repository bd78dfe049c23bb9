#pragma once

// What one receive event read, as the window shows it: every byte for the log, and the reply
// the boxes show, decoded here once for everyone who shows or keeps it.

#include <QByteArray>

#include <optional>

#include "modbus/status_messages.h"

namespace exchange {

struct ReceivedRead {
    QByteArray Bytes;    // every byte the read took, for the log
    qsizetype Echo = 0;  // how many of its first bytes are the request an adapter handed back
    // The 15 bytes behind the echo, unchecked: a technician polling a misbehaving device wants to
    // see what it sent. None when the read holds fewer.
    std::optional<modbus::StatusReply> Reply;
};

// `Echo` is clamped to the read.
ReceivedRead ReadOf(const QByteArray& Bytes, qsizetype Echo = 0);

}  // namespace exchange

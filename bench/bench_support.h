#pragma once

#include <QApplication>
#include <QByteArray>

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "modbus/status_messages.h"

namespace bench {

// A reply as the device sends it: status 85 (every flag set), readings 23.4 to 23.6.
inline QByteArray TypicalReply() {
    const std::uint8_t Bytes[] = {1, 3, 10, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236, 72, 68};
    return QByteArray(reinterpret_cast<const char*>(Bytes), sizeof Bytes);
}

// Resident set size of this process in bytes.
inline long long ResidentBytes() {
    std::ifstream Statm("/proc/self/statm");
    long long Pages = 0, Resident = 0;
    Statm >> Pages >> Resident;
    return Resident * sysconf(_SC_PAGESIZE);
}

// The window runs on Qt's offscreen platform unless told otherwise: it paints as on a screen.
inline void UseOffscreenUnlessSet() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

}  // namespace bench

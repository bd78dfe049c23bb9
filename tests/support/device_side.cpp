#include "tests/support/device_side.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

namespace support {

QByteArray ToBytes(const std::vector<std::uint8_t>& Values) {
    return QByteArray(reinterpret_cast<const char*>(Values.data()), qsizetype(Values.size()));
}

bool WriteToProgram(int Fd, const QByteArray& Data) {
    qsizetype Done = 0;
    while (Done < Data.size()) {
        const ssize_t Written = ::write(Fd, Data.constData() + Done, Data.size() - Done);
        if (Written <= 0) {
            return false;
        }
        Done += Written;
    }
    return true;
}

QByteArray ReadFromProgram(int Fd, qsizetype Count) {
    QByteArray Data;
    QDeadlineTimer Deadline(5000);
    while (Data.size() < Count && !Deadline.hasExpired()) {
        QCoreApplication::processEvents();
        pollfd Poll{Fd, POLLIN, 0};
        // Each wait is at most 20 ms, so a silent line still lets events and the deadline be
        // looked at.
        if (::poll(&Poll, 1, 20) > 0) {
            char Buffer[512];
            // With 5 of 8 bytes held, at most 3 are read; later ones stay for the next call.
            const ssize_t Got =
                ::read(Fd, Buffer, std::min<qsizetype>(sizeof Buffer, Count - Data.size()));
            if (Got <= 0) {
                break;
            }
            Data.append(Buffer, Got);
        }
    }
    return Data;
}

speed_t LineSpeed(const QString& Device) {
    const int Fd = ::open(Device.toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    termios Settings{};
    ::tcgetattr(Fd, &Settings);
    ::close(Fd);
    return ::cfgetospeed(&Settings);
}

}  // namespace support

#pragma once

// A listening socket whose queue of connections not yet accepted is full: the system drops the
// next connection's SYN as if nothing were there, and the connection waits without an answer.
// All on the loopback interface: no firewall rule, no address off this machine.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QString>

#include <vector>

namespace support {

class FullBacklog {
public:
    FullBacklog() {
        Listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t Length = sizeof Address;
        if (::bind(Listener, reinterpret_cast<sockaddr*>(&Address), Length) != 0 ||
            ::listen(Listener, 0) != 0 ||
            ::getsockname(Listener, reinterpret_cast<sockaddr*>(&Address), &Length) != 0) {
            return;
        }
        Port = ntohs(Address.sin_port);
        // Fill the queue until a connection is left waiting; a backlog of 0 takes one on Linux.
        for (int Filler = 0; Filler < 8; ++Filler) {
            const int Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            Fillers.push_back(Fd);
            ::connect(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof Address);
            pollfd Poll{Fd, POLLOUT, 0};
            if (::poll(&Poll, 1, 200) == 0) {
                Full = true;
                return;
            }
        }
    }
    ~FullBacklog() {
        for (const int Fd : Fillers) {
            ::close(Fd);
        }
        ::close(Listener);
    }
    FullBacklog(const FullBacklog&) = delete;
    FullBacklog& operator=(const FullBacklog&) = delete;

    QString Name(const QString& Scheme = QStringLiteral("tcp")) const {
        return QStringLiteral("%1://127.0.0.1:%2").arg(Scheme).arg(Port);
    }

    int Listener = -1;
    std::vector<int> Fillers;
    quint16 Port = 0;
    bool Full = false;
};

}  // namespace support

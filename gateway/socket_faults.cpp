#include "gateway/socket_faults.h"

namespace gateway {

serial::LineOpening ConnectionFailure(QAbstractSocket::SocketError Error, const QString& Reason) {
    using serial::OpenError;
    switch (Error) {
        case QAbstractSocket::ConnectionRefusedError:
            return {OpenError::ConnectionRefused, Reason};
        case QAbstractSocket::HostNotFoundError:
            return {OpenError::HostNotFound, Reason};
        case QAbstractSocket::SocketTimeoutError:
            return {OpenError::TimedOut, Reason};
        // Qt tells an unreachable network and an unreachable host apart only in the reason.
        case QAbstractSocket::NetworkError:
            return {OpenError::NetworkUnreachable, Reason};
        default:
            return {OpenError::Other, Reason};
    }
}

}  // namespace gateway

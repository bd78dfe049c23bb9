#pragma once

// How Qt's socket errors are told to the port control.

#include <QAbstractSocket>
#include <QString>

#include "serial/line.h"

namespace gateway {

serial::LineOpening ConnectionFailure(QAbstractSocket::SocketError Error, const QString& Reason);

}  // namespace gateway

#include "logging/categories.h"

namespace logging {

// Qt's default message pattern puts the category before the text: "ardelvane: ...".
Q_LOGGING_CATEGORY(Diagnostics, "ardelvane")
Q_LOGGING_CATEGORY(StatusLine, "ardelvane.status", QtWarningMsg)
Q_LOGGING_CATEGORY(KeepingLog, "ardelvane.keeping")
Q_LOGGING_CATEGORY(AppLog, "ardelvane.app")
Q_LOGGING_CATEGORY(Traffic, "ardelvane.traffic")
Q_LOGGING_CATEGORY(GatewayLog, "ardelvane.gateway")

}  // namespace logging

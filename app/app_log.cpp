/*
 * Defines the logging category that the program entry's messages go through.
 */
#include "app/app_log.h"

Q_LOGGING_CATEGORY(AppLog, "ardelvane.app")

#include "app/standard_output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace app {

void TakeBrokenPipeAsWriteError() {
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

std::optional<QString> WriteOutputLine(const QString& Line) {
    errno = 0;
    // Flushed at once: a script reading the pipe sees each line as it comes.
    if (std::fputs(qUtf8Printable(Line + QLatin1Char('\n')), stdout) >= 0 &&
        std::fflush(stdout) == 0) {
        return std::nullopt;
    }
    const int Error = errno;
    std::clearerr(stdout);
    return Error != 0 ? QString::fromLocal8Bit(std::strerror(Error))
                      : QStringLiteral("the write failed");
}

}  // namespace app

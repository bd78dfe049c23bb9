// The console's requests to end the program (Ctrl+C, Ctrl+Break, the console window closed),
// turned into the same Qt signal as POSIX signals are elsewhere, with their numbers, so that the
// exit statuses read as on Linux. Windows calls the handler on a thread of its own; the event
// loop does the rest.

#include "app/termination_signals.h"

#include <QMetaObject>

#include <windows.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <mutex>

namespace app {

namespace {

std::mutex Lock;
std::function<void()> Post;  // under Lock: hands the note to the watcher's event loop
std::atomic<int> Noted{0};
// Set when the watcher is gone: the program has ended the orderly way.
HANDLE Ended = nullptr;

// Ctrl+Break has no POSIX signal of its own; the C runtime of Windows calls it SIGBREAK (21).
constexpr int BreakSignal = 21;

BOOL WINAPI NoteControl(DWORD Event) {
    int Number = 0;
    switch (Event) {
        case CTRL_C_EVENT:
            Number = SIGINT;
            break;
        case CTRL_BREAK_EVENT:
            Number = BreakSignal;
            break;
        case CTRL_CLOSE_EVENT:
            Number = SIGTERM;
            break;
        default:
            return FALSE;  // log-off and shut-down reach services only
    }
    // A second request while the first is handled ends the program at once (the next handler is
    // the system's), as it would have without this one.
    int Expected = 0;
    if (!Noted.compare_exchange_strong(Expected, Number)) {
        return FALSE;
    }
    {
        const std::lock_guard Guard(Lock);
        if (!Post) {
            return FALSE;
        }
        Post();
    }
    // The system ends the process as soon as a close event's handler returns: it waits (at most
    // the 5 s Windows gives) for the orderly end.
    if (Event == CTRL_CLOSE_EVENT && Ended) {
        ::WaitForSingleObject(Ended, 4500);
    }
    return TRUE;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* Parent) : QObject(Parent) {
    Noted = 0;
    if (!Ended) {
        Ended = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ::ResetEvent(Ended);
    {
        const std::lock_guard Guard(Lock);
        Post = [this] {
            QMetaObject::invokeMethod(
                this, [this] { Deliver(); }, Qt::QueuedConnection);
        };
    }
    ::SetConsoleCtrlHandler(NoteControl, TRUE);
}

TerminationSignals::~TerminationSignals() {
    ::SetConsoleCtrlHandler(NoteControl, FALSE);
    {
        const std::lock_guard Guard(Lock);
        Post = nullptr;
    }
    if (Ended) {
        ::SetEvent(Ended);
    }
}

void TerminationSignals::Deliver() {
    if (First == 0) {
        First = Noted;
    }
    emit EndRequested(Noted);
}

}  // namespace app

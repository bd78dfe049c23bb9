// Where Qt's platform is X11 (xcb), the display is tried with libxcb, which Qt's own xcb plugin
// uses, before QApplication would try it and abort.

#include "app/display_check.h"

#include <xcb/xcb.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace app {

namespace {

// A server that accepted the connection but never sends its greeting (a link that died under an
// open ssh -X) would hold xcb_connect for ever; this long and it counts as silent.
constexpr std::chrono::seconds AnswerWait{10};

// A server whose last client has just left resets, and drops a client that connects meanwhile;
// its reset takes milliseconds. Tried again this often, that far apart, before it counts as gone:
// a display that is not there costs the operator half a second more.
constexpr int Attempts = 5;
constexpr std::chrono::milliseconds BetweenAttempts{100};

void Disconnect(void* Connection) {
    xcb_disconnect(static_cast<xcb_connection_t*>(Connection));
}

QString Environment(const char* Name) {
    return qEnvironmentVariable(Name);
}

// The platform Qt will pick: the first of a "wayland;xcb" list; with none named, the session's
// kind, and Wayland where only a Wayland display is set.
QString ChosenPlatform(const QString& Platform) {
    const QString Named = Platform.isEmpty() ? Environment("QT_QPA_PLATFORM") : Platform;
    if (!Named.isEmpty()) {
        return Named.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0);
    }
    const QString Session = Environment("XDG_SESSION_TYPE");
    if (Session == QLatin1String("wayland") ||
        (Session != QLatin1String("x11") && Environment("DISPLAY").isEmpty() &&
         !Environment("WAYLAND_DISPLAY").isEmpty())) {
        return QStringLiteral("wayland");
    }
    return QStringLiteral("xcb");
}

}  // namespace

std::optional<DisplayFault> CheckDisplay(const QString& Platform, const QString& Display,
                                         DisplayHold& Hold) {
    const QString Chosen = ChosenPlatform(Platform);
    const bool Named = !Platform.isEmpty() || !Environment("QT_QPA_PLATFORM").isEmpty();
    if (!Named && Environment("DISPLAY").isEmpty() && Environment("WAYLAND_DISPLAY").isEmpty() &&
        Display.isEmpty()) {
        return DisplayFault{DisplayFault::Kind::NoneSet, {}};
    }
    if (Chosen != QLatin1String("xcb")) {
        return std::nullopt;  // Qt's platform of its own choosing (wayland, offscreen, ...)
    }
    const QString Name = Display.isEmpty() ? Environment("DISPLAY") : Display;
    if (Name.isEmpty()) {
        return DisplayFault{DisplayFault::Kind::NoneSet, {}};
    }

    // The attempt runs on a thread of its own, so that a silent server cannot hold the program;
    // a thread left waiting there ends with the program.
    auto Connected = std::make_shared<std::promise<DisplayHold>>();
    std::future<DisplayHold> Outcome = Connected->get_future();
    std::thread([Connected, Target = Name.toLocal8Bit()] {
        for (int Attempt = 1;; ++Attempt) {
            DisplayHold Connection(xcb_connect(Target.constData(), nullptr), Disconnect);
            if (xcb_connection_has_error(static_cast<xcb_connection_t*>(Connection.get())) == 0) {
                Connected->set_value(std::move(Connection));
                return;
            }
            if (Attempt == Attempts) {
                Connected->set_value(nullptr);
                return;
            }
            Connection.reset();
            std::this_thread::sleep_for(BetweenAttempts);
        }
    }).detach();
    if (Outcome.wait_for(AnswerWait) != std::future_status::ready) {
        return DisplayFault{DisplayFault::Kind::Silent, Name};
    }
    Hold = Outcome.get();
    if (!Hold) {
        return DisplayFault{DisplayFault::Kind::Unreachable, Name};
    }
    return std::nullopt;
}

}  // namespace app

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

std::optional<DisplayFault> CheckDisplay(const QString& Platform, const QString& Display) {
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
    auto Connected = std::make_shared<std::promise<bool>>();
    std::future<bool> Outcome = Connected->get_future();
    std::thread([Connected, Target = Name.toLocal8Bit()] {
        xcb_connection_t* Connection = xcb_connect(Target.constData(), nullptr);
        const bool Usable = xcb_connection_has_error(Connection) == 0;
        xcb_disconnect(Connection);
        Connected->set_value(Usable);
    }).detach();
    if (Outcome.wait_for(AnswerWait) != std::future_status::ready) {
        return DisplayFault{DisplayFault::Kind::Silent, Name};
    }
    if (!Outcome.get()) {
        return DisplayFault{DisplayFault::Kind::Unreachable, Name};
    }
    return std::nullopt;
}

}  // namespace app

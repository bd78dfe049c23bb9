// How long a program takes from exec to its first window on the screen, and how much memory it
// holds then: the clock of tools/measure-startup.
//
//     first_map [--settle MS] [--timeout MS] PROGRAM [ARGUMENTS...]
//
// Watches the X display's root window for MapNotify (SubstructureNotify, which any number of
// clients may select) before it starts the program, so the map cannot be missed; the clock is
// CLOCK_MONOTONIC read just before fork and when the event is taken off the socket. The window
// counted is the first top-level, not override-redirect window whose _NET_WM_PID is the
// program's. Without a window manager (Xvfb alone) the server maps it as soon as the client
// asks. Resident memory is VmRSS (with its anonymous, file and shared parts) from
// /proc/PID/status once the window is mapped, and again `--settle` ms later, when the first
// paint is done. The time its threads have run until the map is read from
// /proc/PID/task/*/schedstat. The program is then ended with SIGTERM.
//
// Prints one line: mapped_ms=… cpu_ms=… rss_kib=… anon_kib=… file_kib=… shmem_kib=…
//                  settled_rss_kib=… settled_anon_kib=… settled_file_kib=… settled_shmem_kib=…

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

double NowMs() {
    timespec Now{};
    clock_gettime(CLOCK_MONOTONIC, &Now);
    return static_cast<double>(Now.tv_sec) * 1e3 + static_cast<double>(Now.tv_nsec) / 1e6;
}

struct Resident {
    long Total = -1;
    long Anonymous = -1;
    long File = -1;
    long Shared = -1;
};

Resident ResidentOf(pid_t Pid) {
    Resident Found;
    std::ifstream Status("/proc/" + std::to_string(Pid) + "/status");
    std::string Line;
    const auto Field = [&Line](const char* Name, long& Into) {
        const std::size_t Length = std::strlen(Name);
        if (Line.compare(0, Length, Name) == 0) {
            Into = std::strtol(Line.c_str() + Length, nullptr, 10);
        }
    };
    while (std::getline(Status, Line)) {
        Field("VmRSS:", Found.Total);
        Field("RssAnon:", Found.Anonymous);
        Field("RssFile:", Found.File);
        Field("RssShmem:", Found.Shared);
    }
    return Found;
}

// The time the process's threads have run, from /proc/PID/task/*/schedstat (nanoseconds): less
// moved by other work on the machine than the wall clock is, though not untouched by it.
double CpuMs(pid_t Pid) {
    const std::string Tasks = "/proc/" + std::to_string(Pid) + "/task";
    DIR* Folder = opendir(Tasks.c_str());
    if (Folder == nullptr) {
        return -1;
    }
    double Total = 0;
    while (const dirent* Entry = readdir(Folder)) {
        if (Entry->d_name[0] == '.') {
            continue;
        }
        std::ifstream Schedstat(Tasks + "/" + Entry->d_name + "/schedstat");
        double Running = 0;
        if (Schedstat >> Running) {
            Total += Running / 1e6;
        }
    }
    closedir(Folder);
    return Total;
}

[[noreturn]] void Fail(const char* Why) {
    std::fprintf(stderr, "first_map: %s\n", Why);
    std::exit(1);
}

xcb_atom_t AtomNamed(xcb_connection_t* Connection, const char* Name) {
    xcb_intern_atom_reply_t* Reply = xcb_intern_atom_reply(
        Connection,
        xcb_intern_atom(Connection, 0, static_cast<std::uint16_t>(std::strlen(Name)), Name),
        nullptr);
    if (Reply == nullptr) {
        Fail("the X server did not answer");
    }
    const xcb_atom_t Atom = Reply->atom;
    std::free(Reply);
    return Atom;
}

long WindowPid(xcb_connection_t* Connection, xcb_window_t Window, xcb_atom_t PidAtom) {
    xcb_get_property_reply_t* Reply = xcb_get_property_reply(
        Connection, xcb_get_property(Connection, 0, Window, PidAtom, XCB_ATOM_CARDINAL, 0, 1),
        nullptr);
    long Pid = -1;
    if (Reply != nullptr && xcb_get_property_value_length(Reply) == 4) {
        Pid = *static_cast<const std::uint32_t*>(xcb_get_property_value(Reply));
    }
    std::free(Reply);
    return Pid;
}

void End(pid_t Pid) {
    kill(Pid, SIGTERM);
    for (int Tries = 0; Tries < 500; ++Tries) {
        if (waitpid(Pid, nullptr, WNOHANG) == Pid) {
            return;
        }
        usleep(10000);
    }
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
}

}  // namespace

int main(int argc, char* argv[]) {
    int SettleMs = 1000;
    int TimeoutMs = 30000;
    int First = 1;
    while (First + 1 < argc && argv[First][0] == '-') {
        if (std::strcmp(argv[First], "--settle") == 0) {
            SettleMs = std::atoi(argv[First + 1]);
        } else if (std::strcmp(argv[First], "--timeout") == 0) {
            TimeoutMs = std::atoi(argv[First + 1]);
        } else {
            break;
        }
        First += 2;
    }
    if (First >= argc) {
        Fail("usage: first_map [--settle MS] [--timeout MS] PROGRAM [ARGUMENTS...]");
    }

    int Screen = 0;
    xcb_connection_t* Connection = xcb_connect(nullptr, &Screen);
    if (xcb_connection_has_error(Connection) != 0) {
        Fail("cannot connect to the X display");
    }
    const int Socket = xcb_get_file_descriptor(Connection);
    fcntl(Socket, F_SETFD, fcntl(Socket, F_GETFD) | FD_CLOEXEC);
    xcb_screen_iterator_t Screens = xcb_setup_roots_iterator(xcb_get_setup(Connection));
    for (int Index = 0; Index < Screen; ++Index) {
        xcb_screen_next(&Screens);
    }
    const xcb_window_t Root = Screens.data->root;
    const std::uint32_t Mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (xcb_generic_error_t* Error = xcb_request_check(
            Connection,
            xcb_change_window_attributes_checked(Connection, Root, XCB_CW_EVENT_MASK, &Mask))) {
        std::free(Error);
        Fail("cannot watch the root window");
    }
    const xcb_atom_t PidAtom = AtomNamed(Connection, "_NET_WM_PID");

    const double Started = NowMs();
    const pid_t Child = fork();
    if (Child < 0) {
        Fail("cannot fork");
    }
    if (Child == 0) {
        execvp(argv[First], argv + First);
        std::perror("first_map: exec");
        _exit(127);
    }

    double Mapped = -1;
    while (Mapped < 0) {
        while (xcb_generic_event_t* Event = xcb_poll_for_event(Connection)) {
            if ((Event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                const auto* Map = reinterpret_cast<const xcb_map_notify_event_t*>(Event);
                const double At = NowMs();
                if (Mapped < 0 && Map->event == Root && Map->override_redirect == 0 &&
                    WindowPid(Connection, Map->window, PidAtom) == Child) {
                    Mapped = At;
                }
            }
            std::free(Event);
        }
        if (Mapped >= 0) {
            break;
        }
        if (xcb_connection_has_error(Connection) != 0) {
            End(Child);
            Fail("the X connection broke");
        }
        if (waitpid(Child, nullptr, WNOHANG) == Child) {
            Fail("the program ended before it showed a window");
        }
        if (NowMs() - Started > TimeoutMs) {
            End(Child);
            Fail("no window within the time allowed");
        }
        pollfd Wait{Socket, POLLIN, 0};
        poll(&Wait, 1, 10);
    }
    const double RanMs = CpuMs(Child);
    const Resident AtMap = ResidentOf(Child);
    usleep(static_cast<useconds_t>(SettleMs) * 1000);
    const Resident Settled = ResidentOf(Child);
    End(Child);
    xcb_disconnect(Connection);

    std::printf(
        "mapped_ms=%.3f cpu_ms=%.3f rss_kib=%ld anon_kib=%ld file_kib=%ld shmem_kib=%ld "
        "settled_rss_kib=%ld settled_anon_kib=%ld settled_file_kib=%ld settled_shmem_kib=%ld\n",
        Mapped - Started, RanMs, AtMap.Total, AtMap.Anonymous, AtMap.File, AtMap.Shared,
        Settled.Total, Settled.Anonymous, Settled.File, Settled.Shared);
    return 0;
}

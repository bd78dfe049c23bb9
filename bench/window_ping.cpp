// How soon a window's event loop answers: sends the window manager's ping (_NET_WM_PING, as a
// window manager does to find a hung window) every 20 ms and times each answer. Qt answers it
// from the event loop's thread, so a wait there that holds the loop shows as a late answer.
//
//     window_ping --window ID [--seconds 10] [--interval-ms 20] [--limit-ms 50]
//
// Prints one line: pings sent (less those sent within the limit of the end), answered within the
// limit, the slowest answer, the longest time without an answer, and the pings the slowest took
// place around (seconds from the start). An answer still owed at the end counts as late as the end.

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t Atom(xcb_connection_t* Connection, const char* Name) {
    xcb_intern_atom_reply_t* Reply = xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, 0, static_cast<uint16_t>(std::strlen(Name)), Name),
        nullptr);
    const xcb_atom_t Found = Reply != nullptr ? Reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(Reply);
    return Found;
}

double Ms(Clock::duration Span) {
    return std::chrono::duration<double, std::milli>(Span).count();
}

}  // namespace

int main(int Count, char** Arguments) {
    xcb_window_t Window = 0;
    double Seconds = 10;
    int IntervalMs = 20;
    double LimitMs = 50;
    for (int At = 1; At + 1 < Count; At += 2) {
        const std::string Option = Arguments[At];
        const char* Value = Arguments[At + 1];
        if (Option == "--window") {
            Window = static_cast<xcb_window_t>(std::strtoul(Value, nullptr, 0));
        } else if (Option == "--seconds") {
            Seconds = std::atof(Value);
        } else if (Option == "--interval-ms") {
            IntervalMs = std::atoi(Value);
        } else if (Option == "--limit-ms") {
            LimitMs = std::atof(Value);
        }
    }
    if (Window == 0 || IntervalMs < 1) {
        std::fprintf(stderr,
                     "usage: window_ping --window ID [--seconds S] [--interval-ms MS] "
                     "[--limit-ms MS]\n");
        return 2;
    }
    int ScreenNumber = 0;
    xcb_connection_t* Connection = xcb_connect(nullptr, &ScreenNumber);
    if (xcb_connection_has_error(Connection) != 0) {
        std::fprintf(stderr, "window_ping: cannot connect to the X server\n");
        return 2;
    }
    xcb_screen_iterator_t Screens = xcb_setup_roots_iterator(xcb_get_setup(Connection));
    for (int Skip = 0; Skip < ScreenNumber; ++Skip) {
        xcb_screen_next(&Screens);
    }
    const xcb_window_t Root = Screens.data->root;
    const xcb_atom_t Protocols = Atom(Connection, "WM_PROTOCOLS");
    const xcb_atom_t Ping = Atom(Connection, "_NET_WM_PING");
    // Qt sends the answer to the root window for whoever listens to its structure notifications
    // (or redirects its children, as a window manager does); listening to the first does not
    // make this program the window manager.
    const uint32_t Mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(Connection, Root, XCB_CW_EVENT_MASK, &Mask);
    xcb_flush(Connection);

    std::map<uint32_t, Clock::time_point> Owed;
    std::vector<std::pair<double, double>> Answers;  // sent at (s), answered after (ms)
    const Clock::time_point Start = Clock::now();
    const Clock::time_point End =
        Start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(Seconds));
    Clock::time_point NextPing = Start;
    Clock::time_point LastAnswer = Start;
    double LongestSilenceMs = 0;
    uint32_t Serial = 0;
    const int Fd = xcb_get_file_descriptor(Connection);
    while (Clock::now() < End) {
        const Clock::time_point Now = Clock::now();
        if (Now >= NextPing) {
            xcb_client_message_event_t Event{};
            Event.response_type = XCB_CLIENT_MESSAGE;
            Event.format = 32;
            Event.window = Window;
            Event.type = Protocols;
            Event.data.data32[0] = Ping;
            Event.data.data32[1] = ++Serial;
            Event.data.data32[2] = Window;
            xcb_send_event(Connection, 0, Window, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&Event));
            xcb_flush(Connection);
            Owed[Serial] = Now;
            NextPing += std::chrono::milliseconds(IntervalMs);
        }
        const auto WaitMs = std::max<long long>(
            0,
            std::chrono::duration_cast<std::chrono::milliseconds>(NextPing - Clock::now()).count());
        pollfd Poll{Fd, POLLIN, 0};
        ::poll(&Poll, 1, static_cast<int>(WaitMs));
        while (xcb_generic_event_t* Got = xcb_poll_for_event(Connection)) {
            if ((Got->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* Message = reinterpret_cast<xcb_client_message_event_t*>(Got);
                if (Message->window == Root && Message->data.data32[0] == Ping) {
                    const auto Which = Owed.find(Message->data.data32[1]);
                    if (Which != Owed.end()) {
                        const Clock::time_point At = Clock::now();
                        Answers.emplace_back(Ms(Which->second - Start) / 1000,
                                             Ms(At - Which->second));
                        LongestSilenceMs = std::max(LongestSilenceMs, Ms(At - LastAnswer));
                        LastAnswer = At;
                        Owed.erase(Which);
                    }
                }
            }
            std::free(Got);
        }
        if (xcb_connection_has_error(Connection) != 0) {
            std::fprintf(stderr, "window_ping: the X connection broke\n");
            return 2;
        }
    }
    const Clock::time_point Finished = Clock::now();
    std::size_t Unanswered = 0;
    for (const auto& [Which, SentAt] : Owed) {
        // One sent within the limit of the end may yet be answered in time: left out.
        if (Ms(Finished - SentAt) > LimitMs) {
            Answers.emplace_back(Ms(SentAt - Start) / 1000, Ms(Finished - SentAt));
            ++Unanswered;
        }
    }
    LongestSilenceMs = std::max(LongestSilenceMs, Ms(Finished - LastAnswer));
    int InTime = 0;
    double Slowest = 0;
    double SlowestAt = 0;
    for (const auto& [At, AfterMs] : Answers) {
        InTime += AfterMs <= LimitMs ? 1 : 0;
        if (AfterMs > Slowest) {
            Slowest = AfterMs;
            SlowestAt = At;
        }
    }
    std::printf(
        "pings %zu, answered within %.0f ms %d, unanswered %zu, slowest %.1f ms (sent at "
        "%.2f s), longest without an answer %.1f ms\n",
        Answers.size(), LimitMs, InTime, Unanswered, Slowest, SlowestAt, LongestSilenceMs);
    xcb_disconnect(Connection);
    return 0;
}

#pragma once

// Whether the window will have a display to appear on. Qt ends a program whose display cannot be
// reached with a core dump; asked first, the program can say plainly what is wrong.

#include <QCoreApplication>
#include <QString>

#include <memory>
#include <optional>

namespace app {

struct DisplayFault {
    enum class Kind {
        NoneSet,      // neither DISPLAY nor WAYLAND_DISPLAY: not started from a desktop session
        Unreachable,  // no X server there (gone, or an ssh -X connection that has ended)
        Silent,       // a connection, but no answer
    };
    Kind What;
    QString Display;  // the X display's name, for Unreachable and Silent
};

// The connection the check reached the display with, kept open until QApplication has its own:
// an X server resets when its last client leaves, and a server that is resetting drops a client
// that connects meanwhile. Releasing it (reset, or its end) closes the connection.
using DisplayHold = std::shared_ptr<void>;

// `Platform` and `Display` are the values of Qt's -platform and -display options, empty when
// not given. Returns nothing when the window can be shown as far as can be told beforehand;
// `Hold` then keeps the display reached open, where there is one to keep.
std::optional<DisplayFault> CheckDisplay(const QString& Platform, const QString& Display,
                                         DisplayHold& Hold);

// The fault in the operator's words.
QString Describe(const DisplayFault& Fault);

}  // namespace app

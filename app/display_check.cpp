/*
 * Puts a display fault into words for the operator.
 */
#include "app/display_check.h"

namespace app {

namespace {

// Lends the free function below a tr() and a translation context of its own.
struct DisplayCheck {
    Q_DECLARE_TR_FUNCTIONS(DisplayCheck)
};

}  // namespace

QString Describe(const DisplayFault& Fault) {
    // There is no default case, so a compiler can warn when a new Kind has no text.
    switch (Fault.What) {
        case DisplayFault::Kind::NoneSet:
            return DisplayCheck::tr(
                "no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                "start it from a desktop session");
        case DisplayFault::Kind::Unreachable:
            return DisplayCheck::tr(
                       "cannot connect to the X display \"%1\" (is the X server running, or has "
                       "the ssh -X connection ended?)")
                .arg(Fault.Display);
        case DisplayFault::Kind::Silent:
            return DisplayCheck::tr("the X display \"%1\" does not answer").arg(Fault.Display);
    }
    return {};
}

}  // namespace app

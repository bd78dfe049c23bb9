/*
 * Settles once, at construction, whether the simulated device answers on a pseudo-terminal or on
 * an in-process line; the header's calls then go through that one pointer.
 */
#include "app/demo_device.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <exception>
#include <random>

#include "app/simulated_line.h"
#include "logging/categories.h"

namespace app {

DemoDevice::DemoDevice() {
    const std::uint32_t Seed = std::random_device{}();
#ifdef ARDELVANE_DEMO_ON_PSEUDO_TERMINAL
    if (qgetenv("ARDELVANE_DEMO_LINE") != "in-process") {
        try {
            Far = MakePseudoTerminalFarEnd(Seed);
            // Without this return the assignment below would replace the pseudo-terminal with the
            // in-process line.
            return;
        } catch (const std::exception& Error) {
            qCWarning(logging::AppLog,
                      "demo: no pseudo-terminal (%s); the simulated device answers on an "
                      "in-process line instead",
                      Error.what());
        }
    }
#endif
    Far = std::make_unique<SimulatedLine>(Seed);
}

DemoDevice::~DemoDevice() = default;

}  // namespace app

/*
 * Runs one gateway probe to its end and turns the finding into a line of text and an exit status.
 * The finish handler stores the finding and quits a local event loop, so the code after the loop
 * has the result in hand. An ending signal cancels the probe and leaves the loop running until the
 * probe reports that it has finished.
 */
#include "app/probe_run.h"

#include <QEventLoop>

#include <cstdio>

#include "app/exit_status.h"
#include "app/termination_signals.h"
#include "link/gateway_probe.h"

namespace app {

int RunProbe(const Choices& Chosen) {
    // Neither optional is checked: callers must pass a Probe text that parses as a target.
    const std::optional<serial::NetworkDevice> Target =
        exchange::GatewayProbe::ParseTarget(*Chosen.Probe);
    exchange::GatewayProbe Probe;
    exchange::GatewayFinding Found;
    QEventLoop Loop;
    QObject::connect(&Probe, &exchange::GatewayProbe::Finished,
                     [&](const exchange::GatewayFinding& Finding) {
                         Found = Finding;
                         Loop.quit();
                     });
    TerminationSignals Signals;
    QObject::connect(&Signals, &TerminationSignals::EndRequested, &Probe,
                     &exchange::GatewayProbe::Cancel);
    Probe.Start(*Target, Chosen.Address);
    Loop.exec();
    const QString Line = Chosen.Json ? Found.Json() : Found.Words();
    const bool NoConnection = Found.What == exchange::GatewayFinding::Kind::NoConnection;
    // With JSON the object goes to standard output whatever the outcome.
    std::fputs(qUtf8Printable(Line + QLatin1Char('\n')),
               NoConnection && !Chosen.Json ? stderr : stdout);
    switch (Found.What) {
        case exchange::GatewayFinding::Kind::RtuOverTcp:
        case exchange::GatewayFinding::Kind::ModbusTcp:
        case exchange::GatewayFinding::Kind::Rfc2217:
            return Done;
        case exchange::GatewayFinding::Kind::Nothing:
            return NotDone;
        case exchange::GatewayFinding::Kind::NoConnection:
            return PortNotOpened;
    }
    return NotDone;
}

}  // namespace app

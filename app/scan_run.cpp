/*
 * Drives a port scan on the application's event loop and reports it as it goes. Each finding is
 * written to standard output as it arrives, while the plan, the summary and errors go to standard
 * error, so the findings can be piped on their own. The handlers share the status and a flag for
 * lost output with RunScan, whose locals outlive the loop. Cancelling does not leave the loop: the
 * scanner's finish does, and a received signal then takes precedence over the status.
 */
#include "app/scan_run.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

#include "app/standard_output.h"
#include "app/termination_signals.h"
#include "link/exchange_outcome.h"
#include "link/scanner.h"
#include "serial/serial_port.h"

namespace app {
namespace {

// Gives the free function and its lambdas a tr() with a translation context of their own.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(app::ScanRun)
};

void Print(std::FILE* Stream, const QString& Text) {
    std::fputs(qUtf8Printable(Text + QLatin1Char('\n')), Stream);
    std::fflush(Stream);
}

// A value outside the enumeration gives an empty string.
QString KindName(exchange::ScanFinding::Kind Kind) {
    switch (Kind) {
        case exchange::ScanFinding::Kind::Reply:
            return QStringLiteral("reply");
        case exchange::ScanFinding::Kind::OtherAddress:
            return QStringLiteral("other address");
        case exchange::ScanFinding::Kind::Garbled:
            return QStringLiteral("garbled");
    }
    return {};
}

// Raw values count tenths: 234 becomes 23.4.
double Tenths(std::uint16_t Raw) {
    return Raw / 10.0;
}

}  // namespace

// The keys are the manual page's; numbers are numbers, the verdict is in English as a recording
// writes it.
QString FindingJson(const QString& Port, const exchange::ScanFinding& Finding) {
    QJsonObject Object;
    Object.insert(QStringLiteral("port"), Port);
    Object.insert(QStringLiteral("kind"), KindName(Finding.What));
    // The key is left out, not set to null, when the finding is no device; readers must test for
    // it.
    if (Finding.IsDevice()) {
        Object.insert(QStringLiteral("address"), Finding.Address);
    }
    // The address the request went to, kept apart from "address" because a reply may carry a
    // different one.
    Object.insert(QStringLiteral("asked"), Finding.Try.Address);
    Object.insert(QStringLiteral("baud"), Finding.Try.Baud);
    Object.insert(QStringLiteral("parity"), exchange::ParityName(Finding.Try.Parity));
    Object.insert(QStringLiteral("setting"),
                  exchange::SettingName(Finding.Try.Baud, Finding.Try.Parity));
    // An outcome is put together from the finding so that the verdict gets the same words as other
    // exchanges; garble bypasses it with a fixed word.
    exchange::ExchangeOutcome Outcome;
    Outcome.End = modbus::ExchangeEnd::Judged;
    Outcome.Check = Finding.Check;
    Outcome.Echo = Finding.Echo;
    Object.insert(QStringLiteral("verdict"), Finding.What == exchange::ScanFinding::Kind::Garbled
                                                 ? QStringLiteral("garbled")
                                                 : exchange::VerdictWords(Outcome, false));
    // Rounds to one decimal: 12.34 becomes 123.4, then 123, then 12.3.
    Object.insert(QStringLiteral("response_ms"), qRound(Finding.ResponseMs * 10) / 10.0);
    Object.insert(QStringLiteral("form_can_poll"), Finding.FormCanPoll());
    // Without a decoded reply these five keys are absent.
    if (Finding.Reply) {
        const modbus::StatusReply& Reply = *Finding.Reply;
        Object.insert(QStringLiteral("status"), Reply.StatusByte);
        Object.insert(QStringLiteral("a"), Tenths(Reply.PhaseA));
        Object.insert(QStringLiteral("b"), Tenths(Reply.PhaseB));
        Object.insert(QStringLiteral("c"), Tenths(Reply.PhaseC));
        Object.insert(QStringLiteral("max"), Tenths(Reply.MaxReading));
    }
    QStringList Bytes;
    for (const char Byte : Finding.Bytes) {
        // Where char is signed, byte 0x83 would print as -125 without the cast; with it, 131.
        Bytes << QString::number(static_cast<std::uint8_t>(Byte));
    }
    Object.insert(QStringLiteral("bytes"), Bytes.join(QLatin1Char(' ')));
    // The compact form has no line breaks, which keeps one finding to one line.
    return QString::fromUtf8(QJsonDocument(Object).toJson(QJsonDocument::Compact));
}

int RunScan(const ScanRequest& Request) {
    serial::SerialPort Port;
    // The scan's port is entered as number 1, so a failure to open it is worded as COM1.
    Port.Ports().Map(1, Request.Port);
    exchange::Scanner Scanner(Port);
    TerminationSignals Signals;
    QObject::connect(&Signals, &TerminationSignals::EndRequested, &Scanner,
                     [&Scanner] { Scanner.Cancel(); });

    int Status = NotDone;
    bool OutputLost = false;
    // Must precede the first finding: SIGPIPE ends a process by default, and the handler below
    // relies on getting the failure back as a text.
    TakeBrokenPipeAsWriteError();
    QObject::connect(
        &Scanner, &exchange::Scanner::Found, &Scanner, [&](const exchange::ScanFinding& Finding) {
            // Findings that still arrive after the failure are dropped, so the message appears
            // once.
            if (OutputLost) {
                return;
            }
            if (const std::optional<QString> Failed =
                    WriteOutputLine(Request.Json ? FindingJson(Request.Port, Finding)
                                                 : exchange::FindingLine(Finding))) {
                OutputLost = true;
                Print(stderr, QStringLiteral("ardelvane: ") +
                                  Texts::tr("standard output cannot be written (%1); the run ends")
                                      .arg(*Failed));
                Scanner.Cancel();
            }
        });
    QObject::connect(
        &Scanner, &exchange::Scanner::Finished, &Scanner,
        [&](const exchange::ScanSummary& Summary) {
            Print(stderr, QStringLiteral("ardelvane: ") +
                              Texts::tr("%1 of %2 in %3 (at least %4: the wire time and the "
                                        "wait for each); devices found: %5")
                                  .arg(Summary.TriesMade)
                                  .arg(exchange::TriesWords(Summary.TriesPlanned),
                                       exchange::DurationWords(Summary.ElapsedMs),
                                       exchange::DurationWords(Summary.FloorMs))
                                  .arg(Summary.DevicesFound));
            if (!Summary.Failure.isEmpty()) {
                // Both texts go in with one arg() call, so a "%2" inside the port's path is not
                // taken for a place marker.
                Print(stderr,
                      QStringLiteral("ardelvane: %1: %2").arg(Request.Port, Summary.Failure));
                // A failure outweighs devices found before it: the status is 3 even then.
                Status = PortNotOpened;
            } else {
                // Two devices found but output lost gives 1, since the findings did not all reach
                // the reader.
                Status = Summary.DevicesFound > 0 && !OutputLost ? Done : NotDone;
            }
            QCoreApplication::exit(Status);
        });

    // Returns before the event loop is entered, so neither the "scanning" line nor a wait follows.
    if (!Scanner.Start(Request.Options)) {
        Print(stderr, QStringLiteral("ardelvane: ") + Port.OpenFailureText());
        return PortNotOpened;
    }
    const qint64 FloorMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                               exchange::PlannedDuration(Scanner.Plan(), Request.Options.Patient))
                               .count();
    Print(stderr, QStringLiteral("ardelvane: ") +
                      Texts::tr("scanning %1: %2; with nothing there, %3; Ctrl+C stops")
                          .arg(Request.Port, exchange::TriesWords(qint64(Scanner.Plan().size())),
                               exchange::DurationWords(FloorMs)));
    QCoreApplication::exec();
    // Overrides the status even when devices were found: SIGINT (2) gives 130, SIGTERM (15) gives
    // 143.
    if (Signals.Received() != 0) {
        return 128 + Signals.Received();  // as a shell reports a program a signal ended
    }
    return Status;
}

}  // namespace app

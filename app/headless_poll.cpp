#include "app/headless_poll.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>

#include "app/report_run.h"
#include "app/standard_output.h"
#include "app/termination_signals.h"
#include "link/poller.h"
#include "recorder/outcome_row.h"
#include "recorder/recording.h"
#include "recorder/recording_texts.h"
#include "report/live_run.h"
#include "serial/port_map.h"
#include "serial/serial_port.h"
#include "traffic/traffic_log.h"
#include "ui/port_choice.h"

namespace app {
namespace {

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(app::HeadlessPoll)
};

// The UTF-8 bytes belong to a temporary that lives until fputs returns, so the pointer must not be
// kept.
void Print(std::FILE* Stream, const QString& Line) {
    std::fputs(qUtf8Printable(Line + QLatin1Char('\n')), Stream);
    std::fflush(Stream);  // a script reading the pipe sees each exchange as it ends
}

QString Reading(std::uint16_t Raw) {
    return QString::fromStdString(modbus::FormatReading(Raw, "."));
}

// An outcome without a reply ends after the verdict, so a script cannot count on the readings
// being there.
QString TextLine(const exchange::ExchangeOutcome& Outcome) {
    QString Line = recorder::IsoTimeWithOffset(Outcome.FinishedAt) + QLatin1Char(' ') +
                   exchange::TranslatedVerdictWords(Outcome);
    // The first arg() fills %1 to %4 in one go; each later call takes the lowest number left, so
    // the order of the calls is what ties the trip to %5 and the fan to %8.
    if (const auto& Reply = Outcome.Reply) {
        Line += QStringLiteral(" A %1 B %2 C %3 Max %4 trip %5 fault %6 over-temperature %7 fan %8")
                    .arg(Reading(Reply->PhaseA), Reading(Reply->PhaseB), Reading(Reply->PhaseC),
                         Reading(Reply->MaxReading))
                    .arg(int(Reply->Trip))
                    .arg(int(Reply->Fault))
                    .arg(int(Reply->OverTemp))
                    .arg(int(Reply->FanRunning));
    }
    return Line;
}

// The recording's columns, with JSON's own types: numbers, booleans, null where a recording has
// an empty field.
QString JsonLine(const exchange::ExchangeOutcome& Outcome) {
    // The verdict is not taken from the translated words that TextLine prints.
    QJsonObject Object{
        {QStringLiteral("time"), recorder::IsoTimeWithOffset(Outcome.FinishedAt)},
        {QStringLiteral("port"), Outcome.PortPath},
        {QStringLiteral("baud"), Outcome.Baud},
        {QStringLiteral("address"), Outcome.Address},
        {QStringLiteral("ok"), Outcome.IsGood()},
        {QStringLiteral("verdict"), exchange::VerdictWords(Outcome, false)},
        {QStringLiteral("response_ms"),
         Outcome.ResponseMs ? QJsonValue(*Outcome.ResponseMs) : QJsonValue()},
    };
    const auto& Reply = Outcome.Reply;
    // A raw 653 is written as 65.3; dividing by 10.0 and not by 10 keeps the tenth. Without a
    // reply the default QJsonValue is null, so the key is still there.
    const auto Tenths = [&Reply](std::uint16_t modbus::StatusReply::*Field) {
        return Reply ? QJsonValue((*Reply).*Field / 10.0) : QJsonValue();
    };
    const auto Flag = [&Reply](bool modbus::StatusReply::*Field) {
        return Reply ? QJsonValue((*Reply).*Field) : QJsonValue();
    };
    Object.insert(QStringLiteral("status"), Reply ? QJsonValue(Reply->StatusByte) : QJsonValue());
    Object.insert(QStringLiteral("a"), Tenths(&modbus::StatusReply::PhaseA));
    Object.insert(QStringLiteral("b"), Tenths(&modbus::StatusReply::PhaseB));
    Object.insert(QStringLiteral("c"), Tenths(&modbus::StatusReply::PhaseC));
    Object.insert(QStringLiteral("max"), Tenths(&modbus::StatusReply::MaxReading));
    Object.insert(QStringLiteral("trip"), Flag(&modbus::StatusReply::Trip));
    Object.insert(QStringLiteral("fault"), Flag(&modbus::StatusReply::Fault));
    Object.insert(QStringLiteral("over_temperature"), Flag(&modbus::StatusReply::OverTemp));
    Object.insert(QStringLiteral("fan"), Flag(&modbus::StatusReply::FanRunning));
    // The compact form has no line breaks, which JSON Lines needs: one object to a line.
    return QString::fromUtf8(QJsonDocument(Object).toJson(QJsonDocument::Compact));
}

class HeadlessPoll : public QObject {
public:
    explicit HeadlessPoll(const Choices& Chosen) : Chosen(Chosen) {
        if (!Chosen.Port.isEmpty()) {
            Link.Port()->Ports().Map(Chosen.UseCom, Chosen.Port);
        } else {
            MapAsTheWindowDoes();
        }
        Ticks.setInterval(Chosen.IntervalMs);
        connect(&Ticks, &QTimer::timeout, this, &HeadlessPoll::Tick);
        connect(&Link, &exchange::Poller::Finished, this, &HeadlessPoll::Finished);
        // The capture is written as the window writes it: whole exchanges, flushed.
        connect(&Link, &exchange::Poller::LineActivity, &Traffic, &traffic::TrafficLog::Add);
        connect(&Link, &exchange::Poller::Finished, &Traffic, &traffic::TrafficLog::Finished);
        connect(&Traffic, &traffic::TrafficLog::CaptureFailed, this, [this](const QString& Why) {
            Print(stderr, QStringLiteral("ardelvane: %1").arg(Why));
            Status = NotDone;
        });
        connect(&Signals, &TerminationSignals::EndRequested, this, [this] {
            Stopping = true;
            Ticks.stop();
            EndWhenIdle();
        });
    }

    int Run() {
        if (Chosen.Capture) {
            const QString Refused =
                Traffic.StartCapture(*Chosen.Capture, Link.Port()->Ports().Device(Chosen.UseCom));
            if (!Refused.isEmpty()) {
                Print(stderr, QStringLiteral("ardelvane: %1").arg(Refused));
                return NotDone;
            }
        }
        if (Chosen.Record) {
            if (const std::optional<recorder::Failure> Failed =
                    File.Open(*Chosen.Record, Chosen.Rotate)) {
                Print(stderr,
                      QStringLiteral("ardelvane: %1").arg(recorder::DescribeRefusal(*Failed)));
                return NotDone;
            }
        }
        // Running before the first tick, so that a first tick which ends at once (a port not
        // there yet, in a run left alone) is not taken for the last one.
        Ticks.start();
        Tick();
        if (Status == PortNotOpened) {
            return WriteRunReport(Chosen, Figures, RunFiles(), Status);
        }
        if (Link.ExchangeOpen() || Ticks.isActive()) {
            QCoreApplication::exec();
        }
        Traffic.Flush();
        return WriteRunReport(Chosen, Figures, RunFiles(), Status);
    }

private:
    // Com1 or Com2 as the window maps it at a start: the command line's --com1/--com2, else the
    // Port menu's kept choice, else the port's default device. Which one it is goes to standard
    // error, since a script's author cannot see the menu.
    void MapAsTheWindowDoes() {
        const int Com = Chosen.UseCom;
        QString Said;
        if (const QString& Mapped = Com == 1 ? Chosen.Com1 : Chosen.Com2; !Mapped.isEmpty()) {
            Link.Port()->Ports().Map(Com, Mapped);
            Said = Texts::tr("Com%1 is %2, as --com%1 maps it").arg(Com).arg(Mapped);
        } else if (const std::optional<QString> Kept = ui::KeptDevice(Com)) {
            Link.Port()->Ports().Map(Com, *Kept);
            Said = Texts::tr("Com%1 is %2, as the Port menu keeps it").arg(Com).arg(*Kept);
        } else {
            Said = Texts::tr("Com%1 is %2, its default device")
                       .arg(Com)
                       .arg(serial::PortMap::DefaultDevice(Com));
        }
        Print(stderr, QStringLiteral("ardelvane: ") + Said);
    }

    // A run given a recording is a run left alone, as in the window.
    bool KeepsPolling() const { return Chosen.Unattended || Chosen.Record.has_value(); }

    void Tick() {
        if (Chosen.Exchanges.value_or(0) > 0 && Sent >= *Chosen.Exchanges) {
            Ticks.stop();
            EndWhenIdle();
            return;
        }
        const exchange::PollResult Polled =
            Link.Poll(Chosen.UseCom, serial::LineSettings{.Baud = Chosen.Baud}, Chosen.Address);
        // No connection is made in the background here: a gateway's is made within the step.
        if (Polled == exchange::PollResult::NotOpened) {
            if (KeepsPolling()) {
                // Left alone, the run goes on: the tick is an exchange of its own, and the next
                // one opens the port again by its name.
                ++Sent;
                if (Chosen.Exchanges.value_or(0) > 0 && Sent >= *Chosen.Exchanges) {
                    Ticks.stop();
                }
                Link.ReportNotOpened(Chosen.Address);
                return;
            }
            Print(stderr, QStringLiteral("ardelvane: %1").arg(Link.Port()->OpenFailureText()));
            Status = PortNotOpened;
            Ticks.stop();
            QCoreApplication::exit(Status);
            return;
        }
        ++Sent;
        if (Chosen.Exchanges.value_or(0) > 0 && Sent >= *Chosen.Exchanges) {
            Ticks.stop();
        }
    }

    void Finished(const exchange::ExchangeOutcome& Outcome) {
        if (!OutputLost) {
            if (const std::optional<QString> Failed =
                    WriteOutputLine(Chosen.Json ? JsonLine(Outcome) : TextLine(Outcome))) {
                // The exchange is still recorded; the run ends once it is idle, port released.
                OutputLost = true;
                Print(stderr, QStringLiteral("ardelvane: ") +
                                  Texts::tr("standard output cannot be written (%1); the run ends")
                                      .arg(*Failed));
                Status = NotDone;
                Stopping = true;
                Ticks.stop();
            }
        }
        if (!Outcome.IsGood() && Status == Done) {
            Status = NotDone;
        }
        report::AddOutcome(Figures, Outcome);
        if (File.IsOpen()) {
            const std::optional<recorder::Failure> Failed = File.Append(recorder::RowOf(Outcome));
            Figures.NoteFile(File.CurrentPath());  // under a rotation, the file the row went to
            for (const recorder::Notice& Told : File.TakeNotices()) {
                Print(stderr, QStringLiteral("ardelvane: %1").arg(recorder::DescribeNotice(Told)));
            }
            if (Failed) {
                Print(stderr, QStringLiteral("ardelvane: recording to %1 stopped: %2")
                                  .arg(Failed->File, Failed->Reason));
                Status = NotDone;
            }
        }
        EndWhenIdle();
    }

    // The exchange in flight is let finish: its outcome is printed and recorded, then the port
    // is released as the program ends.
    void EndWhenIdle() {
        // While the timer runs more exchanges are due, so an outcome in the middle of a run
        // changes nothing here.
        if (Link.ExchangeOpen() || (Ticks.isActive() && !Stopping)) {
            return;
        }
        // Queued and not called directly, so the other receivers of the same signal, the capture
        // among them, are served before the loop ends.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this] { QCoreApplication::exit(Status); },
            Qt::QueuedConnection);
    }

    QStringList RunFiles() const {
        return Chosen.Capture ? QStringList{*Chosen.Capture} : QStringList{};
    }

    const Choices& Chosen;
    exchange::Poller Link;
    report::RunFigures Figures;  // for --report
    recorder::Recording File;
    // For a capture: a run without a window shows no traffic, so it keeps only the last few.
    traffic::TrafficLog Traffic{traffic::Limits{16, 1u << 16}};
    TerminationSignals Signals;
    QTimer Ticks;
    int Sent = 0;
    int Status = Done;
    bool Stopping = false;
    bool OutputLost = false;
};

}  // namespace

int PollWithoutWindow(const Choices& Chosen) {
    TakeBrokenPipeAsWriteError();
    HeadlessPoll Run(Chosen);
    return Run.Run();
}

}  // namespace app

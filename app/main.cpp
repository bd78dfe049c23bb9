#include <QApplication>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/command_line.h"
#include "app/demo_device.h"
#include "app/display_check.h"
#include "app/exit_status.h"
#include "app/headless_poll.h"
#include "app/identify_run.h"
#include "app/probe_run.h"
#include "app/report_run.h"
#include "app/scan_run.h"
#include "app/termination_signals.h"
#include "logging/categories.h"
#include "serial/serial_port.h"
#include "traffic/traffic_log.h"
#include "ui/app_window.h"
#include "ui/fonts.h"
#include "ui/main_window.h"
#include "ui/port_menu.h"
#include "ui/recording_control.h"
#include "ui/report_keeper.h"
#include "ui/translations.h"

namespace {

using app::UsageError;
// Not shown, the window ends the run.
constexpr int NoWindow = app::NotDone;

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(Main)
};

QStringList ArgumentsOf(int argc, char* argv[]) {
    QStringList Arguments;
    for (int Index = 0; Index < argc; ++Index) {
        Arguments += QString::fromLocal8Bit(argv[Index]);
    }
    return Arguments;
}

void Introduce(QCoreApplication& App) {
    QCoreApplication::setApplicationName(QStringLiteral("ardelvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ARDELVANE_VERSION));
    ui::LoadTranslations(App);
}

void PrintTo(std::FILE* Stream, const QString& Text) {
    std::fputs(qUtf8Printable(Text), Stream);
    std::fflush(Stream);
}

// Help, version and usage errors: printed with no window and no display, translated.
int Report(int argc, char* argv[]) {
    QCoreApplication App(argc, argv);
    Introduce(App);
    app::CommandLine Line;
    switch (Line.Parse(app::WithoutQtOptions(App.arguments()))) {
        case app::CommandLine::Outcome::ShowHelp:
            PrintTo(stdout, Line.HelpText());
            return EXIT_SUCCESS;
        case app::CommandLine::Outcome::ShowVersion:
            PrintTo(stdout,
                    QStringLiteral("ardelvane %1\n").arg(QCoreApplication::applicationVersion()));
            return EXIT_SUCCESS;
        case app::CommandLine::Outcome::UsageError:
        case app::CommandLine::Outcome::Run:
            break;
    }
    PrintTo(stderr, QStringLiteral("ardelvane: %1\n").arg(Line.Error()) +
                        Texts::tr("Try 'ardelvane --help'.") + QLatin1Char('\n'));
    return UsageError;
}

int ReportNoDisplay(int argc, char* argv[], const app::DisplayFault& Fault) {
    QCoreApplication App(argc, argv);
    Introduce(App);
    PrintTo(stderr, QStringLiteral("ardelvane: %1\n").arg(app::Describe(Fault)));
    return NoWindow;
}

// While QApplication connects to the display, a failure Qt calls fatal (a display that went away
// after the check, a platform plugin that cannot load) ends the program with Qt's reason and a
// plain status, not a core dump. The reason goes out through Qt's own handler as a critical
// message, where every other line of the run goes (standard error, the debugger on Windows),
// with no abort behind it; a category's qCCritical here would reach standard error bare, without
// the "ardelvane: " of the message pattern, since Qt passes a message logged inside the handler
// straight to standard error.
QtMessageHandler QtsHandler = nullptr;

void EndPlainlyOnFatal(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
    QtsHandler(Type == QtFatalMsg ? QtCriticalMsg : Type, Context, Message);
    if (Type == QtFatalMsg) {
        std::_Exit(NoWindow);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    qSetMessagePattern(QStringLiteral("ardelvane: %{message}"));
    const QStringList Given = ArgumentsOf(argc, argv);
    // Read before anything else; what is only printed is printed again once translated.
    app::CommandLine Line;
    if (Line.Parse(app::WithoutQtOptions(Given)) != app::CommandLine::Outcome::Run) {
        return Report(argc, argv);
    }
    const app::Choices Chosen = Line.Chosen();
    if (Chosen.Scan) {  // no window, so no display
        QCoreApplication App(argc, argv);
        Introduce(App);
        return app::RunScan(*Chosen.Scan);
    }
    if (Chosen.Probe) {  // no window either
        QCoreApplication App(argc, argv);
        Introduce(App);
        return app::RunProbe(Chosen);
    }
    if (Chosen.Identify) {  // no window either
        QCoreApplication App(argc, argv);
        Introduce(App);
        return app::RunIdentify(Chosen);
    }
    if (!Chosen.From.isEmpty()) {
        const std::unique_ptr<QCoreApplication> App =
            app::ApplicationWithoutWindow(argc, argv, true);
        Introduce(*App);
        return app::ReportFromRecordings(Chosen);
    }
    if (Chosen.Exchanges) {
        // No display is asked for, nor touched: this runs over ssh and from cron as well.
        const std::unique_ptr<QCoreApplication> App =
            app::ApplicationWithoutWindow(argc, argv, Chosen.Report.has_value());
        Introduce(*App);
        return app::PollWithoutWindow(Chosen);
    }
    app::DisplayHold Reached;
    if (const std::optional<app::DisplayFault> Fault =
            app::CheckDisplay(app::QtOptionValue(Given, QStringLiteral("platform")),
                              app::QtOptionValue(Given, QStringLiteral("display")), Reached)) {
        return ReportNoDisplay(argc, argv, *Fault);
    }

    QtsHandler = qInstallMessageHandler(EndPlainlyOnFatal);
    QApplication App(argc, argv);
    qInstallMessageHandler(QtsHandler);
    Reached.reset();  // QApplication holds the display now
    Introduce(App);

    std::unique_ptr<app::DemoDevice> Simulated;
    if (Chosen.Demo) {
        try {
            Simulated = std::make_unique<app::DemoDevice>();
        } catch (const std::exception& Error) {
            qCWarning(logging::AppLog, "no simulated device: %s", Error.what());
            return NoWindow;
        }
    }

    ui::RegisterFontSubstitutes();
    ui::DrawApplicationTextUnhinted();
    ui::AppWindow Shell;
    ui::MainWindow& Window = *Shell.Form();
    if (Simulated) {
        Simulated->PutOn(Window.Ports(), 1);
        qCInfo(logging::AppLog, "demo: Com1 is a simulated device on %s",
               qUtf8Printable(Simulated->DevicePath()));
    } else if (!Chosen.Com1.isEmpty()) {
        Window.Ports().Map(1, Chosen.Com1);
    }
    if (!Chosen.Com2.isEmpty()) {
        Window.Ports().Map(2, Chosen.Com2);
    }
    // What the command line mapped holds for this run; the rest is as chosen last time.
    Shell.Ports()->Restore(Simulated || !Chosen.Com1.isEmpty(), !Chosen.Com2.isEmpty());
    // A run given a recording at launch is a run left alone: a pulled adapter must not end it.
    Shell.KeepPollingAction()->setChecked(Chosen.Unattended || Chosen.Record.has_value());
    if (Chosen.Capture) {
        // Written as the form's first port speaks: Modbus TCP for a Modbus TCP gateway.
        const QString Refused =
            Shell.Traffic()->StartCapture(*Chosen.Capture, Window.Ports().Device(1));
        if (!Refused.isEmpty()) {
            PrintTo(stderr, QStringLiteral("ardelvane: %1\n").arg(Refused));
            return NoWindow;
        }
    }
    if (Chosen.Record) {
        const QString Refused = Shell.Recorder()->StartRecording(*Chosen.Record, Chosen.Rotate);
        if (!Refused.isEmpty()) {
            PrintTo(stderr, QStringLiteral("ardelvane: %1\n").arg(Refused));
            return NoWindow;
        }
    }

    // Ended from outside, the program ends as the exit button ends it.
    app::TerminationSignals Signals;
    QObject::connect(&Signals, &app::TerminationSignals::EndRequested, &Shell,
                     [&Shell] { Shell.Quit(); });

    Shell.show();
    if (Simulated) {
        Window.StartPolling();
    }
    int Status = App.exec();
    if (Simulated) {
        qCInfo(logging::AppLog, "demo: the simulated device answered %zu requests",
               Simulated->RepliesSent());
    }
    if (Chosen.Report) {
        Status = Shell.Reports()->WriteAtEnd(*Chosen.Report, Chosen.Limits, Chosen.Technician,
                                             Chosen.Remark, Status);
    }
    if (Signals.Received() != 0) {
        Status = 128 + Signals.Received();  // as a shell reports a program a signal ended
    }
    return Status;
}

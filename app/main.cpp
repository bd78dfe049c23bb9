#include <QApplication>
#include <QCommandLineParser>
#include <QPushButton>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "app/demo_device.h"
#include "serial/serial_port.h"
#include "ui/app_window.h"
#include "ui/fonts.h"
#include "ui/main_window.h"
#include "ui/record_keeper.h"
#include "ui/translations.h"

namespace {

// --help and --version print and leave; they must work over ssh, with no display to connect to.
bool OnlyPrints(int argc, char* argv[]) {
    for (int Index = 1; Index < argc; ++Index) {
        const std::string_view Argument = argv[Index];
        if (Argument == "--help" || Argument == "-h" || Argument == "--help-all" ||
            Argument == "--version" || Argument == "-v") {
            return true;
        }
    }
    return false;
}

// Without a display Qt aborts with a core dump; say plainly what is missing instead.
bool HasDisplay() {
#if defined(Q_OS_LINUX)
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!OnlyPrints(argc, argv) && !HasDisplay()) {
        std::fprintf(stderr,
                     "ardelvane: no display to show the window on (neither DISPLAY nor "
                     "WAYLAND_DISPLAY is set); start it from a desktop session\n");
        return 1;
    }
    const std::unique_ptr<QCoreApplication> App =
        OnlyPrints(argc, argv) ? std::make_unique<QCoreApplication>(argc, argv)
                               : std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ardelvane"));
    QApplication::setApplicationVersion(QStringLiteral(ARDELVANE_VERSION));

    QCommandLineParser Parser;
    Parser.setApplicationDescription(
        QStringLiteral("Polls one Modbus RTU device for its status registers 0 to 4."));
    Parser.addHelpOption();
    Parser.addVersionOption();
    const QCommandLineOption Com1({QStringLiteral("com1")},
                                  QStringLiteral("Device that Com1 opens (default %1).")
                                      .arg(serial::PortMap::DefaultDevice(1)),
                                  QStringLiteral("path"));
    const QCommandLineOption Com2({QStringLiteral("com2")},
                                  QStringLiteral("Device that Com2 opens (default %1).")
                                      .arg(serial::PortMap::DefaultDevice(2)),
                                  QStringLiteral("path"));
    const QCommandLineOption Demo(
        {QStringLiteral("demo")},
        QStringLiteral("Put a simulated device at address 1 on Com1 and start polling it."));
    Parser.addOptions({Com1, Com2, Demo});
    const QCommandLineOption Record(
        {QStringLiteral("record")},
        QStringLiteral("Record every exchange to a CSV file: a new file gets a header, a "
                       "recording is appended to, any other file is refused."),
        QStringLiteral("file"));
    Parser.addOption(Record);
    Parser.process(*App);
    if (!Parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "ardelvane: unexpected argument %s\n",
                     qUtf8Printable(Parser.positionalArguments().front()));
        return 2;
    }
    if (Parser.isSet(Demo) && Parser.isSet(Com1)) {
        std::fprintf(stderr, "ardelvane: --demo puts the simulated device on Com1; drop --com1\n");
        return 2;
    }

    std::unique_ptr<DemoDevice> Simulated;
    if (Parser.isSet(Demo)) {
        try {
            Simulated = std::make_unique<DemoDevice>();
        } catch (const std::exception& Error) {
            std::fprintf(stderr, "ardelvane: no simulated device: %s\n", Error.what());
            return 1;
        }
    }

    ui::RegisterFontSubstitutes();
    ui::LoadTranslations(*App);
    ui::AppWindow Shell;
    ui::MainWindow& Window = *Shell.Form();
    if (Simulated) {
        Simulated->PutOn(Window.MSComm1->Ports(), 1);
        std::fprintf(stderr, "ardelvane: demo: Com1 is a simulated device on %s\n",
                     qUtf8Printable(Simulated->DevicePath()));
    } else if (Parser.isSet(Com1)) {
        Window.MSComm1->Ports().Map(1, Parser.value(Com1));
    }
    if (Parser.isSet(Com2)) {
        Window.MSComm1->Ports().Map(2, Parser.value(Com2));
    }
    if (Parser.isSet(Record)) {
        const QString Refused = Shell.Keeper()->StartRecording(Parser.value(Record));
        if (!Refused.isEmpty()) {
            std::fprintf(stderr, "ardelvane: %s\n", qUtf8Printable(Refused));
            return 1;
        }
    }
    Shell.show();
    if (Simulated) {
        Window.Command2->click();
    }
    const int Status = App->exec();
    if (Simulated) {
        std::fprintf(stderr, "ardelvane: demo: the simulated device answered %zu requests\n",
                     Simulated->RepliesSent());
    }
    return Status;
}

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

#include "serial/serial_port.h"
#include "ui/fonts.h"
#include "ui/main_window.h"

int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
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
    Parser.addOptions({Com1, Com2});
    Parser.process(App);
    if (!Parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "ardelvane: unexpected argument %s\n",
                     qUtf8Printable(Parser.positionalArguments().front()));
        return 2;
    }

    ui::RegisterFontSubstitutes();
    ui::MainWindow Window;
    if (Parser.isSet(Com1)) {
        Window.MSComm1->Ports().Map(1, Parser.value(Com1));
    }
    if (Parser.isSet(Com2)) {
        Window.MSComm1->Ports().Map(2, Parser.value(Com2));
    }
    Window.show();
    return App.exec();
}

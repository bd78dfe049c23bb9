// The plainest floor: a Qt 6 widgets window of one label, built with the compiler's and Qt's
// default flags (none of the program's hardening), for tools/measure-startup and, with --poll,
// for tools/measure-polling: it then polls DEVICE every 500 ms as the seed's send step does,
// reopening the port for every request, and shows in its one label how many bytes came.
//
//     label_window [--cjk] [--poll DEVICE]
//
// --cjk shows the form's caption "接收数据：" instead of a digit: set beside bench/bare_window
// (the same caption, built with the program's hardened flags), it tells the cost of the flags
// from the cost of finding a face for the Chinese.

#include <QApplication>
#include <QLabel>

#include <cstring>
#include <memory>

#include "bench/floor_polling.h"

int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
    int First = 1;
    const bool Chinese = argc > 1 && std::strcmp(argv[1], "--cjk") == 0;
    First += Chinese ? 1 : 0;
    QLabel Label(Chinese ? QStringLiteral("接收数据：") : QStringLiteral("0"));
    Label.setWindowTitle(QStringLiteral("Label"));
    Label.setMinimumWidth(200);
    Label.show();
    std::unique_ptr<bench::SeedPolling> Polling;
    if (argc > First + 1 && std::strcmp(argv[First], "--poll") == 0) {
        long long Bytes = 0;
        Polling =
            std::make_unique<bench::SeedPolling>(QString::fromLocal8Bit(argv[First + 1]),
                                                 [&Label, Bytes](const QByteArray& Read) mutable {
                                                     Bytes += Read.size();
                                                     Label.setText(QString::number(Bytes));
                                                 });
        Polling->Start();
    }
    return App.exec();
}

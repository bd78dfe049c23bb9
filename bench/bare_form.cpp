// A floor with the form's kinds of controls and none of its logic: a Qt 6 main window with a
// menu bar of three menus, a status bar, the form's group boxes, option buttons, buttons, the
// four reading and four flag boxes, the two counters and the receive log as a QPlainTextEdit,
// captioned as the form is, built with default flags (none of the program's hardening). For
// tools/measure-startup, and with --poll for tools/measure-polling: it then polls DEVICE every
// 500 ms as the seed does (the port reopened for every request), appends each read to the log as
// decimal bytes, counts it, and fills the boxes from a whole reply, every box every time.
//
//     bare_form [--poll DEVICE]

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

#include "bench/floor_polling.h"

int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
    QMainWindow Window;
    Window.setWindowTitle(QStringLiteral("Bare form"));
    for (const char* Menu : {"&File", "&View", "&Help"}) {
        Window.menuBar()->addMenu(QString::fromLatin1(Menu))->addAction(QStringLiteral("Item"));
    }
    auto* Status = new QLabel(QStringLiteral("Ready"));
    Window.statusBar()->addWidget(Status, 1);

    auto* Form = new QWidget;
    auto* Whole = new QVBoxLayout(Form);
    auto* Top = new QHBoxLayout;
    auto* Ports = new QGroupBox(QStringLiteral("ComSelect"));
    auto* PortsLayout = new QVBoxLayout(Ports);
    PortsLayout->addWidget(new QRadioButton(QStringLiteral("Com1")));
    PortsLayout->addWidget(new QRadioButton(QStringLiteral("Com2")));
    auto* Speeds = new QGroupBox(QStringLiteral("波特率"));
    auto* SpeedsLayout = new QVBoxLayout(Speeds);
    SpeedsLayout->addWidget(new QRadioButton(QStringLiteral("4800")));
    SpeedsLayout->addWidget(new QRadioButton(QStringLiteral("9600")));
    Top->addWidget(Ports);
    Top->addWidget(Speeds);
    auto* Address = new QLineEdit(QStringLiteral("1"));
    Top->addWidget(new QLabel(QStringLiteral("地址：")));
    Top->addWidget(Address);
    auto* Received = new QLabel(QStringLiteral("0"));
    auto* Ticks = new QLabel(QStringLiteral("0"));
    Top->addWidget(Received);
    Top->addWidget(Ticks);
    Whole->addLayout(Top);
    Whole->addWidget(new QLabel(QStringLiteral("接收数据：")));
    auto* Log = new QPlainTextEdit;
    Log->setReadOnly(true);
    Whole->addWidget(Log);
    auto* Readings = new QGroupBox(QStringLiteral("数据"));
    auto* Grid = new QGridLayout(Readings);
    QLineEdit* Boxes[8];
    const char* Captions[8] = {"A相", "B相", "C相", "最大", "跳闸", "故障", "超温", "风机"};
    for (int Index = 0; Index < 8; ++Index) {
        Boxes[Index] = new QLineEdit;
        Grid->addWidget(new QLabel(QString::fromUtf8(Captions[Index])), Index / 4 * 2, Index % 4);
        Grid->addWidget(Boxes[Index], Index / 4 * 2 + 1, Index % 4);
    }
    Whole->addWidget(Readings);
    auto* Buttons = new QHBoxLayout;
    for (const char* Caption : {"命令发送", "定时器启动", "程序结束"}) {
        Buttons->addWidget(new QPushButton(QString::fromUtf8(Caption)));
    }
    Whole->addLayout(Buttons);
    Window.setCentralWidget(Form);
    Window.show();

    std::unique_ptr<bench::SeedPolling> Polling;
    if (argc > 2 && std::strcmp(argv[1], "--poll") == 0) {
        long long Events = 0;
        QByteArray Reply;
        Polling = std::make_unique<bench::SeedPolling>(
            QString::fromLocal8Bit(argv[2]), [=, &Reply](const QByteArray& Read) mutable {
                QString Line;
                for (const char Byte : Read) {
                    Line += QString::number(std::uint8_t(Byte)) + QLatin1Char(' ');
                }
                Log->moveCursor(QTextCursor::End);
                Log->insertPlainText(Line);
                Received->setText(QString::number(++Events));
                Reply += Read;
                if (Reply.size() >= 15) {
                    const auto Word = [&](int At) {
                        return (std::uint8_t(Reply[3 + 2 * At]) << 8) |
                               std::uint8_t(Reply[4 + 2 * At]);
                    };
                    for (int Index = 0; Index < 4; ++Index) {
                        Boxes[Index]->setText(QString::number(Word(Index + 1) / 10.0, 'f', 1));
                    }
                    const int Flags = Word(0);
                    for (int Index = 0; Index < 4; ++Index) {
                        Boxes[4 + Index]->setText((Flags >> Index) & 1 ? QStringLiteral("是")
                                                                       : QStringLiteral("否"));
                    }
                    Ticks->setText(QString::number(Events));
                    Status->setText(QStringLiteral("OK, %1 replies").arg(Events));
                    Reply.clear();
                }
            });
        Polling->Start();
    }
    return App.exec();
}

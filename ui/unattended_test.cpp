// The window left alone: a device that vanishes and comes back behind the same link while a
// recording runs, an adapter that echoes what it sends, and a reply that comes in pieces.

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "link/poller.h"
#include "logview/log_view.h"
#include "modbus/crc_register.h"
#include "modbus/reply_check.h"
#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "tests/support/csv_reader.h"
#include "tests/support/device_behind_a_link.h"
#include "tests/support/device_side.h"
#include "tests/support/form_controls.h"
#include "ui/app_window.h"
#include "ui/link_status.h"
#include "ui/main_window.h"
#include "ui/recording_control.h"

using support::Controls;
using support::DeviceBehindALink;
using support::ReadFromProgram;
using support::ToBytes;
using support::WriteToProgram;

namespace {

const QByteArray Request = ToBytes(modbus::WithCRC({1, 3, 0, 0, 0, 5}));
const QByteArray GoodReply =
    ToBytes(modbus::WithCRC({1, 3, 10, 0, 85, 0, 234, 0, 235, 0, 236, 0, 236}));

}  // namespace

class UnattendedTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ui::AppWindow> Window;
    QStringList Boxes;
    std::vector<exchange::ExchangeOutcome> Outcomes;
    std::vector<int> TickOfOutcome;  // the tick counter when each outcome came
    QTemporaryDir Folder;

    ui::MainWindow* Form() { return Window->Form(); }

private slots:
    void init() {
        Window = std::make_unique<ui::AppWindow>();
        Boxes.clear();
        Outcomes.clear();
        TickOfOutcome.clear();
        Form()->SetMessagePresenter(
            [this](QWidget*, const QString&, const QString& Text) { Boxes << Text; });
        Form()->SetProgramEnd([] {});
        connect(Window->Exchange(), &exchange::Poller::Finished, this,
                [this](const exchange::ExchangeOutcome& Outcome) {
                    Outcomes.push_back(Outcome);
                    TickOfOutcome.push_back(Controls(Form()).Label2->text().toInt());
                });
        Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    }
    void cleanup() { Window.reset(); }

    // A hundred times the adapter pulled and put back, behind the same link, now and then on
    // another pseudo-terminal: every tick has its row and none has two, polling resumes at the
    // first tick after the return, and no box waits for a click.
    void survivesTheAdapterPulledAndPutBack() {
        const QString Link = Folder.filePath("by-id-link");
        const QString Path = Folder.filePath("overnight.csv");
        DeviceBehindALink Device(Link);
        Device.Plug();
        Form()->Ports().Map(1, Link);
        Window->KeepPollingAction()->setChecked(true);
        QVERIFY(Window->Recorder()->StartRecording(Path).isEmpty());
        Controls(Form()).Timer1->setInterval(20);
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
        const auto Ticks = [this] { return Controls(Form()).Label2->text().toInt(); };
        // The first good exchange from `From` on, or none.
        const auto GoodSince = [this](std::size_t From) -> std::optional<std::size_t> {
            for (std::size_t Index = From; Index < Outcomes.size(); ++Index) {
                if (Outcomes[Index].IsGood()) {
                    return Index;
                }
            }
            return std::nullopt;
        };
        int OpenedLate = 0;  // cycles whose first tick after the return found no port
        for (int Cycle = 0; Cycle < 100; ++Cycle) {
            QTRY_VERIFY_WITH_TIMEOUT(GoodSince(0).has_value(), 5000);
            Device.Pull();
            const std::size_t Pulled = Outcomes.size();
            QTRY_VERIFY_WITH_TIMEOUT(Outcomes.size() > Pulled + 1 &&
                                         Outcomes.back().End == modbus::ExchangeEnd::NotOpened,
                                     5000);
            const int TicksAtReturn = Ticks();
            const std::size_t Returned = Outcomes.size();
            Device.Plug();
            QTRY_VERIFY_WITH_TIMEOUT(GoodSince(Returned).has_value(), 5000);
            OpenedLate += Outcomes[Returned].End == modbus::ExchangeEnd::NotOpened ||
                          TickOfOutcome[Returned] != TicksAtReturn + 1;
        }
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!Window->Exchange()->ExchangeOpen(), 3000);
        QCOMPARE(Boxes, QStringList());
        // The port opened at the first tick after each return, and the device was polled from it.
        QCOMPARE(OpenedLate, 0);
        // One row for every tick, and one only: each tick ended one exchange.
        const auto Rows = support::ReadCsv(Path);
        QVERIFY(Rows);
        QCOMPARE(Rows->size() - 1, qsizetype(Outcomes.size()));
        QCOMPARE(qsizetype(Outcomes.size()), qsizetype(Ticks()));
        int NotOpened = 0;
        for (qsizetype Row = 1; Row < Rows->size(); ++Row) {
            NotOpened += Rows->at(Row)[4].startsWith("Port not opened: ") ? 1 : 0;
        }
        QVERIFY(NotOpened >= 100);
        QVERIFY2(Window->Status()->CountsByKind().contains("Port outages: 100,"),
                 qPrintable(Window->Status()->CountsByKind()));
    }

    // Left off, a pulled adapter brings the form's box once and polling stops, as it always did.
    void withTheActionOffTheBoxComesOnceAndPollingStops() {
        const QString Link = Folder.filePath("by-id-link-2");
        DeviceBehindALink Device(Link);
        Device.Plug();
        Form()->Ports().Map(1, Link);
        Controls(Form()).Timer1->setInterval(20);
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!Outcomes.empty() && Outcomes.back().IsGood(), 5000);
        Device.Pull();
        QTRY_COMPARE_WITH_TIMEOUT(Boxes.size(), 1, 5000);
        QCOMPARE(Boxes[0], QStringLiteral("发现硬件故障，请检查对应的串口存在！"));
        QCOMPARE(Controls(Form()).Command2->text(), QStringLiteral("定时器启动"));
        QVERIFY(!Controls(Form()).Timer1->isActive());
        QTest::qWait(100);
        QCOMPARE(Boxes.size(), 1);
    }

    // A box of the recording in a window left alone says that polling goes on, and it does:
    // ticks, exchanges and rows go on under it, while the door still shows it alone. The box
    // spins an event loop of its own, as exec() does.
    void pollingGoesOnUnderABox() {
        const QString Link = Folder.filePath("by-id-link-3");
        const QString Path = Folder.filePath("under-a-box.csv");
        DeviceBehindALink Device(Link);
        Device.Plug();
        Form()->Ports().Map(1, Link);
        Window->KeepPollingAction()->setChecked(true);
        QVERIFY(Window->Recorder()->StartRecording(Path).isEmpty());
        int TicksUnderBox = -1;
        std::size_t GoodUnderBox = 0;
        Form()->SetMessagePresenter([&](QWidget*, const QString&, const QString& Text) {
            Boxes << Text;
            const int TicksBefore = Controls(Form()).Label2->text().toInt();
            const std::size_t Before = Outcomes.size();
            const auto Good = [&] {
                return std::count_if(Outcomes.begin() + static_cast<std::ptrdiff_t>(Before),
                                     Outcomes.end(),
                                     [](const auto& Each) { return Each.IsGood(); });
            };
            QEventLoop Open;
            QTimer Watch;
            // The box may have opened inside a tick, whose own count comes after it closes:
            // both the ticks and the good replies under it are waited for.
            connect(&Watch, &QTimer::timeout, &Open, [&] {
                if (Good() >= 5 && Controls(Form()).Label2->text().toInt() - TicksBefore >= 5) {
                    Open.quit();
                }
            });
            Watch.start(10);
            QTimer::singleShot(5000, &Open, &QEventLoop::quit);
            Open.exec();
            TicksUnderBox = Controls(Form()).Label2->text().toInt() - TicksBefore;
            GoodUnderBox = static_cast<std::size_t>(Good());
        });
        Controls(Form()).Timer1->setInterval(20);
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(Outcomes.size() >= 2 && Outcomes.back().IsGood(), 5000);
        // Emptied under the recording: the next row mends it, and the recording's box comes.
        QFile(Path).resize(0);
        QTRY_VERIFY_WITH_TIMEOUT(TicksUnderBox >= 0, 10000);
        QCOMPARE(Boxes.size(), 1);
        QVERIFY2(Boxes[0].contains("emptied") || Boxes[0].contains("cut"), qPrintable(Boxes[0]));
        QVERIFY2(GoodUnderBox >= 5, qPrintable(QString::number(GoodUnderBox)));
        QVERIFY2(TicksUnderBox >= 5, qPrintable(QString::number(TicksUnderBox)));
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!Window->Exchange()->ExchangeOpen(), 3000);
        const auto Rows = support::ReadCsv(Path);
        QVERIFY(Rows);
        QVERIFY(Rows->size() >= 1 + 5);
    }

    // With keep-polling on and no port, a press of the send button shows its box, for someone
    // is there, and the polling goes on: the timer runs and the ticks go on trying the port.
    void aPressWithoutAPortLeavesPollingOn() {
        Form()->Ports().Map(1, Folder.filePath("no-adapter-yet"));
        Window->KeepPollingAction()->setChecked(true);
        Controls(Form()).Timer1->setInterval(20);
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(Outcomes.size() >= 2, 5000);
        QTest::mouseClick(Controls(Form()).Command3, Qt::LeftButton);
        QCOMPARE(Boxes, QStringList{QStringLiteral("发现硬件故障，请检查对应的串口存在！")});
        QVERIFY(Controls(Form()).Timer1->isActive());
        QCOMPARE(Controls(Form()).Command2->text(), QStringLiteral("定时器停止"));
        const std::size_t AfterPress = Outcomes.size();
        QTRY_VERIFY_WITH_TIMEOUT(Outcomes.size() >= AfterPress + 2, 5000);
        QCOMPARE(Outcomes.back().End, modbus::ExchangeEnd::NotOpened);
        QCOMPARE(Boxes.size(), 1);
    }

    // A port lost mid-exchange says why, wherever the reason comes from: a gateway that closes
    // the connection, a device whose far end goes away.
    void aLostPortIsNamed_data() {
        QTest::addColumn<bool>("gateway");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the gateway closes the connection")
            << true << "the gateway closed the connection";
        QTest::newRow("the device goes away") << false << "";
    }

    void aLostPortIsNamed() {
        QFETCH(bool, gateway);
        QFETCH(QString, reason);
        QTcpServer Gateway;
        std::unique_ptr<serial::PseudoTerminal> Cable;
        QPointer<QTcpSocket> Client;
        exchange::Poller Link;
        if (gateway) {
            QVERIFY(Gateway.listen(QHostAddress::LocalHost));
            connect(&Gateway, &QTcpServer::newConnection, this,
                    [&] { Client = Gateway.nextPendingConnection(); });
            Link.Port()->Ports().Map(
                1, QStringLiteral("tcp://127.0.0.1:%1").arg(Gateway.serverPort()));
        } else {
            Cable = std::make_unique<serial::PseudoTerminal>();
            Link.Port()->Ports().Map(1, Cable->DevicePath());
        }
        QCOMPARE(Link.Poll(1, serial::LineSettings{.Baud = 9600}, 1),
                 exchange::PollResult::Written);
        if (gateway) {
            QTRY_VERIFY_WITH_TIMEOUT(Client && Client->bytesAvailable() >= 8, 5000);
            Client->disconnectFromHost();
        } else {
            Cable.reset();  // the program behind the line ends
        }
        QTRY_VERIFY_WITH_TIMEOUT(Link.PortOutages().SinceMs.has_value(), 5000);
        const exchange::Outages& Down = Link.PortOutages();
        QVERIFY(Down.Lost);
        QVERIFY2(Down.Reason.startsWith("COM1 ("), qPrintable(Down.Reason));
        const QString Why = Down.Reason.section("): ", 1);
        QVERIFY2(!Why.trimmed().isEmpty(), qPrintable(Down.Reason));
        QVERIFY2(Why.contains(reason), qPrintable(Down.Reason));
    }

    // What a half-duplex adapter without echo suppression hands back: the request, then what
    // the device said. The form shows what the port delivered; the verdict, the recording and
    // the counts speak of the reply behind the echo.
    void echoIsTakenOff_data() {
        QTest::addColumn<QByteArray>("Behind");
        QTest::addColumn<QString>("Verdict");
        QTest::addColumn<QString>("Row");  // the recording's verdict column
        QTest::addColumn<int>("Events");   // the form's receive events
        QTest::addColumn<bool>("Good");
        QByteArray BadCRC = GoodReply;
        BadCRC[14] = char(BadCRC[14] ^ 1);
        QTest::newRow("a good reply") << GoodReply << "^OK, [0-9.]+ ms \\(echo removed\\)$"
                                      << "OK (echo removed)" << 1 << true;
        QTest::newRow("echo only")
            << QByteArray() << "^Echo only: the adapter returns what it sends; no reply$"
            << "Echo only: the adapter returns what it sends; no reply" << 0 << false;
        QTest::newRow("an exception")
            << ToBytes(modbus::WithCRC({1, 0x83, 2}))
            << "^Exception 02: illegal data address \\(echo removed\\)$"
            << "Exception 02: illegal data address (echo removed)" << 0 << false;
        QTest::newRow("a bad CRC") << BadCRC << "^CRC error \\(echo removed\\)$"
                                   << "CRC error (echo removed)" << 1 << false;
    }

    void echoIsTakenOff() {
        QFETCH(QByteArray, Behind);
        QFETCH(QString, Verdict);
        QFETCH(QString, Row);
        QFETCH(int, Events);
        QFETCH(bool, Good);
        serial::PseudoTerminal Cable;
        Form()->Ports().Map(1, Cable.DevicePath());
        const QString Path =
            Folder.filePath(QStringLiteral("echo-%1.csv").arg(QTest::currentDataTag()));
        QVERIFY(Window->Recorder()->StartRecording(Path).isEmpty());
        QTest::mouseClick(Controls(Form()).Command3, Qt::LeftButton);
        QCOMPARE(ReadFromProgram(Cable.MasterFd(), 8), Request);
        QVERIFY(WriteToProgram(Cable.MasterFd(), Request + Behind));
        QTRY_VERIFY(!Outcomes.empty());
        const exchange::ExchangeOutcome& Outcome = Outcomes.back();
        QVERIFY(Outcome.Echo);
        QVERIFY2(QRegularExpression(Verdict).match(Window->Status()->VerdictText()).hasMatch(),
                 qPrintable(Window->Status()->VerdictText()));
        QCOMPARE(Outcome.IsGood(), Good);
        QCOMPARE(Controls(Form()).Label3->text(), QString::number(Events));
        if (Events > 0) {
            // The log has what the port delivered, echo and all; the boxes, the reply behind it.
            QString Logged;
            for (char Byte : Request + Behind) {
                Logged += QString::number(std::uint8_t(Byte)) + u' ';
            }
            QCOMPARE(Controls(Form()).Text1->toPlainText(), "\n" + Logged);
            QCOMPARE(Controls(Form()).TextA->text(), QString("23.4"));
            QCOMPARE(Window->Status()->StaleText(),
                     Good ? QString() : QString("Readings are from a reply with a CRC error"));
        }
        QVERIFY2(Window->Status()->CountsByKind().contains("echo suppression"),
                 qPrintable(Window->Status()->CountsByKind()));
        Window->Recorder()->StopRecording();
        const auto Rows = support::ReadCsv(Path);
        QVERIFY(Rows && Rows->size() == 2);
        QCOMPARE(Rows->at(1)[4], Row);
        QCOMPARE(Rows->at(1)[7], Good ? QString("23.4") : QString());
    }

    // The adapter hands the echo and the reply's first bytes over together, the rest a moment
    // later: the receive event reads fifteen bytes, of which the reply is seven. The boxes wait
    // for the whole reply behind the echo, and show it.
    void echoThenTheReplyInPieces() {
        serial::PseudoTerminal Cable;
        Form()->Ports().Map(1, Cable.DevicePath());
        QTest::mouseClick(Controls(Form()).Command3, Qt::LeftButton);
        QCOMPARE(ReadFromProgram(Cable.MasterFd(), 8), Request);
        QVERIFY(WriteToProgram(Cable.MasterFd(), Request + GoodReply.left(7)));
        QTRY_COMPARE(Controls(Form()).Label3->text(), QString("1"));
        QCOMPARE(Controls(Form()).TextA->text(),
                 QString());  // neither the echo nor half a reply decoded
        QVERIFY(WriteToProgram(Cable.MasterFd(), GoodReply.mid(7)));
        QTRY_VERIFY(!Outcomes.empty());
        QVERIFY(Outcomes.back().IsGood() && Outcomes.back().Echo);
        QCOMPARE(Controls(Form()).TextA->text(), QString("23.4"));
        QCOMPARE(Controls(Form()).TextTZ->text(), QStringLiteral("跳闸"));
        QCOMPARE(Controls(Form()).Label3->text(), QString("1"));
        QCOMPARE(Window->Status()->StaleText(), QString());
    }

    // A USB adapter's latency timer hands a reply over in pieces: one good reply, its pieces
    // named with the longest pause, and the remedy where the device is one.
    void aReplyInPiecesIsNamed() {
        serial::PseudoTerminal Cable;
        Form()->Ports().Map(1, Cable.DevicePath());
        QTest::mouseClick(Controls(Form()).Command3, Qt::LeftButton);
        QCOMPARE(ReadFromProgram(Cable.MasterFd(), 8), Request);
        for (int Piece = 0; Piece < 3; ++Piece) {
            QVERIFY(WriteToProgram(Cable.MasterFd(), GoodReply.mid(Piece * 5, 5)));
            QTest::qWait(20);
        }
        QTRY_VERIFY(!Outcomes.empty());
        QVERIFY(Outcomes.back().IsGood());
        QCOMPARE(Outcomes.back().Pieces.size(), 3);
        const QString Tip = Window->Status()->CountsByKind();
        QVERIFY2(QRegularExpression("The reply came in 3 pieces, the longest pause \\d+ ms: a USB "
                                    "adapter's latency timer$")
                     .match(Tip)
                     .hasMatch(),
                 qPrintable(Tip));
        // A pseudo-terminal has no latency timer; a USB adapter's device has one.
        QCOMPARE(exchange::LatencyTimerFile(Cable.DevicePath()), QString());
        QCOMPARE(exchange::LatencyTimerFile("/dev/ttyUSB0"),
                 QString("/sys/bus/usb-serial/devices/ttyUSB0/latency_timer"));
    }

    // A run left alone is ended while its request waits for an answer: the exchange is cut short
    // by the end, never counted as the device's silence.
    void endingTheWindowCutsTheExchangeShort_data() {
        QTest::addColumn<bool>("close");
        QTest::newRow("window closed") << true;
        QTest::newRow("File > Quit") << false;
    }

    void endingTheWindowCutsTheExchangeShort() {
        QFETCH(bool, close);
        serial::PseudoTerminal Cable;  // nobody at the far end
        Form()->Ports().Map(1, Cable.DevicePath());
        QTest::mouseClick(Controls(Form()).Command3, Qt::LeftButton);
        QVERIFY(Window->Exchange()->ExchangeOpen());
        if (close) {
            Window->close();
        } else {
            Window->Quit();
        }
        QCOMPARE(Outcomes.size(), std::size_t(1));
        QCOMPARE(Outcomes.back().End, modbus::ExchangeEnd::Released);
        QVERIFY(!Controls(Form()).MSComm1->PortOpen());
    }
};

QTEST_MAIN(UnattendedTest)
#include "unattended_test.moc"

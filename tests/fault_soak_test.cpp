// The window polling every 500 ms against a far end that misbehaves: silent, noisy, flooding,
// vanishing and coming back, and an operator who leaves a bad address in the box. Bounded runs;
// the figures are printed, never asserted on.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <random>
#include <thread>

#include "link/poller.h"
#include "logview/log_view.h"
#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "sim/device_runner.h"
#include "tests/support/form_controls.h"
#include "ui/fonts.h"
#include "ui/main_window.h"

using support::Controls;

namespace {

// The longest time the event loop went without running a 5 ms heartbeat.
class StallMeter {
public:
    // Each beat restarts Since and keeps the larger of the gap just measured and the record. A
    // free event loop reads about 5 ms; a slot that holds the loop for 80 ms makes the next beat
    // read about 80. The meter has to live on the thread whose loop it measures, as the window
    // does here.
    StallMeter() {
        Beat.setInterval(5);
        // The precise type keeps the beat itself to about a millisecond, so that the figure tells
        // of the loop and not of timer rounding.
        Beat.setTimerType(Qt::PreciseTimer);
        QObject::connect(&Beat, &QTimer::timeout,
                         [this] { Longest = std::max(Longest, Since.restart()); });
        Since.start();
        Beat.start();
    }
    // A gap still running is not in the figure; it is counted only when the next beat arrives.
    qint64 LongestMs() const { return Longest; }

private:
    QTimer Beat;
    QElapsedTimer Since;
    qint64 Longest = 0;
};

// The device side, played by a thread: what it writes, and everything the program sends it.
class FarEnd {
public:
    // Drain() relies on O_NONBLOCK: without it the read of an empty line would block and Stop()
    // would wait for the thread in vain. The descriptor is borrowed and never closed here, so the
    // terminal it belongs to must outlive this object.
    explicit FarEnd(int Fd) : Fd(Fd) { ::fcntl(Fd, F_SETFL, ::fcntl(Fd, F_GETFL) | O_NONBLOCK); }
    // The thread uses this object, and destroying a std::thread that can still be joined ends the
    // process, so the join comes first, also when a failed check leaves a test early.
    ~FarEnd() { Stop(); }

    // Good for one run per object: Stopping is never set back, and assigning over a running thread
    // would end the process. Run is given this object and must return soon after Stopped() turns
    // true. What it captures by reference must outlive the join.
    template <typename Body>
    void Start(Body&& Run) {
        Worker = std::thread([this, Run = std::forward<Body>(Run)]() mutable { Run(*this); });
    }
    // The flag goes up before the join, since the worker's loops end only when they see it. A
    // second call, as from the destructor after an explicit Stop(), finds nothing to join.
    void Stop() {
        Stopping = true;
        if (Worker.joinable()) {
            Worker.join();
        }
    }
    bool Stopped() const { return Stopping; }

    // Writes everything unless told to stop; a full line waits, as a UART would.
    void Write(const std::uint8_t* Data, std::size_t Size) {
        while (Size > 0 && !Stopping) {
            // Reading on every pass keeps the program's requests flowing and counted even while
            // this side cannot write.
            Drain();
            const ssize_t Written = ::write(Fd, Data, Size);
            if (Written > 0) {
                // A write may take only part: of 60 bytes with 40 taken, the next pass offers the
                // remaining 20.
                Data += Written;
                Size -= static_cast<std::size_t>(Written);
            } else {
                // The wait for room is cut at 20 ms so that the stop flag is looked at again.
                pollfd Poll{Fd, POLLOUT, 0};
                ::poll(&Poll, 1, 20);
            }
        }
    }
    void Drain() {
        std::uint8_t Buffer[512];
        // Reads until nothing is waiting, when the non-blocking read gives -1. The bytes
        // themselves are dropped; only their number is kept.
        for (ssize_t Got; (Got = ::read(Fd, Buffer, sizeof Buffer)) > 0;) {
            Received += static_cast<std::size_t>(Got);
        }
    }
    // Sleeps in steps of 2 ms instead of once, so that requests are taken in during the pause and
    // Stop() can cut even a minute's pause short.
    void Pause(int Milliseconds) {
        const auto Until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
        while (!Stopping && std::chrono::steady_clock::now() < Until) {
            Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    std::size_t BytesReceived() const { return Received; }

private:
    int Fd;
    // Atomic, like Received below: the test's thread sets the flag and reads the count while the
    // worker is running.
    std::atomic<bool> Stopping{false};
    std::atomic<std::size_t> Received{0};
    std::thread Worker;
};

// The byte values a piece of log text shows, in order.
QByteArray BytesOf(const QString& Text) {
    // Any white space separates values, line breaks included, so this serves for one line as for
    // the whole log: "255 0 17" gives the bytes FF 00 11. A word that is no decimal number would
    // come out as a zero byte, since toInt() gives 0 for it.
    QByteArray Bytes;
    for (const QString& Value : Text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)) {
        Bytes.append(static_cast<char>(Value.toInt()));
    }
    return Bytes;
}

QByteArray LoggedBytes(const logview::LogView* Log) {
    return BytesOf(Log->toPlainText());
}

// Bytes can only go missing while the send step reopens the port, so each log line, written while
// the port stayed open, must be an unbroken run of what the device sent.
bool EveryLineIsAnUnbrokenRunOf(const logview::LogView* Log, const QByteArray& Sent) {
    // With 1 2 3 4 sent, a line "2 3" passes and "2 4" does not. An empty log passes too, so the
    // callers check separately that something was logged.
    for (const QString& Line : Log->toPlainText().split('\n', Qt::SkipEmptyParts)) {
        if (!Sent.contains(BytesOf(Line))) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Every test slot runs between init() and cleanup(), with a cable and a window of its own. The
// tests work the form through its controls and read their counts back from its labels.
class FaultSoakTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<serial::PseudoTerminal> Cable;
    std::unique_ptr<ui::MainWindow> Window;
    QStringList Messages;

    // Command2 both starts and stops, so this is to be called only while polling is off.
    void StartPolling() { QTest::mouseClick(Controls(Window.get()).Command2, Qt::LeftButton); }
    void StopPolling() {
        // Without this check the click would start the polling again where the window has already
        // stopped it.
        if (Controls(Window.get()).Timer1->isActive()) {
            QTest::mouseClick(Controls(Window.get()).Command2, Qt::LeftButton);
        }
    }
    int Ticks() const { return Controls(Window.get()).Label2->text().toInt(); }
    int Events() const { return Controls(Window.get()).Label3->text().toInt(); }

private slots:
    void init() {
        Cable = std::make_unique<serial::PseudoTerminal>();
        Window = std::make_unique<ui::MainWindow>();
        // Port number 1 leads to the pseudo-terminal, whose master side the tests hand to the
        // device.
        Window->Ports().Map(1, Cable->DevicePath());
        Messages.clear();
        // Messages land in a list, where a test can compare their number and wording.
        Window->SetMessagePresenter(
            [this](QWidget*, const QString&, const QString& Text) { Messages << Text; });
        Window->SetProgramEnd([] {});
        Window->show();
        // A failed check in init() makes Qt Test skip the test function itself.
        QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    }

    void cleanup() {
        // The window goes first, while the far side of its port still exists.
        Window.reset();
        Cable.reset();
    }

    void silentDevice() {
        FarEnd Device(Cable->MasterFd());
        // Longer than the test can last; the destructor's Stop() ends it.
        Device.Start([](FarEnd& Self) { Self.Pause(60000); });
        StallMeter Stalls;
        StartPolling();
        QTRY_VERIFY_WITH_TIMEOUT(Ticks() >= 10, 20000);
        StopPolling();
        // Each tick writes a request of 8 bytes, so 10 ticks make 80. The comparison is retried
        // because the worker takes bytes in only every 2 ms or so, and polling is stopped first so
        // that the tick count stands still.
        QTRY_COMPARE(Device.BytesReceived(), std::size_t(8 * Ticks()));
        QCOMPARE(Events(), 0);
        QVERIFY(Messages.isEmpty());
        // A tick without a reply leaves just a line break in the log.
        QCOMPARE(Controls(Window.get()).Text1->toPlainText(), QString(Ticks(), '\n'));
        qInfo("SOAK silent device: %d ticks, %d requests written, longest stall %lld ms", Ticks(),
              int(Device.BytesReceived() / 8), Stalls.LongestMs());
    }

    void garbageBetweenRequests() {
        // Sent and its lock are declared before Device, so they outlive the thread that uses them
        // by reference.
        QByteArray Sent;
        std::mutex SentLock;
        FarEnd Device(Cable->MasterFd());
        Device.Start([&](FarEnd& Self) {
            // The fixed seed gives the same bursts and pauses on each run; how they fall against
            // the ticks still varies.
            std::mt19937 Random(7);
            while (!Self.Stopped()) {
                std::vector<std::uint8_t> Burst(std::uniform_int_distribution<int>(1, 60)(Random));
                for (std::uint8_t& Byte : Burst) {
                    Byte = static_cast<std::uint8_t>(Random());
                }
                {
                    // The burst is recorded before it is written, so the log cannot show a byte
                    // that Sent lacks. If Stop() cuts the write short, Sent merely ends with bytes
                    // that never left, which the check allows.
                    std::lock_guard Guard(SentLock);
                    Sent.append(reinterpret_cast<const char*>(Burst.data()),
                                qsizetype(Burst.size()));
                }
                Self.Write(Burst.data(), Burst.size());
                Self.Pause(std::uniform_int_distribution<int>(10, 200)(Random));
            }
        });
        StallMeter Stalls;
        StartPolling();
        QTRY_VERIFY_WITH_TIMEOUT(Ticks() >= 12, 20000);
        StopPolling();
        // Once the thread is joined, Sent can be read without the lock.
        Device.Stop();

        const QByteArray Logged = LoggedBytes(Controls(Window.get()).Text1);
        QVERIFY(Events() > 0);
        QVERIFY(!Logged.isEmpty());
        // What was read is shown unchanged and in order; what came while the send step reopened
        // the port is gone, as on a real line.
        QVERIFY(EveryLineIsAnUnbrokenRunOf(Controls(Window.get()).Text1, Sent));
        QVERIFY(Messages.isEmpty());
        qInfo(
            "SOAK garbage: %d ticks, %lld bytes sent, %lld read and logged in %d events, "
            "longest stall %lld ms",
            Ticks(), Sent.size(), Logged.size(), Events(), Stalls.LongestMs());
    }

    void floodOfAMegabyte() {
        constexpr std::size_t FloodSize = 1 << 20;
        std::vector<std::uint8_t> Flood(FloodSize);
        for (std::size_t Index = 0; Index < FloodSize; ++Index) {
            // The extra step every 251 bytes keeps the pattern from repeating every 256: index 250
            // gives 214 and index 251 gives 222, a step of 8 instead of 7. A lost block of 256
            // bytes would therefore shift what follows and show up.
            Flood[Index] = static_cast<std::uint8_t>((Index * 7 + Index / 251) & 0xFF);
        }
        // One request, then the device never stops talking.
        QTest::mouseClick(Controls(Window.get()).Command3, Qt::LeftButton);
        FarEnd Device(Cable->MasterFd());
        StallMeter Stalls;
        QElapsedTimer Clock;
        Clock.start();
        Device.Start([&](FarEnd& Self) { Self.Write(Flood.data(), Flood.size()); });

        // The last few bytes may stay below the receive threshold, waiting for more.
        QTRY_VERIFY_WITH_TIMEOUT(Controls(Window.get()).Text1->toPlainText().count(' ') +
                                         Controls(Window.get()).MSComm1->InBufferCount() ==
                                     qsizetype(FloodSize),
                                 120000);
        const qint64 Took = Clock.elapsed();
        Device.Stop();
        const QByteArray Logged = LoggedBytes(Controls(Window.get()).Text1);
        const QByteArray Expected(reinterpret_cast<const char*>(Flood.data()),
                                  qsizetype(FloodSize));
        // At most 14 bytes may be left in the receive buffer. Together with the two checks below,
        // this proves that log and buffer make up the whole flood, in order.
        QVERIFY(Logged.size() > qsizetype(FloodSize) - 15);
        QVERIFY(Logged == Expected.left(Logged.size()));
        QCOMPARE(Controls(Window.get()).MSComm1->Peek(), Expected.mid(Logged.size()));
        qInfo(
            "SOAK flood: %zu bytes logged in order in %lld ms over %d events, %d log lines, "
            "longest stall %lld ms",
            FloodSize, Took, Events(), Controls(Window.get()).Text1->blockCount(),
            Stalls.LongestMs());

        // Flooding on while polling: every reopen drops what is in flight, the rest is in order.
        Controls(Window.get()).Text1->clear();
        // A new FarEnd is needed because the stopped one stays stopped.
        FarEnd Again(Cable->MasterFd());
        Again.Start([&](FarEnd& Self) {
            while (!Self.Stopped()) {
                Self.Write(Flood.data(), Flood.size());
            }
        });
        StallMeter PollingStalls;
        StartPolling();
        const int From = Ticks();
        QTRY_VERIFY_WITH_TIMEOUT(Ticks() >= From + 10, 30000);
        StopPolling();
        Again.Stop();
        const QByteArray WhilePolling = LoggedBytes(Controls(Window.get()).Text1);
        QVERIFY(!WhilePolling.isEmpty());
        // The flood is sent over and over, so a line may run across the seam from its end to its
        // start; two copies side by side contain such a run.
        QVERIFY(EveryLineIsAnUnbrokenRunOf(Controls(Window.get()).Text1, Expected + Expected));
        qInfo("SOAK flood while polling: %d ticks, %lld bytes logged, longest stall %lld ms",
              Ticks() - From, WhilePolling.size(), PollingStalls.LongestMs());
    }

    void deviceVanishesAndComesBack() {
        QTemporaryDir Links;
        const QString Link = Links.filePath("com1");
        // The window is given a link, not the terminal's own path, so that the name can stay while
        // the device behind it changes.
        QVERIFY(QFile::link(Cable->DevicePath(), Link));
        Window->Ports().Map(1, Link);
        auto Device =
            std::make_unique<sim::DeviceRunner>(Cable->MasterFd(), sim::SimulatedDevice(1));

        StartPolling();
        QTRY_VERIFY_WITH_TIMEOUT(Events() >= 3, 10000);
        const int Before = Ticks();
        // The runner works on the master descriptor, so it goes before that is closed.
        Device.reset();
        Cable->CloseMaster();  // the adapter is pulled
        // Nobody clicks here: the window has to stop its timer itself.
        QTRY_VERIFY_WITH_TIMEOUT(!Controls(Window.get()).Timer1->isActive(), 10000);
        QCOMPARE(Messages, QStringList{"发现硬件故障，请检查对应的串口存在！"});
        QCOMPARE(Controls(Window.get()).Command2->text(), QString("定时器启动"));
        // Three polling intervals, in which a tick still to come would add a second message.
        QTest::qWait(1500);
        QCOMPARE(Messages.size(), 1);
        qInfo("SOAK vanish: polling stopped %d tick(s) after the device went, with one message",
              Ticks() - Before);

        // Plugged in again: the same link now leads to a new device.
        serial::PseudoTerminal Returned;
        Device = std::make_unique<sim::DeviceRunner>(Returned.MasterFd(), sim::SimulatedDevice(1));
        // QFile::link() does not replace an existing name, so the old link has to go first.
        QVERIFY(QFile::remove(Link));
        QVERIFY(QFile::link(Returned.DevicePath(), Link));
        const int EventsBefore = Events();
        StartPolling();
        QTRY_VERIFY_WITH_TIMEOUT(Events() >= EventsBefore + 3, 10000);
        StopPolling();
        QCOMPARE(Messages.size(), 1);
        Window->Exchange()->Release();
        // Returned was declared after Device and would be destroyed before it, so the runner is
        // ended by hand while its descriptor is still open.
        Device.reset();
    }

    void badAddressWithPollingOnForTwentyTicks() {
        Controls(Window.get()).Text2->setText("abc");
        Messages.clear();
        int Open = 0;
        int MostOpen = 0;
        int Boxes = 0;
        // One round of five boxes takes 2250 ms, so 20 boxes take about 9 s, well within the limit
        // of 60 s. The holds of 700 and 1200 ms outlast the polling interval.
        const int HoldMs[] = {0, 300, 700, 1200, 50};
        Window->SetMessagePresenter([&](QWidget*, const QString& Title, const QString& Text) {
            Q_UNUSED(Title);
            Q_UNUSED(Text);
            ++Open;
            MostOpen = std::max(MostOpen, Open);
            // qWait() keeps the event loop running, so the polling timer can fall due while the
            // box is open. A second box opened from there would raise Open to 2, and MostOpen
            // would keep that.
            QTest::qWait(HoldMs[Boxes++ % 5]);  // the operator takes a varying time to click OK
            --Open;
        });
        StallMeter Stalls;
        StartPolling();
        QTRY_VERIFY_WITH_TIMEOUT(Ticks() >= 20, 60000);
        StopPolling();
        QCOMPARE(MostOpen, 1);
        // Each tick that ran showed its box; those that fell due while one was open were dropped.
        QCOMPARE(Boxes, Ticks());
        qInfo("SOAK bad address: %d ticks, %d boxes, never more than %d open at once", Ticks(),
              Boxes, MostOpen);
    }
};

int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
    // Done before the tests build their first window.
    ui::RegisterFontSubstitutes();
    FaultSoakTest Test;
    // qExec() gives 0 when all passed, which becomes the exit status.
    return QTest::qExec(&Test, argc, argv);
}

#include "fault_soak_test.moc"

#pragma once

// What the tests of the serial port share: a real pseudo-terminal behind COM1 for every test, an
// in-process line beside it for the cases that hold on any line, and the device's end of both.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string_view>

#include "serial/in_process_line.h"
#include "serial/line_settings.h"
#include "serial/pseudo_terminal.h"
#include "serial/refusal.h"
#include "serial/serial_port.h"
#include "tests/support/device_side.h"
#include "tests/support/program_run.h"

namespace serial_port_testing {

using namespace serial;

inline QByteArray Bytes(std::initializer_list<int> Values) {
    QByteArray Result;
    for (int Value : Values) {
        Result.append(static_cast<char>(Value));
    }
    return Result;
}

inline QByteArray EveryByteValue() {
    QByteArray All(256, '\0');
    for (int Value = 0; Value < 256; ++Value) {
        All[Value] = static_cast<char>(Value);
    }
    return All;
}

inline double CpuSeconds() {
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec +
           (Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
}

class PortFixture : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<PseudoTerminal> Cable;
    std::unique_ptr<InProcessLine> Wire;
    QByteArray SentOnWire;
    bool OnWire = false;
    std::unique_ptr<SerialPort> Port;

    void OpenAt(const QString& Settings) {
        Port->SetPortOpen(false);
        const ParsedLineSettings Parsed = ParseLineSettings(Settings.toStdString());
        QVERIFY2(Parsed.Settings, Parsed.Error.c_str());
        Port->SetSettings(*Parsed.Settings);
        QVERIFY2(Port->SetPortOpen(true), qPrintable(Port->OpenFailureText()));
    }

    // The cases that hold for any line beneath the port run on a pseudo-terminal and on an
    // in-process line alike.
    static void OnEitherLine() {
        QTest::addColumn<bool>("inProcess");
        QTest::newRow("pseudo-terminal") << false;
        QTest::newRow("in-process line") << true;
    }

    void ChooseLine() {
        QFETCH(bool, inProcess);
        OnWire = inProcess;
        if (OnWire) {
            Port->Ports().Map(1, *Wire);
        }
    }

    // The device's end of whichever line the port is on.
    bool WriteToProgram(const QByteArray& Bytes) {
        return OnWire ? Wire->SendToProgram(Bytes)
                      : support::WriteToProgram(Cable->MasterFd(), Bytes);
    }

    QByteArray ReadFromProgram(qsizetype Count) {
        if (!OnWire) {
            return support::ReadFromProgram(Cable->MasterFd(), Count);
        }
        // What came short is shown by the caller's comparison.
        [[maybe_unused]] const bool Came =
            QTest::qWaitFor([&] { return SentOnWire.size() >= Count; }, 5000);
        return std::exchange(SentOnWire, QByteArray());
    }

private slots:
    void init() {
        Cable = std::make_unique<PseudoTerminal>();
        Wire = std::make_unique<InProcessLine>("the test's in-process line");
        SentOnWire.clear();
        OnWire = false;
        connect(Wire.get(), &InProcessLine::ProgramSent, this,
                [this](const QByteArray& Bytes) { SentOnWire += Bytes; });
        Port = std::make_unique<SerialPort>();
        Port->Ports().Map(1, Cable->DevicePath());
        QVERIFY(Port->SetCommPort(1));
        Port->SetRThreshold(15);
    }

    void cleanup() {
        Port.reset();
        Wire.reset();
        Cable.reset();
    }
};

}  // namespace serial_port_testing

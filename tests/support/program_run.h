#pragma once

// What the tests that run the built program share: the program's path from their command line,
// a run to its end, an environment without a display, and where the program's port lock would be.

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace support {

// An environment with no display at all, in the C locale so that the texts are the source texts.
inline QProcessEnvironment WithoutDisplay() {
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) {
        Environment.remove(Name);
    }
    Environment.insert("LC_ALL", "C.UTF-8");
    Environment.insert("LANGUAGE", "C");
    return Environment;
}

// Where Qt SerialPort puts the lock of an open port: the first of its lock folders that this
// user may write, named after the device ("/dev/pts/3" gives "LCK..pts_3").
inline QStringList LockFileCandidates(const QString& Device) {
    QString Name = Device;
    if (Name.startsWith("/dev/")) {
        Name = Name.mid(5);
    }
    Name = "LCK.." + Name.replace('/', '_');
    QStringList Candidates;
    for (const char* Folder : {"/var/lock", "/run/lock", "/tmp", "/var/tmp"}) {
        Candidates << QStringLiteral("%1/%2").arg(QLatin1String(Folder), Name);
    }
    return Candidates;
}

// The built program: the test's first argument.
inline QString& ProgramPath() {
    static QString Path;
    return Path;
}

struct ProgramRun {
    bool Ended = false;  // false: it was killed once its time was up
    int Code = -1;       // its exit status; -1 when it crashed
    QStringList Lines;   // standard output, a line each
    QString Errors;      // standard error
};

// A run that must end by itself: one that hangs (on a FIFO, say) is killed and said not ended.
inline ProgramRun RunProgram(const QStringList& Arguments, const QProcessEnvironment& Environment,
                             int TimeoutMs = 30000) {
    QProcess Process;
    Process.setProcessEnvironment(Environment);
    Process.start(ProgramPath(), Arguments);
    ProgramRun Result;
    Result.Ended = Process.waitForFinished(TimeoutMs);
    if (!Result.Ended) {
        Process.kill();
        Process.waitForFinished();
    }
    Result.Code = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
    Result.Lines =
        QString::fromUtf8(Process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    Result.Errors = QString::fromUtf8(Process.readAllStandardError());
    return Result;
}

// Runs one test function (with its row, "function:row") of the running test binary as the user
// nobody, in no group, with `Environment`; gives back what it printed, or why it did not pass.
inline QString RunThisTestAsNobody(const QString& Function, QProcessEnvironment Environment) {
    // A copy of the binary in a folder anyone may read, as the checkout may not be (/root).
    QTemporaryDir Folder;
    if (!Folder.isValid() ||
        !QFile::setPermissions(Folder.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther | QFile::ReadGroup |
                                                  QFile::ExeGroup)) {
        return QStringLiteral("no folder for the copy");
    }
    const QString Binary = QCoreApplication::applicationFilePath();
    const QString Copy = Folder.filePath(QFileInfo(Binary).fileName());
    if (!QFile::copy(Binary, Copy)) {
        return QStringLiteral("no copy of the test");
    }
    Environment.remove("LSAN_OPTIONS");  // its suppressions file may be out of nobody's reach
    QProcess Child;
    Child.setProcessEnvironment(Environment);
    Child.setProcessChannelMode(QProcess::MergedChannels);
    Child.setWorkingDirectory(Folder.path());
    Child.start("setpriv",
                {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--", Copy, Function});
    if (!Child.waitForFinished(60000)) {
        return Child.errorString();
    }
    const QString Said = QString::fromLocal8Bit(Child.readAll());
    if (Child.exitStatus() != QProcess::NormalExit || Child.exitCode() != 0) {
        return QStringLiteral("exit %1:\n").arg(Child.exitCode()) + Said;
    }
    return Said;
}

// The main of a test of the built program: `PROGRAM-PATH [QtTest options]`.
template <typename Test>
int RunProgramTests(int argc, char* argv[]) {
    QCoreApplication App(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH-OF-ARDELVANE [QtTest options]\n", argv[0]);
        return 2;
    }
    ProgramPath() = QString::fromLocal8Bit(argv[1]);
    QStringList Arguments = App.arguments();
    Arguments.removeAt(1);
    Test Tests;
    return QTest::qExec(&Tests, Arguments);
}

}  // namespace support

#pragma once

// What the tests that run the built program share: an environment without a display, and where
// the program's port lock would be.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testing_support {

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

}  // namespace testing_support

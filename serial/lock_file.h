#pragma once

// What a UUCP lock file of a serial port says. Programs write it in several forms: Qt's (the
// PID, the program and the host, a line each), the HDB form of the FHS (the PID in ten
// characters and a newline), minicom's HDB line with the program and the user after the PID, and
// the old binary form (the PID as a native four-byte integer). A lock is its holder's until
// that PID is dead, whichever form it is written in.

#include <QByteArray>
#include <QString>

namespace serial {

struct LockFileText {
    enum class Form {
        Empty,    // nothing, or blanks only: no PID to check
        Qt,       // PID, program and host on lines of their own
        Hdb,      // the PID alone, in ASCII
        Minicom,  // the PID, the program and the user on one line
        Binary,   // the PID as four bytes
        Unknown,  // none of these
    };
    Form Kind = Form::Empty;
    qint64 Pid = 0;
    QString Program;  // as the file names it, where its form does
    QString User;
};

LockFileText ParseLockFile(const QByteArray& Contents);

}  // namespace serial

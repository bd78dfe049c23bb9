/*
 * Finds which form a lock file is written in and takes the holder's PID from it. ParseLockFile
 * rules out blank contents, then tries the four-byte binary form, and only then reads the contents
 * as text, where the first line's words and the second line decide the form.
 */
#include "serial/lock_file.h"

#include <QList>

#include <cstdint>
#include <cstring>

namespace serial {
namespace {

// The digits are checked first because toLongLong would also accept a sign. A number too long for
// qint64 leaves Number false.
bool IsAsciiPid(const QByteArray& Word, qint64* Pid) {
    if (Word.isEmpty()) {
        return false;
    }
    for (const char Character : Word) {
        if (Character < '0' || Character > '9') {
            return false;
        }
    }
    bool Number = false;
    *Pid = Word.toLongLong(&Number);
    return Number && *Pid > 0;
}

// The binary form is four bytes and nothing else; four ASCII digits or blanks are the ASCII form
// of a short PID written without padding.
bool IsBinaryPid(const QByteArray& Contents, qint64* Pid) {
    if (Contents.size() != 4) {
        return false;
    }
    bool Text = true;
    for (const char Character : Contents) {
        Text = Text &&
               ((Character >= '0' && Character <= '9') || Character == ' ' || Character == '\n');
    }
    if (Text) {
        return false;
    }
    std::int32_t Value = 0;
    // The bytes are taken in this machine's order: 39 05 00 00 in hex is 1337 on a little-endian
    // one.
    std::memcpy(&Value, Contents.constData(), sizeof Value);
    *Pid = Value;
    return Value > 0;
}

}  // namespace

LockFileText ParseLockFile(const QByteArray& Contents) {
    LockFileText Read;
    if (Contents.trimmed().isEmpty()) {
        return Read;
    }
    if (IsBinaryPid(Contents, &Read.Pid)) {
        Read.Kind = LockFileText::Form::Binary;
        return Read;
    }
    const QList<QByteArray> Lines = Contents.split('\n');
    // simplified() drops the padding before a PID, which would otherwise make the first word
    // empty.
    const QList<QByteArray> Words = Lines.front().simplified().split(' ');
    if (!IsAsciiPid(Words.front(), &Read.Pid)) {
        Read.Kind = LockFileText::Form::Unknown;
        // IsBinaryPid may have stored a zero or negative value before it returned false.
        Read.Pid = 0;
        return Read;
    }
    if (Words.size() > 1) {
        Read.Kind = LockFileText::Form::Minicom;
        Read.Program = QString::fromLocal8Bit(Words[1]);
        Read.User = QString::fromLocal8Bit(Words.value(2));
        return Read;
    }
    const QByteArray Program = Lines.value(1).trimmed();
    Read.Kind = Program.isEmpty() ? LockFileText::Form::Hdb : LockFileText::Form::Qt;
    Read.Program = QString::fromUtf8(Program);
    return Read;
}

}  // namespace serial

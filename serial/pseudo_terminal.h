#pragma once

#include <QString>

namespace serial {

// A pseudo-terminal pair standing in for a serial cable: the program under test opens
// DevicePath() as its port, and whoever plays the device reads and writes MasterFd().
// The pair keeps a descriptor of its own on the device side, so that the program may close and
// reopen its port (it does before every request) without hanging up the device side.
class PseudoTerminal {
public:
    PseudoTerminal();  // throws std::runtime_error when no pair can be had
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int MasterFd() const { return Master; }
    QString DevicePath() const { return Path; }

    // Bytes the device side has sent that the program has not read yet.
    int UnreadByProgram() const;

    // The device side vanishes, as when a USB adapter is pulled: the program's next read fails.
    void CloseMaster();

private:
    int Master = -1;
    int Keeper = -1;
    QString Path;
};

}  // namespace serial

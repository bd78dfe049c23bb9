#pragma once

// What a search for a device tries on one port, in which order, and how long each try may take.
// Field scanners try the likely first: the speeds and the parity the form polls, address 1 and
// the form's own address, before the rest. Durations only; the scanner keeps the clock.

#include <QList>
#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "serial/line_settings.h"

namespace exchange {

enum class ScanParity { None, Even, Odd };

// The speeds in the order they are tried: the form's two first, then by how often devices ship
// with them.
inline constexpr std::array ScanSpeeds = {4800, 9600, 19200, 38400, 2400, 1200, 57600, 115200};
inline constexpr std::array FormSpeeds = {4800, 9600};
inline constexpr std::array ScanParities = {ScanParity::None, ScanParity::Even, ScanParity::Odd};

// Addresses 248 to 255 are reserved by the Modbus standard; the form takes them all the same,
// and a device set to one is tried last.
inline constexpr int LastStandardAddress = 247;
inline constexpr int LastAddress = 255;

// What a device may take to start answering once the request has ended. Most answer within a few
// milliseconds; some that sample slowly take hundreds.
inline constexpr std::chrono::milliseconds Turnaround{100};
inline constexpr std::chrono::milliseconds PatientTurnaround{500};

struct ScanOptions {
    QList<int> Bauds = QList<int>(ScanSpeeds.begin(), ScanSpeeds.end());
    QList<ScanParity> Parities = QList<ScanParity>(ScanParities.begin(), ScanParities.end());
    int FirstAddress = 1;
    int LastAddress = exchange::LastAddress;
    // What the form polls now: its address and speed are tried first.
    int FormAddress = 1;
    int FormBaud = 4800;
    bool Patient = false;
    // The scan ends with the try that found a device.
    bool StopAtFirst = false;
    // A network gateway sets the line's speed and parity itself: the tries differ only in
    // their address, at one setting (the form's speed, no parity).
    bool AddressesOnly = false;
};

struct ScanTry {
    int Baud = 9600;
    ScanParity Parity = ScanParity::None;
    std::uint8_t Address = 1;

    friend bool operator==(const ScanTry&, const ScanTry&) = default;
};

// Every try, each once, the likely first: address 1 and the form's address at the form's speed,
// then at its other speed (no parity); then each speed without parity (8N1), and only then each
// speed with even and with odd parity; for each setting addresses up to 247 and then 248 to 255;
// within what the options allow.
std::vector<ScanTry> PlanScan(const ScanOptions& Options);

// A character with a parity bit, or with two stop bits where there is none: eleven bits either
// way, as the RTU standard has it.
inline constexpr unsigned BitsPerScanCharacter = 11;

// The longest one try waits with nothing coming: the request and a whole status reply on the wire
// at that speed, and the device's turnaround.
std::chrono::nanoseconds TryWait(int Baud, bool Patient);
// The floor of a scan: the waits of its tries, summed.
std::chrono::nanoseconds PlannedDuration(const std::vector<ScanTry>& Tries, bool Patient);

// The line settings of a try: 8 data bits; 2 stop bits without parity, 1 with it.
serial::LineSettings LineSettingsOf(const ScanTry& Try);
// As a technician names them: "9600 8N1", "19200 8E1". A try without parity sends two stop bits,
// which a device set to 8N1 reads as 8N1 (the second is idle line to it), so it is named so.
QString SettingName(int Baud, ScanParity Parity);
QString ParityName(ScanParity Parity);  // "none", "even", "odd"

// Whether the form can poll a device found so: 4800 or 9600 baud, no parity.
bool FormCanPoll(int Baud, ScanParity Parity);

// The command line's and the dialog's narrowing: "9600,19200"; "1-32" or "17"; "none,even".
// Nothing, with the reason in Error, for a text that does not say one.
std::optional<QList<int>> ParseBaudList(const QString& Text, QString* Error);
std::optional<std::pair<int, int>> ParseAddressRange(const QString& Text, QString* Error);
std::optional<QList<ScanParity>> ParseParityList(const QString& Text, QString* Error);

}  // namespace exchange
